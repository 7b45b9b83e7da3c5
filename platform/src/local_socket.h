// Local (Unix domain) sockets of the channels and pipes to child programs: a listening socket
// that refuses a name held by something else, the credentials of a connected peer, and a
// waker for threads that wait in poll. Internal to the platform library.
#pragma once

#include "platform/log.h"
#include "platform/owned_fd.h"

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace platform::detail {

// The platform layers' logger.
log::LoggerId logger();

class LocalListener {
public:
    // Listens at path with a socket of the type (SOCK_STREAM, SOCK_SEQPACKET). Refused (null,
    // error set) when the name is held by something else: a socket that someone listens on, or
    // a file that is not a socket. A socket file that nobody listens on any more (left by a
    // run that ended without tidying up) is replaced.
    static std::unique_ptr<LocalListener> open(const std::filesystem::path& path, int type, std::string* error);

    // Closes the socket and removes its name, unless something else has taken the name since.
    ~LocalListener();
    LocalListener(const LocalListener&) = delete;
    LocalListener& operator=(const LocalListener&) = delete;

    int fd() const { return fd_.get(); }
    const std::filesystem::path& path() const { return path_; }

    // A connection that is waiting, without blocking; invalid when none is.
    Fd acceptOne();

private:
    LocalListener(Fd fd, std::filesystem::path path, dev_t device, ino_t inode);

    Fd fd_;
    const std::filesystem::path path_;
    const dev_t device_;
    const ino_t inode_;
};

// Process and user of the other end of a connected local socket.
struct Peer {
    pid_t pid = 0;
    uid_t uid = 0;
};
std::optional<Peer> peerOf(int fd);

// True when the other end is the given process of this user.
bool peerIs(int fd, pid_t pid);

// Connects to a local socket; invalid, with error set, on failure.
Fd connectTo(const std::filesystem::path& path, int type, std::string* error);

// Wakes a thread that waits in poll on readFd(); stays readable once woken, until drained.
class Waker {
public:
    Waker();
    int readFd() const { return read_.get(); }
    void wake();
    void drain();

private:
    Fd read_;
    Fd write_;
};

}  // namespace platform::detail
