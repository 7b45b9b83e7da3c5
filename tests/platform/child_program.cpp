// The child program of the platform tests. Usage, by its first argument:
//   send ID HANDLE HEX   sends one copy-data message (payload in hexadecimal) on the channel named
//                        in QV_COPYDATA_CHANNEL, then waits until the channel closes its end;
//                        exit 0, or 3 when it cannot connect
//   echo                 connects to the channel and sends every message it receives back, its
//                        payload preceded by "echo:", until the channel closes; exit 0
//   mute [READY]         connects to the channel, writes the file READY when given, and never
//                        reads; ends when it is ended
//   relay                starts itself as a grandchild that sends (2, 0, "grandchild"), waits for
//                        it, then sends (1, 0, "child") itself
//   args FILE ...        writes the arguments after FILE to FILE, each ended by a zero byte
//   exit CODE            ends with that code
//   sleep [ignore-term] READY  writes the file READY once it is set up (ignoring SIGTERM when
//                        asked to), then waits until it is ended
//   log FOLDER TEXT HOW  logs TEXT through the logger "Child" into FOLDER, then ends at once
//                        by HOW: kill (SIGKILL), term (SIGTERM) or abort
#include "platform/copy_data.h"
#include "platform/log.h"
#include "platform/process.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

std::string fromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16)));
    return bytes;
}

std::string toHex(const std::string& bytes) {
    static const char* const digits = "0123456789abcdef";
    std::string hex;
    for (const unsigned char c : bytes) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 0x0F]);
    }
    return hex;
}

// The channel named in the environment; -1 when it cannot be reached.
int connectToChannel() {
    const char* path = std::getenv(platform::kChannelVariable);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path == nullptr || std::strlen(path) >= sizeof(address.sun_path)) return -1;
    std::strcpy(address.sun_path, path);
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) return -1;
    return fd;
}

int echo() {
    const int fd = connectToChannel();
    if (fd < 0) return 3;
    std::string buffer(platform::kCopyDataHeaderSize + platform::kMaxCopyDataPayload, '\0');
    while (true) {
        const auto received = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (received <= 0) break;
        auto message = platform::decodeCopyData(buffer.data(), static_cast<std::size_t>(received));
        if (!message) continue;
        message->payload = "echo:" + message->payload;
        const auto packet = platform::encodeCopyData(*message);
        ::send(fd, packet.data(), packet.size(), MSG_NOSIGNAL);
    }
    ::close(fd);
    return 0;
}

int send(const platform::CopyData& message) {
    const int fd = connectToChannel();
    if (fd < 0) return 3;
    const auto packet = platform::encodeCopyData(message);
    ::send(fd, packet.data(), packet.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    // Returns once the channel has taken the message, or has refused the connection.
    char ignored;
    while (::recv(fd, &ignored, 1, 0) > 0) {
    }
    ::close(fd);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "send" && argc == 5)
        return send({static_cast<std::int32_t>(std::strtol(argv[2], nullptr, 10)),
                     std::strtoll(argv[3], nullptr, 10), fromHex(argv[4])});
    if (mode == "echo") return echo();
    if (mode == "mute") {
        const int fd = connectToChannel();
        if (fd < 0) return 3;
        if (argc == 3) std::ofstream(argv[2]) << "ready";
        while (true) ::pause();
    }
    if (mode == "relay") {
        auto grandchild =
            platform::ChildProcess::start({platform::currentExecutablePath(), "send", "2", "0", toHex("grandchild")});
        if (!grandchild || !grandchild->wait(std::chrono::seconds(30))) return 4;
        return send({1, 0, "child"});
    }
    if (mode == "args" && argc >= 3) {
        std::ofstream out(argv[2], std::ios::binary);
        for (int i = 3; i < argc; ++i) out << argv[i] << '\0';
        return 0;
    }
    if (mode == "exit" && argc == 3) return std::atoi(argv[2]);
    if (mode == "sleep" && argc >= 3) {
        if (argc == 4 && std::string(argv[2]) == "ignore-term") std::signal(SIGTERM, SIG_IGN);
        std::ofstream(argv[argc - 1]) << "ready";
        while (true) ::pause();
    }
    if (mode == "log" && argc == 5) {
        using namespace platform::log;
        const auto id = createLogger("Child");
        setLoggerPath(id, argv[2]);
        setLoggerDisplay(id, false);
        start();
        QV_LOG_AT(id, Level::Info, argv[3]);
        const std::string how = argv[4];
        if (how == "abort") std::abort();
        ::raise(how == "term" ? SIGTERM : SIGKILL);
        return 5;
    }
    return 64;
}
