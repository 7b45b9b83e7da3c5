// The lite quotation panel: what its layout shows, the store's changes and a rename followed, the
// recently viewed list followed, the arrow keys, the linked security, a reopened connection, and
// its rows' number format and layout.
#include <gtest/gtest.h>

#include <climits>

#include "frame/components/calls_message.h"
#include "frame/components/component_messages.h"
#include "look/skin/colour_ids.h"
#include "look/skin/look_and_feel_base.h"
#include "quote_fixture.h"
#include "quotes/lite/lite_quotation_component.h"
#include "test_support/content_doubles.h"

namespace {

using namespace quote_doubles;

juce::var parse(const juce::String& json) { return juce::JSON::parse(json); }

// The seeded store, the recent list and the feed belong to the fixture, while the panels are
// locals of the tests. A panel is therefore gone before the objects it was built on.
class LitePanel : public WatchListFixture {
protected:
    void SetUp() override {
        WatchListFixture::SetUp();
        fillGroup("__default", {"SH600000", "SH600001", "SH600002"});
        fillGroup(utf8("长线"), {"SZ000001", "SZ000002"});
        // Added last, SH600000 heads the recent list: the tests expect "SH600000 SZ300750", the
        // newest first. It also stands in the default group, so the two lists share a code but
        // differ in length and order.
        recent->addRecord(know("SZ300750", "宁德时代"));
        recent->addRecord(codeTable["SH600000"]);
    }
    // Gives the panel its size and visibility before the layout's properties, then runs the posted
    // messages, so that a test sees the settled state. The caller owns the panel, and the geometry
    // checks count on its 320 by 500.
    std::unique_ptr<CLiteQuotationComponent> makePanel(const juce::String& properties) {
        auto panel = std::make_unique<CLiteQuotationComponent>("LiteQuotationComponent", feed);
        panel->setBounds(0, 0, 320, 500);
        panel->setVisible(true);
        panel->applyProperties(parse(properties));
        deliverPostedMessages();
        return panel;
    }
    // Reads the codes from the model behind the list, not from painted text, in the model's row
    // order. An empty list gives an empty string.
    static juce::String rowsOf(CLiteQuotationComponent& panel) {
        std::vector<ObjInfo> rows;
        panel.getSourceItem().getRows(rows);
        juce::StringArray codes;
        for (const auto& row : rows)
            codes.add(codeOf(row));
        return codes.joinIntoString(" ");
    }

