/*
 * Loads start-up data in passes and reports progress to one listener. start asks for the code
 * tables and block lists with a new receiver, and onReceive counts the replies that come through
 * it. The timer moves the pass on: when these basics are complete it releases them and asks for
 * the members of the blocks, and when those are answered or late it ends the pass. tableLock
 * guards the state of the pass, listenerLock the listener, and tableLock is not held while a
 * function of requests is called. LoginData passes the loader's reports on to a page's own
 * listener under its own lock.
 */
#include "account/premarket/premarket_data.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "QvData2/Qvdata.h"

JUCE_IMPLEMENT_SINGLETON(PreMarket_Data)

namespace {

// Room the data module copies its loading request ids into.
constexpr int kRequestIdRoom = 100;

// The field needs no terminator: a 4-byte field filled with "ABCD" gives four characters, and "AB"
// followed by a zero gives two.
std::string fixedText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

struct NextLoader {
    PreMarket_Data::Requests requests = PreMarket_Data::Requests::dataModule();
    PreMarket_Data::Clock clock = [] { return std::int64_t(std::time(nullptr)); };
};

// Holds what the default constructor copies, so useRequests affects only a loader created after
// it, not an existing one.
NextLoader& nextLoader() {
    static NextLoader next;
    return next;
}

}  // namespace

// ---- receiver -------------------------------------------------------------------------------

void PreMarket_Recv::recv(int requestId, unsigned short kind, int, const char* data, int bytes) {
    whileAttached([&] { listener.onReceive(*this, requestId, kind, data, bytes); });
}

// ---- data module ----------------------------------------------------------------------------

PreMarket_Data::Requests PreMarket_Data::Requests::dataModule() {
    Requests r;
    r.codeTables = [](const Receiver& receiver) {
        // The ids written here are dropped; only the returned count is used, and the release goes
        // by receiver.
        int ids[kRequestIdRoom] = {};
        return Qvdata_initCommodityInfo(ids, receiver);
    };
    r.blockLists = [](const Receiver& receiver) {
        int ids[kRequestIdRoom] = {};
        return Qvdata_initBlockInfo(ids, receiver);
    };
    r.releaseBasics = [](const Receiver& receiver) { Qvdata_freeInitRequest(receiver); };
    r.blockPaths = [] {
        std::vector<std::string> paths;
        for (short type = 1; type <= 3; ++type) {
            const int count = Qvdata_GetBlockInfoCountWithType(type);
            if (count <= 0)
                continue;
            std::vector<BlockInfo> blocks(static_cast<size_t>(count));
            int written = 0;
            Qvdata_GetBlockInfoWithType(type, blocks.data(), &written, count);
            // The smaller of the two numbers keeps the loop inside the vector, whose size came
            // from the earlier count.
            for (int i = 0; i < std::min(written, count); ++i)
                paths.push_back(fixedText(blocks[static_cast<size_t>(i)].BlockPath, sizeof(BlockInfo::BlockPath)));
        }
        return paths;
    };
    r.blockMembers = [](const std::string& path, const Receiver& receiver) {
        return Qvdata_initStocksWithBlock(path, receiver);
    };
    r.unsubscribe = [](int requestId, const Receiver& receiver) { Qvdata_unsubscribe(requestId, receiver); };
    return r;
}

// ---- loader ---------------------------------------------------------------------------------

void PreMarket_Data::useRequests(Requests requestsToUse, Clock clockToUse) {
    nextLoader() = {std::move(requestsToUse), std::move(clockToUse)};
}

PreMarket_Data::PreMarket_Data() : PreMarket_Data(nextLoader().requests, nextLoader().clock) {}

PreMarket_Data::PreMarket_Data(Requests requestsToUse, Clock clockToUse)
    : requests(std::move(requestsToUse)), clock(std::move(clockToUse)) {}

PreMarket_Data::~PreMarket_Data() {
    stopTimer();
    releasePass();
    clearSingletonInstance();
}

void PreMarket_Data::setListener(Listener* newListener) {
    std::lock_guard<std::mutex> lock(listenerLock);
    listener = newListener;
}

