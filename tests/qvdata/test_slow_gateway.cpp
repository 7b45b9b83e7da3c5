// The module through its exports against the gateway stand-in behind a link of its own pace: a
// slow link whose frames take longer to come than the silence limit keeps its connection and the
// login; a gateway that trickles a frame a byte at a time loses it.
#include <gtest/gtest.h>

#include "cache_fixture.h"
#include "QvData2/Qvdata.h"
#include "paced_relay.h"
#include "request/DZHYUNRequest.h"
#include "test_request_support.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>

namespace {

using namespace std::chrono_literals;
using qvtest::eventually;
using qvtest::RecordingReceiver;
using qvtest::StatusRecorder;

class SlowGateway : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
        qvdata::GatewaySettings settings = gateway_.settings();
        settings.port = link_.port();
        qvdata::DZHYUNRequest::instance().useGateway(settings);
        Qvdata_init(0);
        Qvdata_regConnStatusCallback(status_);
    }
    void TearDown() override {
        Qvdata_fini();
        std::filesystem::current_path(previous_);
    }

    bool reported(unsigned short status) const {
        const auto statuses = status_->statuses();
        return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
    }
    std::string stock() const { return gateway_.market().codes("SH", qvmarket::kTypeStock).at(0); }

    qvtest::TempDir dir_{"qv-slow-gateway"};
    std::filesystem::path previous_;
    qvtest::LocalGateway gateway_;
    qvtest::PacedRelay link_{static_cast<std::uint16_t>(gateway_.port())};
    std::shared_ptr<StatusRecorder> status_ = std::make_shared<StatusRecorder>();
};

// Over 128 kbit/s (16 KB a second) the login's code table, some 140 KB, takes longer to come than
// the silence limit, its pongs behind it: the connection is kept all through and every request of
// the login (the code tables and the block lists) is answered, the cache filled.
TEST_F(SlowGateway, TheLoginOverA128KbitLinkKeepsItsConnection) {
    link_.pace(1024, 62500us);
    auto progress = std::make_shared<RecordingReceiver>();
    int qids[100] = {};
    ASSERT_EQ(Qvdata_initCommodityInfo(qids, progress), 5);
    ASSERT_EQ(Qvdata_initBlockInfo(qids, progress), 3);
    const std::set<int> asked(qids, qids + 8);
    const auto answered = [&] {
        std::set<int> ids;
        for (const auto& d : progress->deliveries())
            if (!d.null) ids.insert(d.qid);
        return ids;
    };
    ASSERT_TRUE(eventually([&] { return answered() == asked || reported(Quote_conn_callback::Closed); }));
    EXPECT_FALSE(reported(Quote_conn_callback::Closed)) << "the slow link was taken for a dead one";
    EXPECT_EQ(answered(), asked);
    for (const auto& d : progress->deliveries()) EXPECT_FALSE(d.null) << "request " << d.qid << " failed";
    ObjInfo info{};
    EXPECT_EQ(Qvdata_GetGoodsinfo(&info, stock(), 0), 1);
    Qvdata_freeInitRequest(progress);
}

// A gateway trickling a frame a byte every two seconds, its replies and pongs held behind it, keeps
// no link alive: the connection is ended as lost within the silence limit and a ping's turn or two,
// and opened again.
TEST_F(SlowGateway, AFrameTrickledAByteEveryTwoSecondsLosesTheConnection) {
    auto receiver = std::make_shared<RecordingReceiver>();
    Qvdata_subscribeDynaWithOrder(stock(), "", false, receiver);
    ASSERT_TRUE(eventually([&] { return !receiver->deliveries().empty(); }));
    gateway_.trickle(2000);
    const auto trickling = std::chrono::steady_clock::now();
    ASSERT_TRUE(eventually([&] { return reported(Quote_conn_callback::Closed); }));
    const qvdata::ws_endpoint_options defaults;
    EXPECT_LE(std::chrono::steady_clock::now() - trickling, defaults.silence_limit + 3 * defaults.ping_interval);
    EXPECT_TRUE(eventually([&] {
        const auto statuses = status_->statuses();
        const auto lost = std::find(statuses.begin(), statuses.end(), Quote_conn_callback::Closed);
        return std::find(lost, statuses.end(), Quote_conn_callback::Open) != statuses.end();
    })) << "reported: " << ::testing::PrintToString(status_->statuses());
}

}  // namespace
