/*
 * Starts a browser host as a child process with a channel of its own, passes texts to it and shuts
 * both down. Starting goes from folder to channel to child to listening; a failure on the way is
 * logged and gives null, and a channel already opened is released by its owner. Afterwards the
 * channel pointer doubles as the open flag: sends and the running check read it under the mutex,
 * and once close() has emptied it they report failure.
 */
#include "web/browser/host_link.h"

#include <algorithm>
#include <chrono>

#include "platform/copy_data.h"
#include "platform/log.h"
#include "platform/percent_encoding.h"
#include "platform/private_folder.h"
#include "platform/process.h"

namespace {

constexpr const char* kHostProgramName = "qv_browser_host";
// How long a closing host has to take our last texts and end by itself, and to end when asked.
constexpr std::chrono::milliseconds kLastTextsWait{300};
constexpr std::chrono::milliseconds kEndGrace{500};

platform::log::LoggerId hostLinkLog() {
    static const auto id = platform::log::createLogger("QvStock");
    return id;
}

std::filesystem::path programFolder() {
    const auto executable = platform::currentExecutablePath();
    return executable.empty() ? std::filesystem::current_path() : std::filesystem::path(executable).parent_path();
}

}  // namespace

std::string HostPlace::programPath() const {
    return program.empty() ? (programFolder() / kHostProgramName).string() : program;
}

std::filesystem::path HostPlace::folder() const {
    return channelFolder.empty() ? platform::defaultPrivateFolder() : channelFolder;
}

std::vector<std::string> hostArguments(const std::string& program, unsigned long parentWindow, int left, int top,
                                       int right, int bottom, std::uint32_t viewId, const std::string& startAddress,
                                       const std::string& background) {
    return {program,
            "--parent-win=" + std::to_string(parentWindow),
            "--size=" + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) + "," +
                std::to_string(bottom),
            "--msgWindowID=" + std::to_string(viewId),
            "--url=" + startAddress,
            "--background=" + background};
}

std::string startPageAddress(const std::string& program, const std::string& style) {
    if (style.empty())
        return {};
    const auto page = std::filesystem::absolute(program).parent_path() / "loadError" / (style + "_index.html");
    return "file://" + platform::percentEncode(page.string(), "/");
}

std::shared_ptr<HostLink> HostLink::start(const HostPlace& place, const std::string& channelName,
                                          const std::vector<std::string>& arguments, TextHandler handler) {
    using platform::log::Level;
    std::string error;
    const auto folder = place.folder();
    if (!platform::ensurePrivateFolder(folder, &error)) {
        QV_LOG_AT(hostLinkLog(), Level::Error, "browser host not started: " << error);
        return nullptr;
    }
    auto channel = platform::CopyDataChannel::open(folder, channelName, &error);
    if (!channel) {
        QV_LOG_AT(hostLinkLog(), Level::Error, "browser host not started: " << error);
        return nullptr;
    }
    // The channel has to be open by now, since the child learns its path from the environment it
    // starts with.
    auto child = platform::ChildProcess::start(arguments, {{platform::kChannelVariable, channel->path().string()}}, &error);
    if (!child) {
        QV_LOG_AT(hostLinkLog(), Level::Error, "browser host not started: " << error);
        return nullptr;
    }
    // Listening can begin only here because it needs the child's process id.
    channel->start(child->pid(), std::move(handler));
    return std::shared_ptr<HostLink>(new HostLink(std::move(channel), std::move(child)));
}

// childPid is read from the member child, which is declared before it and so already filled; the
// parameter host is empty by then.
HostLink::HostLink(std::unique_ptr<platform::CopyDataChannel> channelToUse, std::unique_ptr<platform::ChildProcess> host)
    : channel(std::move(channelToUse)), child(std::move(host)), childPid(child->pid()) {}

HostLink::~HostLink() { close(); }

void HostLink::setIdentity(std::int32_t newId, std::int64_t newWindow) {
    id = newId;
    window = newWindow;
}

bool HostLink::send(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex);
    return channel != nullptr && channel->send(id.load(), window.load(), text);
}

std::size_t HostLink::sendAll(std::shared_ptr<const void> owner, const std::string_view* texts, std::size_t count) {
    std::lock_guard<std::mutex> lock(mutex);
    return channel != nullptr ? channel->sendAll(id.load(), window.load(), std::move(owner), texts, count) : 0;
}

bool HostLink::isRunning() {
    std::lock_guard<std::mutex> lock(mutex);
    return channel != nullptr && child->isRunning();
}

void HostLink::close() {
    std::unique_ptr<platform::CopyDataChannel> closing;
    {
        // Taking the channel out under the lock makes later sends fail at once, and the waits
        // below run without the lock, so no sender is held up by them. A second call, such as the
        // destructor's after an explicit close(), finds null and returns.
        std::lock_guard<std::mutex> lock(mutex);
        closing = std::move(channel);
    }
    if (closing == nullptr)
        return;
    const auto start = std::chrono::steady_clock::now();
    closing->flush(kLastTextsWait);
    // Flush and wait share one budget of 300 ms: a flush of 120 ms leaves 180 ms for the host to
    // end by itself, and an overrun is raised to 0 so that the wait is never negative.
    const auto left = kLastTextsWait - std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - start);
    if (!child->wait(std::max(left, std::chrono::milliseconds(0))))
        child->end(kEndGrace);
    closing.reset();
}