void PreMarket_Data::clearListener(Listener* oldListener) {
    std::lock_guard<std::mutex> lock(listenerLock);
    // Clears only its own registration. If a new listener has registered before the old one goes,
    // the new one stays.
    if (listener == oldListener)
        listener = nullptr;
}

// Call with tableLock held. An expected count of -1 means not yet known, so nothing is complete
// until start has stored both. With 3 and 2 expected, 3 and 2 replies complete the basics; with 0
// and 0 they are complete at once.
bool PreMarket_Data::basicsComplete() const {
    return codeTablesExpected >= 0 && blockListsExpected >= 0 && codeTablesReceived >= codeTablesExpected &&
           blockListsReceived >= blockListsExpected;
}

void PreMarket_Data::report(const ProgressInfo& info) {
    // The lock is held during the call, so clearListener returns only after a running report has
    // ended. A listener must therefore not call setListener, clearListener or start from its
    // callback: they take this lock again.
    std::lock_guard<std::mutex> lock(listenerLock);
    if (listener != nullptr)
        listener->onProgress(&info);
}

void PreMarket_Data::reportFailure() {
    std::lock_guard<std::mutex> lock(listenerLock);
    if (listener != nullptr)
        listener->onFailed();
}

// Takes the pass out of the shared state under the lock and ends it outside. Setting
// basicsReleased in the same step keeps the basics from being released twice, here and by the
// timer.
void PreMarket_Data::releasePass() {
    std::shared_ptr<PreMarket_Recv> old;
    std::vector<Subscription> members;
    bool basicsOpen = false;
    {
        std::lock_guard<std::mutex> lock(tableLock);
        old = std::move(receiver);
        receiver.reset();
        for (auto& entry : memberRequests)
            members.push_back(std::move(entry.second.subscription));
        memberRequests.clear();
        basicsOpen = !basicsReleased;
        basicsReleased = true;
    }
    if (old == nullptr)
        return;
    old->detach();
    if (basicsOpen)
        requests.releaseBasics(old);
    members.clear();
}

void PreMarket_Data::start() {
    stopTimer();
    releasePass();
    auto pass = std::make_shared<PreMarket_Recv>(*this);
    {
        std::lock_guard<std::mutex> lock(tableLock);
        // The receiver must be current before the requests go out, or onReceive would drop their
        // early replies as foreign.
        receiver = pass;
        passStartedAt = clock();
        codeTablesExpected = blockListsExpected = -1;
        codeTablesReceived = blockListsReceived = 0;
        basicsReleased = membersRequested = false;
        memberRequests.clear();
        answeredEarly.clear();
    }
    // Replies may come before the counts are known; they are counted all the same.
    const int codeTables = requests.codeTables(pass);
    const int blockLists = requests.blockLists(pass);
    ProgressInfo first{};
    first.isFirst = 1;
    first.requestCount = codeTables + blockLists;
    {
        std::lock_guard<std::mutex> lock(tableLock);
        codeTablesExpected = codeTables;
        blockListsExpected = blockLists;
        // If all replies came before the counts were stored, none of them could report the end, so
        // this first report has to.
        first.isFinished = basicsComplete() ? 1 : 0;
    }
    startTimer(timerPeriodMs);
    report(first);
}

void PreMarket_Data::onReceive(const PreMarket_Recv& from, int requestId, unsigned short kind, const char* data,
                               int bytes) {
    ProgressInfo info{};
    // A short reply leaves the remaining fields zero, and a long one is cut to the size of the
    // structure.
    if (data != nullptr && bytes > 0)
        std::memcpy(&info, data, std::min<size_t>(static_cast<size_t>(bytes), sizeof(info)));
    info.isFirst = 0;
    info.requestCount = 0;
    {
        std::lock_guard<std::mutex> lock(tableLock);
        // A reply from an earlier pass is neither counted nor reported.
        if (&from != receiver.get())
            return;
        if (kind == RequestKind::CodeTable) {
            ++codeTablesReceived;
        } else if (kind == RequestKind::BlockList) {
            ++blockListsReceived;
        } else if (kind == RequestKind::BlockMembers) {
            // A members reply can overtake requestBlockMembers, which enters the id only after the
            // request returns. Such an id, say 7, waits in answeredEarly, and the entry made for 7
            // then starts as done.
            const auto entry = memberRequests.find(requestId);
            if (entry != memberRequests.end())
                entry->second.done = true;
            else
                answeredEarly.insert(requestId);
        }
        info.isFinished = basicsComplete() ? 1 : 0;
    }
    report(info);
}

