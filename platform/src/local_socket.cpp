/*
 * Opens, accepts and connects Unix domain sockets, identifies their peers, and wakes threads
 * waiting in poll through a pipe. A listener first probes an existing name by connecting to it,
 * removes it only if the connection is refused, then binds and remembers the new file's identity
 * for its own removal later. Descriptors are held in Fd objects, so early returns close them.
 */
#include "local_socket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::detail {
namespace {

bool toAddress(const std::filesystem::path& path, sockaddr_un& address, std::string* error) {
    address = {};
    address.sun_family = AF_UNIX;
    const auto& text = path.native();
    // The path must leave room for its terminating zero, which the copy below includes.
    if (text.empty() || text.size() >= sizeof(address.sun_path)) {
        if (error) *error = path.string() + ": name too long for a local socket";
        return false;
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

// Reads errno, so it must be called right after the failing call.
std::string describe(const std::filesystem::path& path, const char* what) {
    return path.string() + ": " + what + ": " + std::strerror(errno);
}

// Whether a socket file is served: a connection attempt that is refused means nobody listens.
bool isServed(const std::filesystem::path& path) {
    for (const int type : {SOCK_STREAM, SOCK_SEQPACKET}) {
        std::string ignored;
        if (connectTo(path, type, &ignored).valid()) return true;
        // EPROTOTYPE means the socket is of the other type, so that one is tried next. Of the
        // other errors only a refusal proves that nobody listens; one such as a missing permission
        // counts as served, and the file is kept.
        if (errno != EPROTOTYPE) return errno != ECONNREFUSED;
    }
    return true;
}

}  // namespace

log::LoggerId logger() {
    static const log::LoggerId id = log::createLogger("platform");
    return id;
}

std::unique_ptr<LocalListener> LocalListener::open(const std::filesystem::path& path, int type, std::string* error) {
    sockaddr_un address;
    if (!toAddress(path, address, error)) return nullptr;
    struct stat existing {};
    // Not following links, lstat sees a symbolic link as itself, and it is refused as no socket.
    if (::lstat(path.c_str(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode)) {
            if (error) *error = path.string() + ": the name is held by a file that is not ours";
            return nullptr;
        }
        if (isServed(path)) {
            if (error) *error = path.string() + ": the name is held by another program";
            return nullptr;
        }
        ::unlink(path.c_str());
    }
    Fd fd(::socket(AF_UNIX, type | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.valid()) {
        if (error) *error = describe(path, "socket");
        return nullptr;
    }
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        if (error) *error = describe(path, "bind");
        return nullptr;
    }
    // Device and inode identify the file just bound, so the destructor can tell it from a later
    // one of the same name.
    struct stat bound {};
    if (::listen(fd.get(), 8) != 0 || ::lstat(path.c_str(), &bound) != 0) {
        if (error) *error = describe(path, "listen");
        ::unlink(path.c_str());
        return nullptr;
    }
    return std::unique_ptr<LocalListener>(new LocalListener(std::move(fd), path, bound.st_dev, bound.st_ino));
}

LocalListener::LocalListener(Fd fd, std::filesystem::path path, dev_t device, ino_t inode)
    : fd_(std::move(fd)), path_(std::move(path)), device_(device), inode_(inode) {}

LocalListener::~LocalListener() {
    fd_.reset();
    struct stat now {};
    if (::lstat(path_.c_str(), &now) == 0 && now.st_dev == device_ && now.st_ino == inode_) ::unlink(path_.c_str());
}

Fd LocalListener::acceptOne() {
    int fd;
    // A signal only repeats the call. With nobody waiting the non-blocking accept fails, and the
    // -1 becomes an invalid Fd.
    do {
        fd = ::accept4(fd_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    return Fd(fd);
}

std::optional<Peer> peerOf(int fd) {
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    // The kernel recorded these credentials when the connection was made; the peer does not supply
    // them itself.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof(credentials))
        return std::nullopt;
    return Peer{credentials.pid, credentials.uid};
}

bool peerIs(int fd, pid_t pid) {
    const auto peer = peerOf(fd);
    // A pid of 0 or less, as from a child that was not started, matches no peer.
    return peer && pid > 0 && peer->pid == pid && peer->uid == ::geteuid();
}

Fd connectTo(const std::filesystem::path& path, int type, std::string* error) {
    sockaddr_un address;
    if (!toAddress(path, address, error)) return Fd();
    Fd fd(::socket(AF_UNIX, type | SOCK_CLOEXEC, 0));
    if (!fd.valid()) {
        if (error) *error = describe(path, "socket");
        return Fd();
    }
    int result;
    do {
        result = ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Building the message may change errno, which isServed reads after a failed connect.
        const int saved = errno;
        if (error) *error = describe(path, "connect");
        errno = saved;
        return Fd();
    }
    return fd;
}

Waker::Waker() {
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        read_.reset(fds[0]);
        write_.reset(fds[1]);
    }
}

void Waker::wake() {
    const char byte = 1;
    // A write fails when the pipe is full, but then it is readable already and the wake is not
    // lost.
    [[maybe_unused]] const auto written = ::write(write_.get(), &byte, 1);
}

void Waker::drain() {
    char bytes[64];
    // Empties the pipe, so many wakes merge into one. Drain before looking at the shared state: a
    // wake arriving between the look and the drain would be swallowed.
    while (::read(read_.get(), bytes, sizeof(bytes)) > 0) {
    }
}

}  // namespace platform::detail
