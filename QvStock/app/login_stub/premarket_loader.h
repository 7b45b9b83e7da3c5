// The pre-market loading that runs behind the login page: the data module is asked for the five
// code tables and the three block lists; their replies (failed ones included) are counted and
// reported as progress on the message thread every 200 ms. When all have come the loading is
// finished and the member lists of every cached block are requested in the background; when
// one stays unanswered for longer than the time-out the loading fails and may be started again.
//
// Each pass has a receiver of its own, so a late reply of an earlier pass counts for nothing.
// Message thread only; replies arrive on the data module's response thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>

#include "QvData2/callbacks.h"

class PreMarketLoader : private juce::Timer {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // 0 to 1: the share of the code-table and block-list replies that have come.
        virtual void loadingProgress(double progress) = 0;
        virtual void loadingFinished() = 0;
        virtual void loadingFailed() = 0;
    };

    // Where the requests go; the default goes to the data module.
    struct Requests {
        using Receiver = std::weak_ptr<Quote_recv_callback>;
        // Send the code-table (block-list) requests; the number of requests sent.
        std::function<int(const Receiver&)> codeTables;
        std::function<int(const Receiver&)> blockLists;
        // Unsubscribes the receiver from the loading requests.
        std::function<void(const Receiver&)> release;
        // Block paths of the cached blocks (industry, concept, region), and the member request of one.
        std::function<std::vector<std::string>()> blockPaths;
        std::function<void(const std::string& blockPath, const Receiver&)> blockMembers;
    };
    static Requests dataModuleRequests();

    static constexpr int timerPeriodMs = 200;
    static constexpr int defaultTimeoutMs = 20000;

    PreMarketLoader(Listener& listener, Requests requests = dataModuleRequests(), int timeoutMs = defaultTimeoutMs);
    ~PreMarketLoader() override;

    // Starts a pass (also after a failure); a pass under way is dropped.
    void start();
    bool isLoading() const { return isTimerRunning(); }

private:
    class Receiver;

    void timerCallback() override;
    void finish();
    void requestBlockMembers();

    Listener& listener;
    const Requests requests;
    const int timeoutMs;
    std::shared_ptr<Receiver> receiver;
    // Receives the block member lists; the replies only fill the data module's cache.
    std::shared_ptr<Receiver> memberReceiver;
    int codeTableCount = 0;
    int blockListCount = 0;
    juce::uint32 startedAt = 0;

    JUCE_DECLARE_NON_COPYABLE(PreMarketLoader)
};