void PreMarket_Data::requestBlockMembers(const std::shared_ptr<PreMarket_Recv>& pass) {
    for (const auto& path : requests.blockPaths()) {
        if (path.empty())
            continue;
        const int id = requests.blockMembers(path, pass);
        if (id == 0)
            continue;
        std::lock_guard<std::mutex> lock(tableLock);
        if (receiver != pass)
            return;
        auto& entry = memberRequests[id];
        entry.subscription = ends.hold(id, pass);
        entry.sentAt = clock();
        entry.done = answeredEarly.erase(id) > 0;
    }
}

void PreMarket_Data::timerCallback() {
    const std::int64_t now = clock();
    std::shared_ptr<PreMarket_Recv> pass;
    bool askMembers = false, releaseBasics = false, timedOut = false;
    std::vector<Subscription> handled;
    {
        std::lock_guard<std::mutex> lock(tableLock);
        pass = receiver;
        if (pass == nullptr) {
            stopTimer();
            return;
        }
        if (!basicsReleased) {
            if (basicsComplete()) {
                basicsReleased = releaseBasics = true;
                askMembers = !membersRequested;
                membersRequested = true;
            } else if (now - passStartedAt > timeoutSeconds) {
                basicsReleased = releaseBasics = timedOut = true;
                // Without the block lists there are no members to ask for.
                membersRequested = true;
            }
        }
        for (auto it = memberRequests.begin(); it != memberRequests.end();) {
            // Each members request has its own limit, counted from its sending, and must exceed
            // it: sent at 100 with a limit of 30, it still waits at 130 and is late at 131.
            const bool late = !it->second.done && now - it->second.sentAt > timeoutSeconds;
            timedOut = timedOut || late;
            if (it->second.done || late) {
                handled.push_back(std::move(it->second.subscription));
                it = memberRequests.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (releaseBasics)
        requests.releaseBasics(pass);
    // The subscriptions were moved out of the table so that they are destroyed here, after
    // tableLock is free.
    handled.clear();
    if (askMembers)
        requestBlockMembers(pass);

    bool listened = false;
    {
        std::lock_guard<std::mutex> lock(listenerLock);
        listened = listener != nullptr;
    }
    // With a listener one timeout ends the whole pass and is reported. Without one only the late
    // entries are dropped and the rest goes on.
    if (timedOut && listened) {
        stopTimer();
        releasePass();
        reportFailure();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(tableLock);
        // Checked again under the lock, since requestBlockMembers may just have added entries; a
        // later tick then ends the pass. With no blocks to ask for it ends in this tick.
        if (receiver != pass || !basicsReleased || !membersRequested || !memberRequests.empty())
            return;
        // Everything answered or given up: the pass is over.
        receiver.reset();
    }
    stopTimer();
    pass->detach();
}

// ---- the login page's adapter -----------------------------------------------------------------

LoginData::LoginData() : LoginData(*PreMarket_Data::getInstance()) {}

LoginData::LoginData(PreMarket_Data& loaderToUse) : loader(loaderToUse) { loader.setListener(this); }

// Unregistering first waits for a running report, so the loader no longer calls in when the mutex
// and the listener are destroyed. The loader must outlive this object.
LoginData::~LoginData() { loader.clearListener(this); }

void LoginData::setListener(Listener* newListener) {
    std::lock_guard<std::mutex> lock(mutex);
    listener = newListener;
}

void LoginData::onProgress(const ProgressInfo* info) {
    std::lock_guard<std::mutex> lock(mutex);
    if (listener != nullptr)
        listener->onProgress(info);
}

void LoginData::onFailed() {
    std::lock_guard<std::mutex> lock(mutex);
    if (listener != nullptr)
        listener->onFailed();
}
