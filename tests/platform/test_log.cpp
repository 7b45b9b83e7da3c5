#include "platform/log.h"

#include "platform/process.h"
#include "planted_files.h"
#include "platform_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(RedactSecrets, MasksEveryTokenValue) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"/quote/min?obj=SH600000&qid=2&token=abc:123:ff00", "/quote/min?obj=SH600000&qid=2&token=***"},
        {"ws://h/ws?token=5f:1:aa&x=1", "ws://h/ws?token=***&x=1"},
        {"/tuisong?catid=1&s_token=S3cret&token=T0k", "/tuisong?catid=1&s_token=***&token=***"},
        {"no secrets here", "no secrets here"},
        {"token=", "token="},
        {"send failed |a=1&token=xyz| tail", "send failed |a=1&token=***| tail"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::log::redactSecrets(c.in), c.out) << c.in;
}

TEST(Logger, WritesRecordsWithSourceAndLineAtOrAboveItsLevel) {
    qvtest::TempDir dir;
    using namespace platform::log;
    const auto id = createLogger("LogTest");
    ASSERT_TRUE(setLoggerPath(id, dir.path().string()));
    setLoggerDisplay(id, false);
    setLoggerLevel(id, Level::Info);
    ASSERT_TRUE(start());

    QV_LOG_AT(id, Level::Debug, "dropped record");
    QV_LOG_AT(id, Level::Info, "kept record " << 42 << " token=hidden");
    const int line = __LINE__ - 1;
    const auto file = dir.path() / "LogTest.log";
    std::string text;
    // The writer thread writes in the background: wait (bounded) for the kept record.
    for (int attempt = 0; attempt < 100 && text.find("kept record") == std::string::npos; ++attempt) {
        flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(file);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(text.find("dropped record"), std::string::npos);
    EXPECT_NE(text.find("kept record 42 token=***"), std::string::npos) << text;
    EXPECT_NE(text.find("test_log.cpp:" + std::to_string(line)), std::string::npos) << text;
    EXPECT_EQ(text.find("hidden"), std::string::npos);
    EXPECT_FALSE(setLoggerLevel(999, Level::Info));
}

// A record that comes again and again (a flood's one complaint) is counted, not written again:
// the log keeps what came before it.
TEST(Logger, ARepeatedRecordIsCountedInsteadOfWrittenAgain) {
    using namespace platform::log;
    struct Record {
        Level level;
        int line;
        const char* text;
    };
    struct Case {
        const char* what;
        std::vector<Record> records;
        const char* expected;  // the messages written, one a line
    };
    const Record a{Level::Warn, 10, "frame dropped"};
    const Record b{Level::Info, 20, "connected"};
    const std::vector<Record> aHundredTimes(100, a);
    std::vector<Record> floodThenOther = aHundredTimes;
    floodThenOther.push_back(b);
    const Case cases[] = {
        {"a flood, then another record", floodThenOther, "frame dropped\nlast line repeated 99 times\nconnected\n"},
        {"a flood still going at the flush", aHundredTimes, "frame dropped\nlast line repeated 99 times\n"},
        {"no repeat", {a, b, a}, "frame dropped\nconnected\nframe dropped\n"},
        {"the same text from another line", {a, {Level::Warn, 11, "frame dropped"}},
         "frame dropped\nframe dropped\n"},
        {"the same text at another level", {a, {Level::Error, 10, "frame dropped"}},
         "frame dropped\nframe dropped\n"},
        {"repeats on both sides of another record", {a, a, b, b, b, a},
         "frame dropped\nlast line repeated 1 times\nconnected\nlast line repeated 2 times\nframe dropped\n"},
    };
    int logger = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::TempDir dir;
        const std::string key = "RepeatTest" + std::to_string(logger++);
        const auto id = createLogger(key);
        ASSERT_TRUE(setLoggerPath(id, dir.path().string()));
        setLoggerDisplay(id, false);
        ASSERT_TRUE(start());
        for (const auto& record : c.records) pushLog(id, record.level, "source.cpp", record.line, record.text);
        flush();
        std::istringstream written(qvtest::readFile(dir.path() / (key + ".log")));
        std::string messages;
        for (std::string line; std::getline(written, line);) {
            const auto end = line.find("] ");
            messages += (end == std::string::npos ? line : line.substr(end + 2)) + "\n";
        }
        EXPECT_EQ(messages, c.expected);
    }
}

// A record is in its file the moment it is logged, whatever way the program ends next.
TEST(Logger, ARecordSurvivesTheEndThatFollowsIt) {
    struct Case {
        const char* how;
        int signal;
    };
    const Case cases[] = {{"kill", SIGKILL}, {"term", SIGTERM}, {"abort", SIGABRT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        qvtest::TempDir dir;
        const std::string text = std::string("last words before ") + c.how;
        auto child = platform::ChildProcess::start({qvtest::childProgram(), "log", dir.path().string(), text, c.how});
        ASSERT_TRUE(child);
        const auto status = child->wait(10s);
        ASSERT_TRUE(status);
        EXPECT_EQ(status->signal, c.signal);
        EXPECT_NE(qvtest::readFile(dir.path() / "Child.log").find(text), std::string::npos);
    }
}

// A log is written in place: whatever was planted at its name (a link to another file, to a FIFO
// or to nothing, a FIFO) is replaced by a file of its own before the first record; what a link
// names is never written, and no FIFO holds the writer.
TEST(Logger, ALinkOrFifoPlantedInPlaceOfTheLogIsReplacedNotWrittenThrough) {
    using namespace platform::log;
    int n = 0;
    for (const auto& c : planted_files::kEveryPlanting) {
        SCOPED_TRACE(c.what);
        qvtest::TempDir dir;
        const std::string key = "Planted" + std::to_string(n++);
        const auto id = createLogger(key);
        setLoggerDisplay(id, false);
        const auto written =
            planted_files::writeOverPlanted(c.plant, dir.path() / (key + ".log"), dir.path() / "elsewhere", [&] {
                setLoggerPath(id, dir.path().string());
                start();
                QV_LOG_AT(id, Level::Info, "our record");
                flush();
            });
        setLoggerOutFile(id, false);
        EXPECT_NE(written.find("our record"), std::string::npos);
    }
}

// The folder is written in place as its files are: a link or FIFO planted at its name is replaced
// by a folder of the log's own, and the records go there, never through the link. The folder is
// named as the program names its own, "log/".
TEST(Logger, ALinkOrFifoPlantedInPlaceOfTheLogFolderIsReplacedNotWrittenThrough) {
    using namespace platform::log;
    int n = 0;
    for (const auto& c : planted_files::kEveryFolderPlanting) {
        SCOPED_TRACE(c.what);
        qvtest::TempDir dir;
        const std::string key = "PlantedFolder" + std::to_string(n++);
        const auto id = createLogger(key);
        setLoggerDisplay(id, false);
        const auto folder = dir.path() / "log";
        planted_files::writeInPlantedFolder(c.plant, folder, dir.path() / "elsewhere", [&] {
            setLoggerPath(id, folder.string() + "/");
            start();
            QV_LOG_AT(id, Level::Info, "our record");
            flush();
        });
        setLoggerOutFile(id, false);
        EXPECT_NE(planted_files::bytesOf(folder / (key + ".log")).find("our record"), std::string::npos);
    }
}

}  // namespace
