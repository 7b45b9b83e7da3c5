#include "platform/log.h"

#include "platform/file_in_place.h"

#include <stdio.h>

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::log {
namespace {

constexpr std::size_t kFilesKept = 10;
constexpr const char* kPattern = "%Y-%m-%d %H:%M:%S.%e %L [%s:%#] %v";

spdlog::level::level_enum toSpd(Level level) {
    switch (level) {
        case Level::Trace: return spdlog::level::trace;
        case Level::Debug: return spdlog::level::debug;
        case Level::Info: return spdlog::level::info;
        case Level::Warn: return spdlog::level::warn;
        case Level::Error: return spdlog::level::err;
        case Level::Alarm:
        case Level::Fatal: return spdlog::level::critical;
    }
    return spdlog::level::info;
}

// While one record keeps coming again, its count is written at least this often.
constexpr std::chrono::seconds kRepeatReport{10};

// The last record a logger wrote and how often it came again since, unwritten: a record that
// repeats (same level, source and text) is counted, and the count written as "last line
// repeated N times" before the next other record, at a flush, and every kRepeatReport.
class RepeatCounter {
public:
    using Clock = std::chrono::steady_clock;

    // Writes the record, or counts it when it repeats the last one.
    void write(spdlog::logger& sink, Level level, const char* file, int line, const std::string& message) {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto now = Clock::now();
        if (repeats_ >= 0 && level == level_ && line == line_ && message == message_ && file_ == file) {
            ++repeats_;
            if (now - reported_ >= kRepeatReport) writeCount(sink, now);
            return;
        }
        if (repeats_ > 0) writeCount(sink, now);
        sink.log(spdlog::source_loc{file, line, ""}, toSpd(level), message);
        level_ = level;
        file_ = file;
        line_ = line;
        message_ = message;
        repeats_ = 0;
        reported_ = now;
    }

    // Writes the count of repeats not yet written.
    void flush(spdlog::logger& sink) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (repeats_ > 0) writeCount(sink, Clock::now());
    }

private:
    void writeCount(spdlog::logger& sink, Clock::time_point now) {
        sink.log(spdlog::source_loc{file_.c_str(), line_, ""}, toSpd(level_),
                 "last line repeated " + std::to_string(repeats_) + " times");
        repeats_ = 0;
        reported_ = now;
    }

    std::mutex mutex_;
    Level level_ = Level::Info;
    std::string file_;
    int line_ = 0;
    std::string message_;
    long long repeats_ = -1;  // -1: nothing written yet
    Clock::time_point reported_{};
};

struct LoggerConfig {
    std::string key;
    std::string folder = "log";
    unsigned limitMegabytes = 100;
    bool display = true;
    bool outFile = true;
    Level minimum = Level::Debug;
    std::shared_ptr<spdlog::logger> sink;  // built from the fields above
    std::shared_ptr<RepeatCounter> repeats = std::make_shared<RepeatCounter>();
};

class Kit {
public:
    static Kit& instance() {
        static Kit kit;
        return kit;
    }

    LoggerId create(const std::string& key) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (std::size_t i = 0; i < loggers_.size(); ++i)
            if (loggers_[i].key == key) return static_cast<LoggerId>(i);
        LoggerConfig config;
        config.key = key;
        loggers_.push_back(config);
        const auto id = static_cast<LoggerId>(loggers_.size() - 1);
        if (started_) rebuild(loggers_[id]);
        return id;
    }

    template <typename Change>
    bool configure(LoggerId id, Change change) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (id < 0 || static_cast<std::size_t>(id) >= loggers_.size()) return false;
        change(loggers_[id]);
        if (started_) rebuild(loggers_[id]);
        return true;
    }

    bool start() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (started_) return true;
        started_ = true;
        for (auto& config : loggers_) rebuild(config);
        return true;
    }

    void flush() {
        std::vector<std::pair<std::shared_ptr<spdlog::logger>, std::shared_ptr<RepeatCounter>>> sinks;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto& config : loggers_)
                if (config.sink) sinks.emplace_back(config.sink, config.repeats);
        }
        for (auto& [sink, repeats] : sinks) {
            repeats->flush(*sink);
            sink->flush();
        }
    }

    void push(LoggerId id, Level level, const char* file, int line, const std::string& text) {
        std::shared_ptr<spdlog::logger> sink;
        std::shared_ptr<RepeatCounter> repeats;
        bool echo = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (id < 0 || static_cast<std::size_t>(id) >= loggers_.size()) return;
            const auto& config = loggers_[id];
            if (level < config.minimum) return;
            sink = config.sink;
            repeats = config.repeats;
            echo = !started_ && config.display;
        }
        const auto message = redactSecrets(text);
        if (sink) {
            repeats->write(*sink, level, file, line, message);
        } else if (echo) {
            std::fprintf(stderr, "%s\n", message.c_str());
        }
    }

