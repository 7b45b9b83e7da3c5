// The running browser host of one view: the child program we started, its own channel, and the
// way texts reach it. The host is started from an argument vector (never through a shell) with
// its channel named in its environment; only that child's texts are taken from the channel, and
// ending it ends that child alone, by its process id.
//
// send() may be called from any thread and never waits for the host (a host that stops reading
// only makes later sends fail); start and close belong to the message thread.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class ChildProcess;
class CopyDataChannel;
}  // namespace platform

// Where hosts are started from and where they meet us.
struct HostPlace {
    // The host program; empty: "qv_browser_host" in the running program's folder.
    std::string program;
    // The private folder of the channels; empty: the user's default meeting folder.
    std::filesystem::path channelFolder;

    std::string programPath() const;
    std::filesystem::path folder() const;
};

// The host's argument vector: the program, then "--parent-win=" the window to show the page in,
// "--size=" its left, top, right and bottom within the program's window, "--msgWindowID=" the
// view's id, "--url=" the start address (may be empty) and "--background=" the colour ("#rrggbb")
// the page stands on until it has painted, each one argument.
std::vector<std::string> hostArguments(const std::string& program, unsigned long parentWindow, int left, int top,
                                       int right, int bottom, std::uint32_t viewId, const std::string& startAddress,
                                       const std::string& background);

// The start page beside the host program for a skin ("black", "white"): "file://" and the
// percent-encoded path of "loadError/<style>_index.html"; empty for an empty style.
std::string startPageAddress(const std::string& program, const std::string& style);

class HostLink {
public:
    // Called on the channel's thread with each command text of the host (see platform/copy_data.h).
    using TextHandler = std::function<void(const std::string& commandText)>;

    // Opens the channel channelName in the place's folder, starts the host with the arguments
    // and starts listening. Null (the failure logged) when the folder is not private, the
    // channel cannot be opened or the program cannot be started.
    static std::shared_ptr<HostLink> start(const HostPlace& place, const std::string& channelName,
                                           const std::vector<std::string>& arguments, TextHandler handler);

    ~HostLink();
    HostLink(const HostLink&) = delete;
    HostLink& operator=(const HostLink&) = delete;

    // What our messages carry besides the text: the view's id and its window.
    void setIdentity(std::int32_t id, std::int64_t window);
    // Any thread, never waits: queues the text for the host. False when the host is closed or
    // does not take more.
    bool send(const std::string& text);
    // The same for count texts in their order, handed to the channel at once and written from
    // where they lie, kept alive by owner (see CopyDataChannel::sendAll): the number queued.
    std::size_t sendAll(std::shared_ptr<const void> owner, const std::string_view* texts, std::size_t count);
    // Whether the host still runs.
    bool isRunning();
    pid_t pid() const noexcept { return childPid; }
    // Gives the host a moment to take what was sent and end by itself (a host ends once its page
    // is closed), else ends it (our child, by its process id); then closes the channel. No handler
    // call runs or follows once it returns. Later sends fail.
    void close();

private:
    HostLink(std::unique_ptr<platform::CopyDataChannel> channel, std::unique_ptr<platform::ChildProcess> child);

    std::mutex mutex;  // guards channel against close
    std::unique_ptr<platform::CopyDataChannel> channel;
    std::unique_ptr<platform::ChildProcess> child;
    const pid_t childPid;
    std::atomic<std::int32_t> id{0};
    std::atomic<std::int64_t> window{0};
};
