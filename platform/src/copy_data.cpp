/*
 * Carries messages to and from one child over a local SOCK_SEQPACKET socket, each packet a
 * little-endian header followed by the payload. Senders append packets to a queue under
 * queueMutex; one channel thread polls, accepts the child's connections, writes the queue to the
 * oldest one and hands received packets to the handler as command text. The order is open, then
 * start with the child's process id, which connecting peers are checked against; messages sent
 * earlier wait in the queue. Separate functions turn a message into command text and back.
 */
#include "platform/copy_data.h"

#include "local_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {
namespace {

// Goes through the unsigned type so that a negative value shifts in zeros, and returns the
// position after the last byte so that calls can be chained. The 32-bit value 258 is written as 02
// 01 00 00.
template <typename T>
char* putLittleEndian(char* out, T value) {
    auto bits = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        *out++ = static_cast<char>(bits & 0xFF);
        bits >>= 8;
    }
    return out;
}

using Header = std::array<char, kCopyDataHeaderSize>;

Header headerOf(std::int32_t id, std::int64_t senderHandle) {
    Header header;
    putLittleEndian(putLittleEndian(header.data(), id), senderHandle);
    return header;
}

// A payload copied for the channel, with the view the queue reads it through.
struct OwnedPayload {
    std::string bytes;
    // Points into bytes of the same object, so an OwnedPayload must not be copied or moved once
    // this is set.
    std::string_view view;
};

// Starts at the highest byte: 02 01 00 00 gives 0, 0, 1, then 1 * 256 + 2 = 258. The cast to
// unsigned char keeps a byte above 0x7F from being sign-extended over the others.
template <typename T>
T getLittleEndian(const char* bytes) {
    std::make_unsigned_t<T> bits = 0;
    for (std::size_t i = sizeof(T); i-- > 0;)
        bits = static_cast<std::make_unsigned_t<T>>((bits << 8) | static_cast<unsigned char>(bytes[i]));
    return static_cast<T>(bits);
}

// A signed decimal number of T's width, and nothing else.
template <typename T>
std::optional<T> signedDecimal(const std::string& text) {
    const bool negative = !text.empty() && text[0] == '-';
    const std::size_t first = negative ? 1 : 0;
    if (text.size() == first || text.size() - first > 20) return std::nullopt;
    unsigned long long magnitude = 0;
    for (std::size_t i = first; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        const unsigned digit = static_cast<unsigned>(text[i] - '0');
        if (magnitude > (std::numeric_limits<unsigned long long>::max() - digit) / 10) return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    const auto limit = static_cast<unsigned long long>(std::numeric_limits<T>::max());
    // The negative range reaches one further: for 32 bits "-2147483648" is accepted and
    // "2147483648" is not.
    if (magnitude > limit + (negative ? 1 : 0)) return std::nullopt;
    if (!negative) return static_cast<T>(magnitude);
    return magnitude == limit + 1 ? std::numeric_limits<T>::min() : static_cast<T>(-static_cast<T>(magnitude));
}

constexpr const char* kIdField = "ID!";
constexpr const char* kTextField = "|Text!";
constexpr const char* kHandleField = "|CEF_HWND!";

}  // namespace

std::string encodeCopyData(std::int32_t id, std::int64_t senderHandle, std::string_view payload) {
    const auto header = headerOf(id, senderHandle);
    std::string packet;
    packet.reserve(kCopyDataHeaderSize + payload.size());
    packet.append(header.data(), header.size()).append(payload);
    return packet;
}

std::string encodeCopyData(const CopyData& message) {
    return encodeCopyData(message.id, message.senderHandle, message.payload);
}

std::optional<CopyData> decodeCopyData(const char* bytes, std::size_t size) {
    // The first test also keeps the subtraction from wrapping below zero. A packet of just the
    // header is valid and gives an empty payload.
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
    return kIdField + std::to_string(message.id) + kTextField + text + kHandleField +
           std::to_string(message.senderHandle) + "|";
}

