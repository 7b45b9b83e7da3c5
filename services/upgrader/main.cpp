// Stand-in for the upgrade program. The program starts it as "Upgrade <executable>?186?68" and
// names its pipe, a local stream socket, in QV_UPGRADE_PIPE. The stand-in connects, sends its
// answer bytes, then reads what the program sends until the program closes the pipe.
//
//   QV_UPGRADER_SEND    the answer: decimal bytes separated by commas (default "2", no update;
//                       "1" asks the program to quit for an update; empty sends nothing)
//   QV_UPGRADER_RECORD  a file to which it appends "argument <text>" and "received <byte>" lines
//
// Exit status: 0 after the program closed the pipe, 2 without a pipe to connect to.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string environmentValue(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : fallback;
}

std::vector<unsigned char> answerBytes(const std::string& text) {
    std::vector<unsigned char> bytes;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
        if (!item.empty()) bytes.push_back(static_cast<unsigned char>(std::strtol(item.c_str(), nullptr, 10)));
    return bytes;
}

void record(const std::string& line) {
    const auto file = environmentValue("QV_UPGRADER_RECORD", "");
    if (file.empty()) return;
    std::ofstream out(file, std::ios::app);
    out << line << '\n';
}

// Connects to the program's pipe, retrying for a few seconds while it is not there yet.
int connectToPipe(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path)) return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) return fd;
        ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    record("argument " + std::string(argc > 1 ? argv[1] : ""));
    const int pipe = connectToPipe(environmentValue("QV_UPGRADE_PIPE", ""));
    if (pipe < 0) {
        std::fprintf(stderr, "Upgrade: no pipe to connect to\n");
        return 2;
    }
    for (const auto byte : answerBytes(environmentValue("QV_UPGRADER_SEND", "2")))
        if (::send(pipe, &byte, 1, MSG_NOSIGNAL) != 1) break;
    unsigned char byte = 0;
    while (::recv(pipe, &byte, 1, 0) == 1) record("received " + std::to_string(byte));
    ::close(pipe);
    return 0;
}