private:
    Kit() {
        LoggerConfig main;
        main.key = "main";
        loggers_.push_back(main);
    }

    // Every log file is written in place, and so is its folder: a link or a FIFO planted at the
    // folder's name or at the file's (at the start or at a rotation) is replaced by a folder or a
    // file of the log's own before the open, and a file that is not the one standing at its name
    // once opened is refused.
    static spdlog::file_event_handlers inPlace() {
        spdlog::file_event_handlers handlers;
        handlers.before_open = [](const spdlog::filename_t& name) {
            const auto folder = std::filesystem::path(name).parent_path();
            if (!folder.empty() && !makeFolderInPlace(folder)) {
                const std::string why = notAFolderInPlace(folder);
                throw spdlog::spdlog_ex("no log folder of its own at " + folder.string() + (why.empty() ? "" : ": " + why));
            }
            clearForFileInPlace(name);
        };
        handlers.after_open = [](const spdlog::filename_t& name, std::FILE* stream) {
            if (!isFileInPlace(::fileno(stream), name))
                throw spdlog::spdlog_ex("not the file at its name: " + notAFileInPlace(name));
        };
        return handlers;
    }

    // Replaces the logger's writer after its configuration changed.
    void rebuild(LoggerConfig& config) {
        std::vector<spdlog::sink_ptr> sinks;
        if (config.outFile) {
            const auto path = (std::filesystem::path(config.folder) / (config.key + ".log")).string();
            try {
                sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
                    path, std::size_t(config.limitMegabytes) * 1024 * 1024, kFilesKept, false, inPlace()));
            } catch (const spdlog::spdlog_ex& e) {
                std::fprintf(stderr, "log: cannot write %s: %s\n", path.c_str(), e.what());
            }
        }
        if (config.display) sinks.push_back(std::make_shared<spdlog::sinks::stderr_sink_mt>());
        if (config.sink) {
            config.repeats->flush(*config.sink);
            config.sink->flush();
        }
        if (sinks.empty()) {
            config.sink.reset();
            return;
        }
        // Written and flushed by the thread that logs, so that a record is in the file before
        // pushLog returns and survives any crash or kill that follows.
        auto logger = std::make_shared<spdlog::logger>(config.key, sinks.begin(), sinks.end());
        logger->set_pattern(kPattern);
        logger->set_level(spdlog::level::trace);
        logger->flush_on(spdlog::level::trace);
        config.sink = logger;
    }

    std::mutex mutex_;
    std::vector<LoggerConfig> loggers_;
    bool started_ = false;
};

}  // namespace

LoggerId createLogger(const std::string& key) { return Kit::instance().create(key); }

bool setLoggerPath(LoggerId id, const std::string& folder) {
    return Kit::instance().configure(id, [&](LoggerConfig& c) { c.folder = folder; });
}

bool setLoggerLimitsize(LoggerId id, unsigned megabytes) {
    return Kit::instance().configure(id, [&](LoggerConfig& c) { c.limitMegabytes = megabytes ? megabytes : 1; });
}

bool setLoggerDisplay(LoggerId id, bool toConsole) {
    return Kit::instance().configure(id, [&](LoggerConfig& c) { c.display = toConsole; });
}

bool setLoggerOutFile(LoggerId id, bool toFile) {
    return Kit::instance().configure(id, [&](LoggerConfig& c) { c.outFile = toFile; });
}

bool setLoggerLevel(LoggerId id, Level minimum) {
    return Kit::instance().configure(id, [&](LoggerConfig& c) { c.minimum = minimum; });
}

bool start() { return Kit::instance().start(); }

void flush() { Kit::instance().flush(); }

void pushLog(LoggerId id, Level level, const char* file, int line, const std::string& text) {
    Kit::instance().push(id, level, file, line, text);
}

namespace {

// Characters a token or key value is made of (letters, digits and URL-safe punctuation).
bool isTokenChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == ':' || c == '.' || c == '_' || c == '-' ||
           c == '~' || c == '%' || c == '+' || c == '/' || c == '=';
}

}  // namespace

std::string redactSecrets(const std::string& text) {
    static const std::string kKey = "token=";
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (true) {
        const auto found = text.find(kKey, pos);
        if (found == std::string::npos) break;
        const auto valueStart = found + kKey.size();
        auto valueEnd = valueStart;
        while (valueEnd < text.size() && isTokenChar(text[valueEnd])) ++valueEnd;
        out.append(text, pos, valueStart - pos);
        if (valueEnd > valueStart) out += "***";
        pos = valueEnd;
    }
    out.append(text, pos, std::string::npos);
    return out;
}

}  // namespace platform::log