// Takes the first text field and the last handle field, so a payload may itself hold either
// marker. In "ID!7|Text!ab|CEF_HWND!12|" textAt is 4, the payload starts at 10, handleAt is 12 and
// the handle runs from 22 up to the closing bar at 24.
std::optional<CopyData> readCopyDataCommandText(const std::string& text) {
    const std::string idField = kIdField, textField = kTextField, handleField = kHandleField;
    if (text.compare(0, idField.size(), idField) != 0 || text.empty() || text.back() != '|') return std::nullopt;
    const auto textAt = text.find(textField, idField.size());
    const auto handleAt = text.rfind(handleField);
    if (textAt == std::string::npos || handleAt == std::string::npos || handleAt < textAt + textField.size())
        return std::nullopt;
    const auto id = signedDecimal<std::int32_t>(text.substr(idField.size(), textAt - idField.size()));
    const auto handleStart = handleAt + handleField.size();
    const auto handle = signedDecimal<std::int64_t>(text.substr(handleStart, text.size() - 1 - handleStart));
    const auto payloadStart = textAt + textField.size();
    if (!id || !handle || handleAt == payloadStart) return std::nullopt;
    return CopyData{*id, *handle, text.substr(payloadStart, handleAt - payloadStart)};
}

// The channel's thread alone uses connections; child and handler are set before it starts. What
// senders share with it, from outgoing down to writerIdle, is guarded by queueMutex.
struct CopyDataChannel::Impl {
    std::unique_ptr<detail::LocalListener> listener;
    detail::Waker stopper;
    // Woken when a message is queued for the child.
    detail::Waker outgoingWaker;
    std::thread thread;
    pid_t child = 0;
    Handler handler;
    // The child's connections, oldest first; messages go out on the oldest.
    std::vector<detail::Fd> connections;

    std::mutex queueMutex;
    std::condition_variable queueEmptied;
    // Packets queued together: one header for all, the payloads where the sender keeps them.
    struct Packets {
        Header header;
        // Keeps the array behind payloads, and the bytes it points to, alive until the last packet
        // is written or dropped.
        std::shared_ptr<const void> owner;
        const std::string_view* payloads = nullptr;
        std::size_t count = 0;
        // Packets already written.
        std::size_t written = 0;

        std::size_t left() const { return count - written; }
    };
    std::deque<Packets> outgoing;
    // Headers included. Packets taken off the queue still count until writeQueued has written
    // them, so the limit in sendAll covers those too.
    std::size_t queuedBytes = 0;
    // A packet taken off the queue and not yet written (or put back).
    bool writing = false;
    // The channel's thread waits without looking at the queue: a sender must wake it.
    bool writerIdle = true;

    void run();
    void acceptWaiting();
    // False when the connection has ended.
    bool receive(int fd);
    // Writes queued packets while the connection takes them; false when it has ended.
    bool writeQueued(int fd);
    // Writes the packets' next ones, several to a system call: the bytes written, or nothing
    // with error set when the connection took none.
    static std::size_t writeSome(int fd, Packets& packets, int& error);
    void dropQueued();
    // Whether the coming wait is also one for the connection to take more; when not, senders
    // wake the thread.
    bool waitsToWrite();
};

void CopyDataChannel::Impl::run() {
    while (true) {
        // Decided before the wait list is built: when true, POLLOUT ends the wait; otherwise
        // writerIdle makes the next sender wake outgoingWaker, so a message queued just before
        // poll is not left lying.
        const bool sending = waitsToWrite();
        std::vector<pollfd> waits{{stopper.readFd(), POLLIN, 0}, {listener->fd(), POLLIN, 0},
                                  {outgoingWaker.readFd(), POLLIN, 0}};
        for (std::size_t i = 0; i < connections.size(); ++i)
            waits.push_back({connections[i].get(), static_cast<short>(POLLIN | (i == 0 && sending ? POLLOUT : 0)), 0});
        if (::poll(waits.data(), waits.size(), -1) < 0) {
            if (errno == EINTR) continue;
            QV_LOG_AT(detail::logger(), log::Level::Error, "copy-data channel: poll failed, errno " << errno);
            return;
        }
        if (waits[0].revents != 0) return;
        if (waits[2].revents != 0) outgoingWaker.drain();
        constexpr std::size_t firstConnection = 3;
        const bool wasConnected = !connections.empty();
        // Back to front, so that removing a connection leaves the indexes still to visit intact.
        for (std::size_t i = waits.size(); i-- > firstConnection;) {
            bool open = true;
            if ((waits[i].revents & POLLOUT) != 0) open = writeQueued(waits[i].fd);
            if (open && (waits[i].revents & ~POLLOUT) != 0) open = receive(waits[i].fd);
            if (!open) connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(i - firstConnection));
        }
        // Comes before acceptWaiting, so messages meant for ended connections do not go to a new
        // one already waiting. Those queued before the first connection are kept.
        if (wasConnected && connections.empty()) dropQueued();
        if (waits[1].revents != 0) acceptWaiting();
    }
}