    RecordingFeed feed;
    // Catches the linkage messages the panel sends to the main component; the arrow key test reads
    // them back.
    RecordingComponent main{"MAINCOMPONENT"};
};

// The inside of a JSON object without its braces, which withTabs adds. Tab 0 is the watch list and
// tab 1 the recently viewed list.
const char* const tabs = R"("CombineName": ["自选股", "最近浏览"], "TabbarWithMenuPos": 2)";

// The comma goes in only when something follows, since a trailing one would not be valid JSON: ""
// gives just the tabs between braces.
juce::String withTabs(const char* more) { return "{" + juce::String(tabs) + (*more != 0 ? ", " : "") + more + "}"; }

TEST_F(LitePanel, TheLayoutChoosesTheList) {
    // The name 自选股 becomes the key "__default", while another group's name is its own key. With
    // typeLinkage 0 the recent tab opens and the key stays at the default; with no typeLinkage the
    // first tab stands there without rows, though its key is already set.
    const struct {
        const char* more;
        const char* rows;
        int tabIndex;
        const char* group;
    } cases[] = {
        {R"("typeLinkage": 1, "SourceLinkage": "长线")", "SZ000001 SZ000002", 0, "长线"},
        {R"("typeLinkage": 1, "SourceLinkage": "自选股")", "SH600000 SH600001 SH600002", 0, "__default"},
        {R"("typeLinkage": 0)", "SH600000 SZ300750", 1, "__default"},
        {"", "", 0, "__default"},
    };
    for (const auto& c : cases) {
        auto panel = makePanel(withTabs(c.more));
        EXPECT_EQ(rowsOf(*panel), c.rows) << c.more;
        EXPECT_EQ(panel->getTabIndex(), c.tabIndex) << c.more;
        EXPECT_EQ(panel->getGroupKey(), utf8(c.group)) << c.more;
        // The bar takes the lowest 26 pixels, y 474 to 500, and the list ends at 473, which leaves
        // one pixel between them.
        EXPECT_EQ(panel->getListTabBar().getBounds(), juce::Rectangle<int>(0, 500 - 26, 320, 26)) << c.more;
        EXPECT_EQ(panel->getListBox().getBottom(), 500 - 26 - 1) << c.more;
    }
    auto panel = makePanel(withTabs(R"("typeLinkage": 1, "SourceLinkage": "长线")"));
    auto* first = dynamic_cast<juce::Button*>(panel->getListTabBar().getTab(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getButtonText(), utf8("长线")) << "the watch-list tab shows the group";

    // Without typeLinkage the panel starts empty. The rows are read straight after the call, so
    // the group has to be loaded within connectionReopened itself, not by a message posted for
    // later.
    auto idle = makePanel(withTabs(""));
    idle->connectionReopened();
    EXPECT_EQ(rowsOf(*idle), "SH600000 SH600001 SH600002") << "the reopened connection loads the default group";
}

TEST_F(LitePanel, TheTabBarStandsWhereItsMenusOpenAwayFromTheList) {
    const struct {
        const char* properties;
        juce::Rectangle<int> bar;
        juce::Rectangle<int> list;
    } cases[] = {
        {R"({"CombineName": ["自选股", "最近浏览"], "TabbarWithMenuPos": 2})", {0, 474, 320, 26}, {0, 0, 320, 473}},
        {R"({"CombineName": ["自选股", "最近浏览"], "TabbarWithMenuPos": 1})", {0, 0, 320, 26}, {0, 27, 320, 473}},
    };
    // Position 2 puts the bar at the bottom and 1 at the top. Either way the list gets 500 - 26 -
    // 1 = 473 pixels; under a top bar it begins at 27.
    for (const auto& c : cases) {
        auto panel = makePanel(c.properties);
        EXPECT_TRUE(panel->getListTabBar().isVisible()) << c.properties;
        EXPECT_EQ(panel->getListTabBar().getBounds(), c.bar) << c.properties;
        EXPECT_EQ(panel->getListBox().getBounds(), c.list) << c.properties;
    }
}

TEST_F(LitePanel, FollowsTheStoreAndARenameOfItsGroup) {
    auto panel = makePanel(withTabs(R"("typeLinkage": 1, "SourceLinkage": "长线")"));
    // fillGroup adds to what the group holds, so the two seeded codes stay in front. No messages
    // are delivered before the check: the panel has to follow the store within the change itself.
    fillGroup(utf8("长线"), {"SZ000003"});
    EXPECT_EQ(rowsOf(*panel), "SZ000001 SZ000002 SZ000003");

    ASSERT_EQ(store->renameGroup(utf8("长线"), utf8("稳健")), WatchListStore::done);
    EXPECT_EQ(panel->getGroupKey(), utf8("稳健"));
    EXPECT_EQ(dynamic_cast<juce::Button*>(panel->getListTabBar().getTab(0))->getButtonText(), utf8("稳健"));
    fillGroup(utf8("稳健"), {"SZ000004"});
    EXPECT_EQ(rowsOf(*panel), "SZ000001 SZ000002 SZ000003 SZ000004") << "the renamed group is still followed";

    // Going to the recent list and back makes the panel load its group again, which works only if
    // it kept the new name as its key.
    panel->switchLists(1);
    panel->switchLists(0);
    EXPECT_EQ(rowsOf(*panel), "SZ000001 SZ000002 SZ000003 SZ000004") << "and shown again after a switch";
    panel->addClicked(&panel->getAddStrip());
    EXPECT_EQ(addStockDialogs, juce::StringArray(utf8("稳健"))) << "the add strip fills the renamed group";
    EXPECT_FALSE(store->hasGroup(utf8("长线")));

    // The panel is showing the group at this moment, so key, rows and tab text must all change to
    // the default group together.
    store->removeGroup(utf8("稳健"));
    EXPECT_EQ(panel->getGroupKey(), "__default");
    EXPECT_EQ(rowsOf(*panel), "SH600000 SH600001 SH600002") << "a removed group falls back to 自选股";
    EXPECT_EQ(dynamic_cast<juce::Button*>(panel->getListTabBar().getTab(0))->getButtonText(), utf8("自选股"));
}

TEST_F(LitePanel, AnEmptyGroupShowsTheAddStripUntilASecurityComes) {
    store->addGroup(utf8("空组"));
    auto panel = makePanel(withTabs(R"("typeLinkage": 1, "SourceLinkage": "空组")"));
    deliverPostedMessages();
    EXPECT_TRUE(panel->getAddStrip().isVisible());
    EXPECT_EQ(panel->getAddStrip().getBounds().getCentre(), panel->getListBox().getBounds().getCentre());
    fillGroup(utf8("空组"), {"SH600005"});
    deliverPostedMessages();
    const std::vector<Dyna> quote{quote_doubles::quote("SH600005", "N600005", 10.5, 10.0)};
    // The reply goes straight to the model as raw bytes, one Dyna long, under the id of the feed's
    // latest request, so that it answers what the panel asked last.
    panel->getSourceItem().getModel().onQuoteData(feed.lastId(), RequestKind::DynaQuote, 0, reinterpret_cast<const char*>(quote.data()),
                                                  static_cast<int>(sizeof(Dyna)));
    deliverPostedMessages();
    EXPECT_FALSE(panel->getAddStrip().isVisible()) << "the next refresh with rows hides it";
}

TEST_F(LitePanel, TheRecentListFollowsEveryAdditionBesideTheRecentPage) {
    class RecentPageStandIn : public RecentBrowseList::Listener {
    public:
        void onRecentBrowseChanged() override { ++told; }
        int told = 0;
    } page;
    // Registered before the panel, so a panel that replaced the listener instead of joining it
    // would leave this count at 0.
    recent->addListener(&page);
    auto panel = makePanel(withTabs(R"("typeLinkage": 2)"));
    recent->addRecord(know("SH601318", "中国平安"));
    EXPECT_EQ(rowsOf(*panel), "SH601318 SH600000 SZ300750");
    EXPECT_EQ(page.told, 1) << "the page registered first still hears";
    // With the panel destroyed, the next addition must still reach the page and bring its count to
    // 2.
    panel.reset();
    recent->addRecord(know("SH601319", "中国人保"));
    EXPECT_EQ(page.told, 2) << "the panel going does not silence the page";
    // The list outlives this local listener and must not keep a pointer to it after the test.
    recent->removeListener(&page);
}

TEST_F(LitePanel, ArrowKeysStepAndLinkWithoutWrapping) {
    auto panel = makePanel(withTabs(R"("typeLinkage": 1, "SourceLinkage": "自选股")"));
    panel->handleMessage(CallsMessage(component_messages::codeText("LiteQuotationComponent", "")));
    ASSERT_EQ(panel->getListBox().getSelectedRow(), 0) << "no linked security: row 0";
    // Drops what the selection above may have sent, so that the summary below holds the linkages
    // of the four key presses alone.
    main.received.clear();

    // Up at row 0 stays at 0 and the last down stays at row 2, the end of three rows; a wrapping
    // list would give 2 and 0 there.
    const struct {
        int key;
        int row;
    } steps[] = {{juce::KeyPress::upKey, 0}, {juce::KeyPress::downKey, 1}, {juce::KeyPress::downKey, 2},
                 {juce::KeyPress::downKey, 2}};
    for (const auto& step : steps) {
        EXPECT_TRUE(panel->keyPressed(juce::KeyPress(step.key)));
        EXPECT_EQ(panel->getCurrentRow(), step.row);
    }
    deliverPostedMessages();
    EXPECT_EQ(main.summary(), (std::vector<juce::String>{"200::SH600000", "200::SH600001", "200::SH600002",
                                                         "200::SH600002"}))
        << "every step is a linkage, also at the ends";

    // The last step left the panel at row 2, and this moves the list box alone to row 0. The key
    // is then refused until a code message brings the two rows together again, at row 1 below.
    panel->getListBox().selectRow(0);
    EXPECT_FALSE(panel->keyPressed(juce::KeyPress(juce::KeyPress::downKey)))
        << "not taken while the selection differs from the panel's row";

    panel->handleMessage(CallsMessage(component_messages::codeText("LiteQuotationComponent", "SH600001")));
    EXPECT_EQ(panel->getCurrentRow(), 1);
    EXPECT_EQ(panel->getListBox().getSelectedRow(), 1);
    panel->handleMessage(CallsMessage(component_messages::codeText("LiteQuotationComponent", "SZ399001")));
    EXPECT_EQ(panel->getCurrentRow(), 1) << "a code not listed changes nothing";
}

TEST_F(LitePanel, AReopenedConnectionSubscribesTheRowsAgainOnTheMessageThread) {
    auto panel = makePanel(withTabs(R"("typeLinkage": 1, "SourceLinkage": "长线")"));
    const auto before = feed.subscriptions().size();
    // Taken before the reopening, so that the last check looks at what happens from here on and
    // not at the panel's first subscription.
    const auto reconnected = feed.mark();
    panel->connectionReopened();
    ASSERT_GT(feed.subscriptions().size(), before);
    EXPECT_EQ(feed.subscriptions().back().what, "SZ000001,SZ000002");
    EXPECT_TRUE(feed.subscriptionsSentSince(reconnected).empty()) << "asked while the module still holds them";
}

TEST_F(LitePanel, ANarrowRowEndsAfterThePriceWithoutSeparator) {
    // An extreme number of decimals goes into the code table before the panel is built, so the
    // painting below has to get through it at both widths.
    codeTable["SH600000"].Decimal = INT_MAX;
    auto panel = makePanel(withTabs(R"("typeLinkage": 1, "SourceLinkage": "自选股")"));
    auto& item = panel->getSourceItem();
    const std::vector<Dyna> quotes{quote("SH600000", "N600000", 9.5, 10.0)};
    item.getModel().onQuoteData(feed.lastId(), RequestKind::DynaQuote, 0, reinterpret_cast<const char*>(quotes.data()), sizeof(Dyna));
    // The narrow width is 16 + 62 + 16 + 80 - 1 = 173, one pixel short of the full sum.
    const struct {
        int width;
        bool separated;
    } widths[] = {{320, true}, {16 + 62 + 16 + 80 - 1, false}};
    for (const auto& w : widths) {
        // The image starts fully transparent, so a pixel with any alpha in the middle of the
        // bottom line means that the separator was painted.
        juce::Image image(juce::Image::ARGB, w.width, CLiteQuotationComponent::rowHeight, true);
        juce::Graphics g(image);
        item.paintListBoxItem(0, g, w.width, CLiteQuotationComponent::rowHeight, false);
        EXPECT_EQ(image.getPixelAt(w.width / 2, CLiteQuotationComponent::rowHeight - 1).getAlpha() > 0, w.separated)
            << w.width;
    }
}

}  // namespace
