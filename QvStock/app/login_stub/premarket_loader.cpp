/*
 * Runs one loading pass: start sends the requests and a timer compares the replies counted by the
 * pass's Receiver with the number sent. The counters are the only state shared with the response
 * thread, and the listener is called only from the timer callback. A pass ends either in finish,
 * which goes on to request block members, or in the time-out, which drops the receiver so that
 * start can be called again.
 */
#include "app/login_stub/premarket_loader.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "QvData2/Qvdata.h"

// Counts the replies of the code-table (kind 0) and block-list (kind 1) requests.
class PreMarketLoader::Receiver : public Quote_recv_callback {
public:
    // Runs on the response thread, hence the atomic counters. The contents are ignored, and other
    // kinds do not count.
    void recv(int, unsigned short kind, int, const char*, int) override {
        if (kind == 0)
            ++codeTables;
        else if (kind == 1)
            ++blockLists;
    }

    std::atomic<int> codeTables{0};
    std::atomic<int> blockLists{0};
};

namespace {

// Bounds the read by the field's size, so a field filled to its last byte, without a terminator,
// is still read correctly.
std::string fixedText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace

PreMarketLoader::Requests PreMarketLoader::dataModuleRequests() {
    Requests requests;
    // The data module copies every loading request id it has issued into the array (at most 100).
    requests.codeTables = [](const Requests::Receiver& receiver) {
        int ids[100] = {};
        return Qvdata_initCommodityInfo(ids, receiver);
    };
    requests.blockLists = [](const Requests::Receiver& receiver) {
        int ids[100] = {};
        return Qvdata_initBlockInfo(ids, receiver);
    };
    requests.release = [](const Requests::Receiver& receiver) { Qvdata_freeInitRequest(receiver); };
    requests.blockPaths = [] {
        std::vector<std::string> paths;
        for (short type = 1; type <= 3; ++type) {
            const int count = Qvdata_GetBlockInfoCountWithType(type);
            // Also keeps a negative count from becoming a huge vector size in the cast below.
            if (count <= 0)
                continue;
            std::vector<BlockInfo> blocks(static_cast<size_t>(count));
            int written = 0;
            Qvdata_GetBlockInfoWithType(type, blocks.data(), &written, count);
            // With room for 5 blocks and 3 written, only 3 paths are taken; a larger reported
            // number cannot run past the vector.
            for (int i = 0; i < std::min(written, count); ++i)
                paths.push_back(fixedText(blocks[static_cast<size_t>(i)].BlockPath, sizeof(BlockInfo::BlockPath)));
        }
        return paths;
    };
    requests.blockMembers = [](const std::string& path, const Requests::Receiver& receiver) {
        Qvdata_initStocksWithBlock(path, receiver);
    };
    return requests;
}

PreMarketLoader::PreMarketLoader(Listener& listenerToUse, Requests requestsToUse, int timeout)
    : listener(listenerToUse), requests(std::move(requestsToUse)), timeoutMs(timeout) {}

PreMarketLoader::~PreMarketLoader() {
    stopTimer();
    if (receiver != nullptr)
        requests.release(receiver);
}

void PreMarketLoader::start() {
    if (receiver != nullptr)
        requests.release(receiver);
    // A fresh receiver starts both counters at zero, and replies to the previous one cannot reach
    // them.
    receiver = std::make_shared<Receiver>();
    startedAt = juce::Time::getMillisecondCounter();
    startTimer(timerPeriodMs);
    codeTableCount = requests.codeTables(receiver);
    blockListCount = requests.blockLists(receiver);
}

void PreMarketLoader::timerCallback() {
    const int expected = codeTableCount + blockListCount;
    // Each kind is capped by its own count, so extra replies of one cannot stand in for the other.
    // With 5 and 3 expected, 4 code tables and 5 block lists make 4 + 3 = 7 of 8, not 9.
    const int received = std::min(receiver->codeTables.load(), codeTableCount) +
                         std::min(receiver->blockLists.load(), blockListCount);
    // Comes before the division, so a pass that sent nothing finishes here and never divides by
    // zero.
    if (received >= expected) {
        finish();
        return;
    }
    listener.loadingProgress(static_cast<double>(received) / expected);
    // Measured from the start of the pass; replies do not extend it. The unsigned difference stays
    // right when the millisecond counter wraps.
    if (juce::Time::getMillisecondCounter() - startedAt > static_cast<juce::uint32>(timeoutMs)) {
        stopTimer();
        requests.release(receiver);
        receiver.reset();
        listener.loadingFailed();
    }
}

void PreMarketLoader::finish() {
    // Stopped first, so isLoading is already false when the listener hears of the end.
    stopTimer();
    requests.release(receiver);
    listener.loadingProgress(1.0);
    requestBlockMembers();
    listener.loadingFinished();
}

void PreMarketLoader::requestBlockMembers() {
    // Requests hold only a weak pointer, so the member keeps this receiver alive after the
    // function returns.
    memberReceiver = std::make_shared<Receiver>();
    for (const auto& path : requests.blockPaths())
        if (!path.empty())
            requests.blockMembers(path, memberReceiver);
}