bool CopyDataChannel::Impl::waitsToWrite() {
    std::lock_guard<std::mutex> lock(queueMutex);
    writerIdle = connections.empty() || outgoing.empty();
    return !writerIdle;
}

// Each packet is one message of two parts, the shared header and the payload where it lies, so
// nothing is joined or copied first. If the connection takes them all, 150 packets go out in calls
// of 64, 64 and 22.
std::size_t CopyDataChannel::Impl::writeSome(int fd, Packets& packets, int& error) {
    constexpr std::size_t kPacketsPerCall = 64;
    std::array<mmsghdr, kPacketsPerCall> messages{};
    std::array<std::array<iovec, 2>, kPacketsPerCall> parts{};
    const auto count = std::min(kPacketsPerCall, packets.left());
    for (std::size_t i = 0; i < count; ++i) {
        const auto payload = packets.payloads[packets.written + i];
        parts[i][0] = {packets.header.data(), packets.header.size()};
        parts[i][1] = {const_cast<char*>(payload.data()), payload.size()};
        messages[i].msg_hdr.msg_iov = parts[i].data();
        messages[i].msg_hdr.msg_iovlen = parts[i].size();
    }
    // With MSG_NOSIGNAL, writing to a connection the child has closed gives EPIPE instead of a
    // SIGPIPE that could end the process.
    const int sent = ::sendmmsg(fd, messages.data(), static_cast<unsigned>(count), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent <= 0) {
        error = sent < 0 ? errno : EAGAIN;
        return 0;
    }
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(sent); ++i)
        bytes += kCopyDataHeaderSize + packets.payloads[packets.written + i].size();
    packets.written += static_cast<std::size_t>(sent);
    // Fewer taken than offered: the connection is full (or the next one fails, which the next
    // call tells).
    if (static_cast<std::size_t>(sent) < count) error = EAGAIN;
    return bytes;
}

