#include "platform/copy_data.h"

#include "local_socket.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <thread>
#include <vector>

namespace platform {
namespace {

template <typename T>
void putLittleEndian(std::string& out, T value) {
    auto bits = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        out.push_back(static_cast<char>(bits & 0xFF));
        bits >>= 8;
    }
}

template <typename T>
T getLittleEndian(const char* bytes) {
    std::make_unsigned_t<T> bits = 0;
    for (std::size_t i = sizeof(T); i-- > 0;)
        bits = static_cast<std::make_unsigned_t<T>>((bits << 8) | static_cast<unsigned char>(bytes[i]));
    return static_cast<T>(bits);
}

}  // namespace

std::string encodeCopyData(const CopyData& message) {
    std::string packet;
    packet.reserve(kCopyDataHeaderSize + message.payload.size());
    putLittleEndian(packet, message.id);
    putLittleEndian(packet, message.senderHandle);
    packet += message.payload;
    return packet;
}

std::optional<CopyData> decodeCopyData(const char* bytes, std::size_t size) {
    if (size < kCopyDataHeaderSize || size - kCopyDataHeaderSize > kMaxCopyDataPayload) return std::nullopt;
    CopyData message;
    message.id = getLittleEndian<std::int32_t>(bytes);
    message.senderHandle = getLittleEndian<std::int64_t>(bytes + 4);
    message.payload.assign(bytes + kCopyDataHeaderSize, size - kCopyDataHeaderSize);
    return message;
}

std::string copyDataCommandText(const CopyData& message) {
    if (message.payload.empty()) return {};
    const auto text = message.payload.substr(0, message.payload.find('\0'));
    return "ID!" + std::to_string(message.id) + "|Text!" + text + "|CEF_HWND!" +
           std::to_string(message.senderHandle) + "|";
}

struct CopyDataChannel::Impl {
    std::unique_ptr<detail::LocalListener> listener;
    detail::Waker waker;
    std::thread thread;
    pid_t child = 0;
    Handler handler;
    std::vector<detail::Fd> connections;

    void run();
    void acceptWaiting();
    // False when the connection has ended.
    bool receive(int fd);
};

void CopyDataChannel::Impl::run() {
    while (true) {
        std::vector<pollfd> waits{{waker.readFd(), POLLIN, 0}, {listener->fd(), POLLIN, 0}};
        for (const auto& connection : connections) waits.push_back({connection.get(), POLLIN, 0});
        if (::poll(waits.data(), waits.size(), -1) < 0) {
            if (errno == EINTR) continue;
            QV_LOG_AT(detail::logger(), log::Level::Error, "copy-data channel: poll failed, errno " << errno);
            return;
        }
        if (waits[0].revents != 0) return;
        // Back to front, so that removing a connection leaves the indexes still to visit intact.
        for (std::size_t i = waits.size(); i-- > 2;) {
            if (waits[i].revents != 0 && !receive(waits[i].fd)) connections.erase(connections.begin() + (i - 2));
        }
        if (waits[1].revents != 0) acceptWaiting();
    }
}

void CopyDataChannel::Impl::acceptWaiting() {
    for (auto connection = listener->acceptOne(); connection.valid(); connection = listener->acceptOne()) {
        if (detail::peerIs(connection.get(), child)) {
            connections.push_back(std::move(connection));
            continue;
        }
        const auto peer = detail::peerOf(connection.get());
        QV_LOG_AT(detail::logger(), log::Level::Warn,
                  "copy-data channel " << listener->path().string() << ": refused process "
                                       << (peer ? peer->pid : 0) << ", not the child " << child);
    }
}

bool CopyDataChannel::Impl::receive(int fd) {
    std::vector<char> buffer(kCopyDataHeaderSize + kMaxCopyDataPayload + 1);
    const auto received = ::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (received < 0) return errno == EAGAIN || errno == EINTR;
    if (received == 0) return false;
    const auto message = decodeCopyData(buffer.data(), static_cast<std::size_t>(received));
    if (!message) {
        QV_LOG_AT(detail::logger(), log::Level::Warn,
                  "copy-data channel: dropped a packet of " << received << " bytes from the child " << child);
        return true;
    }
    const auto text = copyDataCommandText(*message);
    if (!text.empty() && handler) handler(text);
    return true;
}

std::unique_ptr<CopyDataChannel> CopyDataChannel::open(const std::filesystem::path& folder, const std::string& name,
                                                       std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->listener = detail::LocalListener::open(folder / name, SOCK_SEQPACKET, error);
    if (!impl->listener) return nullptr;
    return std::unique_ptr<CopyDataChannel>(new CopyDataChannel(std::move(impl)));
}

CopyDataChannel::CopyDataChannel(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

CopyDataChannel::~CopyDataChannel() {
    impl_->waker.wake();
    if (impl_->thread.joinable()) impl_->thread.join();
}

const std::filesystem::path& CopyDataChannel::path() const { return impl_->listener->path(); }

void CopyDataChannel::start(pid_t child, Handler handler) {
    if (impl_->thread.joinable()) return;
    impl_->child = child;
    impl_->handler = std::move(handler);
    impl_->thread = std::thread([impl = impl_.get()] { impl->run(); });
}

}  // namespace platform
