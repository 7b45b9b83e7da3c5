// The live K-line tests run in a laid-out run folder (the current directory) whose settings
// point at a local gateway stand-in replaying one trading day (tests/kline/live/run_live.sh
// starts it and names the day in KLINE_LIVE_REPLAY_DATE). This session starts the data module,
// waits for its code table, and gives the simulated market the gateway answers from, to check
// the bars against.
#pragma once

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include "Market.h"
#include "QvData2/Qvdata.h"
#include "kline/model/k_data.h"
#include "support/message_loop.h"

namespace kline_live {

// The gateway's market (the stand-in's default seed) and the day it replays.
inline const qvmarket::Market& market() {
    static const qvmarket::Market m(20240101);
    return m;
}

inline int replayDate() {
    const char* text = std::getenv("KLINE_LIVE_REPLAY_DATE");
    return text != nullptr ? std::atoi(text) : 0;
}

using kline_test::runMessagesUntil;

class NoReplies : public Quote_recv_callback {
public:
    void recv(int, unsigned short, int, const char*, int) override {}
};

class LiveSession : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_NE(replayDate(), 0) << "KLINE_LIVE_REPLAY_DATE names no day";
        session = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        Qvdata_init(0);
        int ids[100] = {};
        Qvdata_initCommodityInfo(ids, codeTableReceiver);
        ASSERT_TRUE(runMessagesUntil([] {
            ObjInfo info{};
            return Qvdata_GetGoodsinfo(&info, "SH600000", 0) == 1;
        })) << "the code table did not come";
    }
    void TearDown() override {
        Qvdata_freeInitRequest(codeTableReceiver);
        Qvdata_fini();
        session.reset();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> session;
    std::shared_ptr<NoReplies> codeTableReceiver = std::make_shared<NoReplies>();
};

// Subscribes the model's count and scrolls left until the oldest bar is loaded; false when a
// step does not come in time.
inline bool pageBackToTheOldestBar(CK_Data& model, int count) {
    int lastChange = 0;
    boost::signals2::scoped_connection watch = model.changeSignal.connect([&](int code) { lastChange = code; });
    model.subscribe(count);
    if (!runMessagesUntil([&] { return model.getSize() > 0; }))
        return false;
    for (int page = 0; page < 200; ++page) {
        if (model.hasNoMoreHistory() && model.getBeginIndex() == 0)
            return true;
        lastChange = 0;
        if (model.scroll(true, 3000))
            continue;
        if (!runMessagesUntil([&] { return lastChange == kline::scrolledAfterPage || model.hasNoMoreHistory(); }))
            return false;
    }
    return false;
}

}  // namespace kline_live