// Swaps the queue into a batch and writes it without the lock, so that writing does not hold up
// senders. On an error other than a full or interrupted connection it returns false; the unwritten
// rest stays queued for the next oldest connection, or for dropQueued when none is left.
bool CopyDataChannel::Impl::writeQueued(int fd) {
    while (true) {
        // What is queued is taken at once, so that senders meet the lock once per batch.
        std::deque<Packets> batch;
        {
            std::lock_guard<std::mutex> lock(queueMutex);
            if (outgoing.empty()) return true;
            batch.swap(outgoing);
            writing = true;
        }
        std::size_t writtenBytes = 0;
        int error = 0;
        while (!batch.empty() && error == 0) {
            writtenBytes += writeSome(fd, batch.front(), error);
            // Written packets let go of their payloads before anyone learns they are out.
            if (batch.front().left() == 0) batch.pop_front();
        }
        std::lock_guard<std::mutex> lock(queueMutex);
        writing = false;
        queuedBytes -= writtenBytes;
        if (batch.empty()) {
            if (outgoing.empty()) queueEmptied.notify_all();
            continue;
        }
        // The packets not written go back in front of those queued meanwhile.
        outgoing.insert(outgoing.begin(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
        return error == EAGAIN || error == EINTR;
    }
}

void CopyDataChannel::Impl::dropQueued() {
    std::lock_guard<std::mutex> lock(queueMutex);
    if (outgoing.empty()) return;
    std::size_t dropped = 0;
    for (const auto& packets : outgoing) dropped += packets.left();
    QV_LOG_AT(detail::logger(), log::Level::Warn,
              "copy-data channel: the child " << child << " is gone, " << dropped << " messages dropped");
    outgoing.clear();
    queuedBytes = 0;
    queueEmptied.notify_all();
}

void CopyDataChannel::Impl::acceptWaiting() {
    // Runs until acceptOne gives an invalid descriptor. The assignment closes a refused
    // connection, as Fd resets its old descriptor; an accepted one was moved out before.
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
    // One byte more than the largest packet: an oversized one then arrives longer than
    // decodeCopyData accepts, instead of being cut to a size that looks valid.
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
    // Called without queueMutex held, so the handler may send; it must not destroy the channel,
    // whose destructor joins this thread. A packet with an empty payload gives no text and is
    // passed over.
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

// Joins before Impl goes, as the thread works on it through a plain pointer. Messages still queued
// are not waited for; call flush first when they matter.
CopyDataChannel::~CopyDataChannel() {
    impl_->stopper.wake();
    if (impl_->thread.joinable()) impl_->thread.join();
}

const std::filesystem::path& CopyDataChannel::path() const { return impl_->listener->path(); }

// A second call is ignored, its handler included. The fields are set before the thread exists and
// so need no lock.
void CopyDataChannel::start(pid_t child, Handler handler) {
    if (impl_->thread.joinable()) return;
    impl_->child = child;
    impl_->handler = std::move(handler);
    impl_->thread = std::thread([impl = impl_.get()] { impl->run(); });
}

bool CopyDataChannel::send(const CopyData& message) {
    return send(message.id, message.senderHandle, message.payload);
}

bool CopyDataChannel::send(std::int32_t id, std::int64_t senderHandle, std::string_view payload) {
    if (payload.size() > kMaxCopyDataPayload) return false;
    auto owned = std::make_shared<OwnedPayload>();
    owned->bytes.assign(payload);
    owned->view = owned->bytes;
    // Read out beforehand: inside the call below, owned could be moved from before its view is
    // reached.
    const auto* view = &owned->view;
    return sendAll(id, senderHandle, std::move(owned), view, 1) == 1;
}

// Queues payloads from the front while they fit and returns how many it took. With a 12-byte
// header, 100 bytes of room and payloads of 30 bytes, two fit (84) and the third would make 126,
// so the result is 2.
std::size_t CopyDataChannel::sendAll(std::int32_t id, std::int64_t senderHandle, std::shared_ptr<const void> owner,
                                     const std::string_view* payloads, std::size_t count) {
    Impl::Packets packets;
    packets.header = headerOf(id, senderHandle);
    packets.payloads = payloads;
    bool wake;
    std::size_t queued;
    {
        std::lock_guard<std::mutex> lock(impl_->queueMutex);
        const auto room = kMaxQueuedCopyDataBytes - std::min(impl_->queuedBytes, kMaxQueuedCopyDataBytes);
        std::size_t bytes = 0;
        for (; packets.count < count; ++packets.count) {
            const auto size = payloads[packets.count].size();
            if (size > kMaxCopyDataPayload || bytes + kCopyDataHeaderSize + size > room) break;
            bytes += kCopyDataHeaderSize + size;
        }
        queued = packets.count;
        if (queued == 0) return 0;
        packets.owner = std::move(owner);
        impl_->queuedBytes += bytes;
        impl_->outgoing.push_back(std::move(packets));
        wake = impl_->writerIdle;
        // Cleared so that only the first sender after an idle wait writes to the waker; the thread
        // sets it again before its next poll if it has nothing to write.
        impl_->writerIdle = false;
    }
    if (wake) impl_->outgoingWaker.wake();
    return queued;
}

bool CopyDataChannel::flush(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(impl_->queueMutex);
    // writing is checked too, because a batch being written has already left outgoing. True means
    // that the messages were handed to the socket or dropped with the child's last connection, not
    // that the child read them.
    return impl_->queueEmptied.wait_for(lock, limit, [this] { return impl_->outgoing.empty() && !impl_->writing; });
}

}  // namespace platform
