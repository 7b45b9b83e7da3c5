// Page-wide requests reach every content component of the page once, on the message thread,
// also when the event behind them is reported on another thread.
#include <thread>

#include "frame/components/text_command.h"
#include "layout_test_support.h"

namespace {

const char* const threeLeaves = R"({"RESIZEBAR": 0, "WIDTHPERCENT": 0.5,
    "FIRSTCOMPONENT": {"CONTENTNAME": "MinuteView"},
    "SECONDCOMPONENT": {"RESIZEBAR": 1, "HIGHTPERCENT": 0.5,
        "FIRSTCOMPONENT": {"CONTENTNAME": "CommodityTitle"},
        "SECONDCOMPONENT": {"CONTENTNAME": "SingleStockInfo"}}})";

const char* const leaves[] = {"MinuteView", "CommodityTitle", "SingleStockInfo"};

// Stands for the main content component: the data module reports a reopened connection and
// reloaded watch lists on its own threads; it crosses to the message thread once and fans the
// notification out over its page there.
class PageOwner : public WithTextCommands<juce::Component> {
public:
    enum Command { reconnected = 1, dataReloaded = 2 };

    explicit PageOwner(BaseContent& shownPage) : page(shownPage) {}

    using WithTextCommands::handleCommandMessage;
    void handleCommandMessage(int commandId, const juce::String&) override {
        if (commandId == reconnected)
            page.tellConnectionReopened();
        else if (commandId == dataReloaded)
            page.notifyDataReloaded();
    }

private:
    BaseContent& page;
};

}  // namespace

TEST_F(LayoutTest, PageWideRequestsReachEveryLeafOnce) {
    build(threeLeaves);
    root->refreshAll();
    root->tellConnectionReopened();
    root->notifyDataReloaded();
    EXPECT_TRUE(root->previewFormula(nullptr));
    for (const auto* name : leaves) {
        EXPECT_EQ(stub(name)->refreshed, 1) << name;
        EXPECT_EQ(stub(name)->resubscribed, 1) << name;
        EXPECT_EQ(stub(name)->reloaded, 1) << name;
    }
}

TEST_F(LayoutTest, AReconnectFromAWorkerReachesLeavesOnTheMessageThread) {
    build(threeLeaves);
    PageOwner owner(*root);
    std::thread keeper([&owner] {
        owner.postCommandMessage(PageOwner::reconnected, {});
        owner.postCommandMessage(PageOwner::dataReloaded, {});
    });
    keeper.join();
    for (const auto* name : leaves)
        EXPECT_EQ(stub(name)->resubscribed, 0) << "nothing touches a component on the worker: " << name;

    deliverPostedMessages();
    for (const auto* name : leaves) {
        EXPECT_EQ(stub(name)->resubscribed, 1) << name;
        EXPECT_EQ(stub(name)->reloaded, 1) << name;
        EXPECT_FALSE(stub(name)->calledOffMessageThread) << name;
    }
}
