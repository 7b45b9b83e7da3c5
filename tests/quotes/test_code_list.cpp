// The add-securities dialog's list: searching (securities and blocks only), the hint, the clear
// button, and toggling a hit in the group.
#include <gtest/gtest.h>

#include "quote_fixture.h"
#include "quotes/model/quote_data.h"
#include "quotes/search/code_list.h"
#include "quotes/search/spirit_search.h"

namespace {

using namespace quote_doubles;

class AddStockList : public WatchListFixture {
protected:
    void SetUp() override {
        WatchListFixture::SetUp();
        index.entries = {entry("SH600000", "浦发银行", 1), entry("SH600004", "白云机场", 1), entry("B$1001", "银行", 9900)};
        spirit_search::setSearcher(std::ref(index));
        fillGroup(utf8("长线"), {"SH600000"});
        list = std::make_unique<CodeList>(utf8("长线"));
    }
    void TearDown() override {
        list.reset();
        spirit_search::setSearcher({});
        WatchListFixture::TearDown();
    }
    void type(const char* text) {
        list->getSearchBox().setText(utf8(text), true);
        deliverPostedMessages();
    }
    juce::MouseEvent clickAt(int x, int clicks) {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        auto& box = list->getListBox();
        return juce::MouseEvent(source, {static_cast<float>(x), 5.0f}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &box, &box, now,
                                {static_cast<float>(x), 5.0f}, now, clicks, false);
    }

    SearchIndex index;
    std::unique_ptr<CodeList> list;
};

TEST_F(AddStockList, TypingSearchesSecuritiesAndBlocksAndHidesTheHint) {
    EXPECT_EQ(list->getLocalBounds(), juce::Rectangle<int>(0, 0, 400, 430));
    EXPECT_TRUE(list->getHint().isVisible());
    EXPECT_EQ(list->getHint().getBounds(), list->getListBox().getBounds().withTop(list->getListBox().getY() - 8));

    type("600");
    ASSERT_EQ(index.searches.size(), 1u);
    EXPECT_EQ(index.searches[0].mask, spirit_search::securitiesAndBlocks);
    EXPECT_FALSE(list->getHint().isVisible());
    EXPECT_TRUE(list->getClearButton().isVisible());
    EXPECT_EQ(list->getNumRows(), 2) << "the hits arrive after the keystroke";
    EXPECT_EQ(list->getListBox().getSelectedRow(), 0);

    list->buttonClicked(&list->getClearButton());
    deliverPostedMessages();
    EXPECT_EQ(list->getNumRows(), 0);
    EXPECT_FALSE(list->getClearButton().isVisible());
    list->textEditorFocusLost(list->getSearchBox());
    EXPECT_TRUE(list->getHint().isVisible()) << "an empty box that loses the focus shows the hint again";
}

TEST_F(AddStockList, TheActionCellAndADoubleClickToggleTheHitInTheGroup) {
    type("600");
    ASSERT_EQ(codeOf(list->getRow(0)), "SH600000");
    EXPECT_TRUE(list->groupHolds("SH600000"));

    list->listBoxItemClicked(0, clickAt(150, 1));
    EXPECT_EQ(groupCodes(utf8("长线")), std::vector<juce::String>{"SH600000"}) << "a click on the code or name does nothing";
    list->listBoxItemClicked(0, clickAt(320, 1));
    EXPECT_TRUE(groupCodes(utf8("长线")).empty()) << "the action cell removes a held security";
    EXPECT_FALSE(list->groupHolds("SH600000"));

    list->listBoxItemDoubleClicked(1, clickAt(100, 2));
    EXPECT_EQ(groupCodes(utf8("长线")), std::vector<juce::String>{"SH600004"}) << "a double click adds";
    list->returnKeyPressed(1);
    EXPECT_TRUE(groupCodes(utf8("长线")).empty()) << "Return toggles the selected hit";

    for (int i = 0; i < MyStockLocalData::maxCodesPerGroup; ++i)
        store->addStock(row("SZ" + std::to_string(300000 + i), "n"), utf8("长线"));
    list->refreshGroupCodes();
    list->returnKeyPressed(0);
    EXPECT_FALSE(list->groupHolds("SH600000")) << "a full group stays as it is";
    EXPECT_EQ(messages, juce::StringArray(utf8("自选股最多可添加100条数据！"))) << "and says so";
}

// A single click toggles the hit from x 281 up to the list's right edge, a double click (outside
// a dialog) up to x 279; the pixel between them does neither.
TEST_F(AddStockList, ClicksToggleTheHitOnlyOnTheirSideOfTheActionCell) {
    type("600");
    const int width = list->getListBox().getWidth();
    const struct {
        int x;
        int clicks;
        bool toggles;
    } cases[] = {
        {281, 1, true}, {width - 1, 1, true}, {280, 1, false}, {240, 1, false}, {width, 1, false},
        {279, 2, true}, {0, 2, true},         {280, 2, false}, {300, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(juce::String(c.clicks) + " click(s) at x " + juce::String(c.x));
        const bool held = list->groupHolds("SH600000");
        if (c.clicks == 1)
            list->listBoxItemClicked(0, clickAt(c.x, 1));
        else
            list->listBoxItemDoubleClicked(0, clickAt(c.x, 2));
        EXPECT_EQ(list->groupHolds("SH600000"), held != c.toggles);
    }
}

}  // namespace

namespace {

// The dialog's window passes every key but Escape on to the list: Escape closes the dialog, also
// while the window itself has the keys (as it has them when the window manager gives it focus).
TEST_F(AddStockList, EscapeOnTheDialogsWindowClosesIt) {
    const auto addStock = [] {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* window = dynamic_cast<juce::DialogWindow*>(juce::TopLevelWindow::getTopLevelWindow(i)))
                if (window->isShowing())
                    return window;
        return static_cast<juce::DialogWindow*>(nullptr);
    };
    setAddStockDialogOpener({});  // the program's own window, not the fixture's record
    openAddStockDialog(utf8("长线"));
    auto* window = addStock();
    ASSERT_NE(window, nullptr);
    window->grabKeyboardFocus();
    window->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    deliverPostedMessages();
    EXPECT_EQ(addStock(), nullptr) << "Escape left 添加股票 open";
    // A dialog left open by the failure goes with the test.
    if (auto* left = addStock())
        left->exitModalState(0);
    deliverPostedMessages();
}

}  // namespace
