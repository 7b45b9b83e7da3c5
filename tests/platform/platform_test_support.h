// Helpers of the platform tests: the child program, text files, and the records of the
// logger "platform".
#pragma once

#include "qv_build_paths.h"
#include "cache_fixture.h"
#include "platform/log.h"
#include "text_sink.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace qvtest {

inline std::string childProgram() { return QV_TEST_CHILD; }

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// Whether the other end closes the connection (with or without reading what we sent) within
// the time limit of the waits.
inline bool closedByPeer(int fd) {
    timeval limit{static_cast<time_t>(kWait.count()), 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    char ignored;
    const auto received = ::recv(fd, &ignored, 1, 0);
    return received == 0 || (received < 0 && errno == ECONNRESET);
}

// Sends the records of the logger "platform" to a folder of the test's own.
class PlatformLog {
public:
    explicit PlatformLog(const std::filesystem::path& folder) : file_(folder / "platform.log") {
        using namespace platform::log;
        const auto id = createLogger("platform");
        setLoggerPath(id, folder.string());
        setLoggerDisplay(id, false);
        start();
    }

    // Waits (bounded) for a record that holds every one of the texts.
    bool hasRecordWith(std::initializer_list<std::string> texts) const {
        return eventually([&] {
            platform::log::flush();
            const auto log = readFile(file_);
            std::size_t start = 0;
            while (start < log.size()) {
                const auto end = log.find('\n', start);
                const auto line = log.substr(start, end == std::string::npos ? std::string::npos : end - start);
                bool all = true;
                for (const auto& text : texts) all = all && line.find(text) != std::string::npos;
                if (all) return true;
                if (end == std::string::npos) break;
                start = end + 1;
            }
            return false;
        });
    }

private:
    std::filesystem::path file_;
};

}  // namespace qvtest
