// The pre-market loading: right after the account service accepted a login, and while the login
// page is still shown, the data module is asked for the five code tables and the three block
// lists; their replies (failed ones included) are counted and reported to the listener as
// progress records. The record that brings the last of the eight is finished (isFinished); then
// the member lists of every cached block are requested in the background. Every request is
// supervised by a 200 ms timer on the message thread: one left unanswered for more than 20
// seconds fails the pass (onFailed) while a listener is set, and is only unsubscribed when
// nobody listens.
//
// Each pass has a receiver of its own; starting a pass lets go of the previous one, so a late
// reply of an earlier pass counts for nothing. No thread waits or polls.
//
// Threads: start, the timer and listener registration on the message thread; replies on the
// data module's response thread. The listener gets onProgress on the message thread (the first
// record) or the data module's thread (the others), onFailed on the message thread; it is never
// called once clearListener has returned.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>

#include "QvData2/detachable_receiver.h"
#include "QvData2/records.h"
#include "QvData2/subscription.h"

// The data module's receiver of one loading pass; it passes each reply on while attached.
class PreMarket_Recv : public DetachableReceiver {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onReceive(const PreMarket_Recv& from, int requestId, unsigned short kind, const char* data,
                               int bytes) = 0;
    };

    explicit PreMarket_Recv(Listener& listener) : listener(listener) {}

    // The data module's thread.
    void recv(int requestId, unsigned short kind, int param, const char* data, int bytes) override;

private:
    Listener& listener;
};

class PreMarket_Data : public PreMarket_Recv::Listener, private juce::Timer {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onProgress(const ProgressInfo* info) = 0;
        virtual void onFailed() {}
    };

    // Where the requests go; dataModule() sends them to the data module.
    struct Requests {
        using Receiver = std::weak_ptr<Quote_recv_callback>;
        // Sends the code-table (block-list) requests; the number sent.
        std::function<int(const Receiver&)> codeTables;
        std::function<int(const Receiver&)> blockLists;
        // Unsubscribes the receiver from the code-table and block-list requests.
        std::function<void(const Receiver&)> releaseBasics;
        // The paths of the cached blocks of the types 1, 2 and 3.
        std::function<std::vector<std::string>()> blockPaths;
        // Requests a block's member list; its request id.
        std::function<int(const std::string& blockPath, const Receiver&)> blockMembers;
        std::function<void(int requestId, const Receiver&)> unsubscribe;

        static Requests dataModule();
    };
    // Seconds since 1970.
    using Clock = std::function<std::int64_t()>;

    static constexpr int timerPeriodMs = 200;
    static constexpr std::int64_t timeoutSeconds = 20;

    JUCE_DECLARE_SINGLETON(PreMarket_Data, false)

    // What the next loader made by getInstance uses (tests and tools; the program keeps the
    // data module and the wall clock).
    static void useRequests(Requests requests, Clock clock);

    // The data module and the wall clock, or what useRequests gave.
    PreMarket_Data();
    PreMarket_Data(Requests requests, Clock clock);
    // Stops the timer and lets go of the pass; no reply reaches the loader afterwards.
    ~PreMarket_Data() override;

    void setListener(Listener* listener);
    // Clears the listener when it is the one given; waits for a call to it under way.
    void clearListener(Listener* listener);

    // Starts a pass (also to retry one that failed); a pass under way is dropped.
    void start();
    // The timer runs: requests are supervised.
    bool isLoading() const { return isTimerRunning(); }

    // The supervision tick (the timer's callback).
    void timerCallback() override;

    void onReceive(const PreMarket_Recv& from, int requestId, unsigned short kind, const char* data,
                   int bytes) override;

private:
    struct RequestEntry {
        Subscription subscription;
        std::int64_t sentAt = 0;
        bool done = false;
    };

    bool basicsComplete() const;
    void requestBlockMembers(const std::shared_ptr<PreMarket_Recv>& receiver);
    void releasePass();
    void report(const ProgressInfo& info);
    void reportFailure();

    const Requests requests;
    const Clock clock;
    // Makes the member requests' handles, which end them through requests.unsubscribe.
    const Unsubscriber ends{requests.unsubscribe};

    // Guards the pass: its receiver, counts and request table.
    mutable std::mutex tableLock;
    std::shared_ptr<PreMarket_Recv> receiver;
    std::int64_t passStartedAt = 0;
    int codeTablesExpected = -1;
    int blockListsExpected = -1;
    int codeTablesReceived = 0;
    int blockListsReceived = 0;
    bool basicsReleased = false;
    bool membersRequested = false;
    std::map<int, RequestEntry> memberRequests;
    // Member replies that came before their request was entered.
    std::set<int> answeredEarly;

    std::mutex listenerLock;
    Listener* listener = nullptr;

    JUCE_DECLARE_NON_COPYABLE(PreMarket_Data)
};

// The login page's adapter of the loading: registers with the loader while it exists and
// passes progress and failure on to its own listener.
class LoginData : public PreMarket_Data::Listener {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onProgress(const ProgressInfo* info) {}
        virtual void onFailed() {}
    };

    // The process's loader.
    LoginData();
    explicit LoginData(PreMarket_Data& loader);
    ~LoginData() override;

    // Null detaches; once it returns the old listener is not called again.
    void setListener(Listener* listener);
    void start() { loader.start(); }

    void onProgress(const ProgressInfo* info) override;
    void onFailed() override;

private:
    PreMarket_Data& loader;
    std::mutex mutex;
    Listener* listener = nullptr;
};
