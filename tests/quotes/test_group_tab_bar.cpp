// The watch-list group bar: the tabs' geometry, the arrow keys between them, the nine-tab limit,
// naming a new group in place, the tab menu's delete and rename with the rename panel's tips.
#include <gtest/gtest.h>

#include "frame/components/status_bar.h"
#include "quote_fixture.h"
#include "quotes/mystock/my_stock_tab_bar.h"
#include "test_support/component_tree.h"

namespace {

using namespace quote_doubles;

// The bar's owner: what the bar reported.
class RecordingOwner : public TabBarListener, public WatchListGroupBar::Listener {
public:
    // Both callbacks write to this one form, so a test can follow the order of reports from plain
    // and group tabs in a single list.
    struct Report {
        int index;
        int hitCode;
        juce::String text;
    };
    void groupBarClicked(WatchListGroupBar&, int index, int hitCode, const juce::String& text) override {
        reports.push_back({index, hitCode, text});
    }
    // A plain tab's arrow flag is stored as a hit code, 1 on the arrow and 0 elsewhere. Compare it
    // with the WatchListGroupBar constants only for reports that came through groupBarClicked.
    void tabClicked(CTabBarComponent*, int index, bool onArrow, juce::String text) override {
        reports.push_back({index, onArrow ? 1 : 0, text});
    }
    std::vector<Report> reports;
};

// Keeps each request in order, so a test can tell that the focus was released and given back, not
// just what the last state was.
class FocusSwitch : public StatusBar {
public:
    void setCodeBoxGrabsFocus(bool grabs) override { states.push_back(grabs); }
    std::vector<bool> states;
};

class GroupTabBar : public WatchListFixture {
protected:
    // A bar as a combination makes it: the groups of the store, then its two plain tabs.
    std::unique_ptr<CMyStockTabBarComponent> makeBar(int width = 900) {
        // The bar keeps reporting to the owner, a fixture member, so a bar must not outlive its
        // test.
        auto bar = std::make_unique<CMyStockTabBarComponent>(&owner);
        bar->addTabs({{utf8("最近浏览"), false}, {utf8("自选股"), false}}, utf8("自选股"));
        bar->setSize(width, CTabBarComponent::barHeight);
        return bar;
    }
    // Groups have to exist before makeBar() if they are to have tabs from the start.
    void makeGroups(int count) {
        for (int i = 1; i <= count; ++i)
            store->addGroup(utf8("组") + juce::String(i));
    }
    juce::StringArray userGroups() {
        juce::StringArray names;
        store->getUserGroupNames(names);
        return names;
    }
    // Covers the group tabs only; the two plain tabs are reached through getTab() and are not
    // counted here.
    juce::StringArray tabTexts(const CMyStockTabBarComponent& bar) {
        juce::StringArray texts;
        for (int i = 0; i < bar.getNumGroupTabs(); ++i)
            texts.add(bar.getGroupTab(i)->getButtonText());
        return texts;
    }

    RecordingOwner owner;
};

TEST_F(GroupTabBar, PlainTabsThenGroupTabsThenPlusAndAddStockAtTheRight) {
    store->addGroup(utf8("长线"));
    store->addGroup(utf8("短线"));
    auto bar = makeBar(900);
    // The group tabs start where the plain ones end, so positions are measured from this edge and
    // do not depend on how wide the plain tabs turn out.
    const int plainRight = bar->getTab(1)->getRight();
    ASSERT_EQ(bar->getNumGroupTabs(), 2);
    EXPECT_EQ(tabTexts(*bar), userGroups()) << "in the store's key order";
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(bar->getGroupTab(i)->getBounds(), juce::Rectangle<int>(plainRight + 100 * i, 0, 100, 26));
    EXPECT_EQ(bar->getAddButton().getBounds(), juce::Rectangle<int>(plainRight + 200, 0, 30, 22));
    // The button is 90 wide and starts 95 from the right, which leaves a margin of 5 pixels.
    EXPECT_EQ(bar->getAddStockButton().getBounds(), juce::Rectangle<int>(900 - 95, 0, 90, 26));

    // Right alignment would put the button at plainRight + 155, over the + button, which ends at
    // plainRight + 230. It is moved to 230 instead and runs past the bar's right edge.
    bar->setSize(plainRight + 250, 26);
    EXPECT_EQ(bar->getAddStockButton().getX(), bar->getAddButton().getRight()) << "never left of the + button";

    // Group tabs are numbered on from the plain ones: two plain tabs take 0 and 1, so group tab 1
    // reports 3.
    bar->buttonClicked(bar->getGroupTab(1));
    ASSERT_FALSE(owner.reports.empty());
    EXPECT_EQ(owner.reports.back().index, 3) << "plain tabs + 1";
    EXPECT_EQ(owner.reports.back().hitCode, WatchListGroupBar::groupTabHit);
    EXPECT_EQ(owner.reports.back().text, bar->getGroupTab(1)->getButtonText());
    EXPECT_EQ(bar->getSelectedGroupButton(), bar->getGroupTab(1));

    bar->buttonClicked(&bar->getAddStockButton());
    // This button is no tab, so a constant stands in the report where a tab's index would be.
    EXPECT_EQ(owner.reports.back().index, WatchListGroupBar::barNeededIndex);
    EXPECT_EQ(owner.reports.back().hitCode, WatchListGroupBar::barButtonHit);

    auto* first = dynamic_cast<juce::Button*>(bar->getTab(0));
    // Choosing a plain tab also clears the group selection made above.
    bar->buttonClicked(first);
    ASSERT_FALSE(owner.reports.empty());
    EXPECT_EQ(owner.reports.back().index, 0) << "a plain tab reports as the base bar does";
    EXPECT_EQ(owner.reports.back().hitCode, 0);
    EXPECT_EQ(bar->getSelectedGroupButton(), nullptr);
    EXPECT_FALSE(bar->getAddStockButton().isVisible()) << "the first plain tab hides 添加自选股";
}

// With the keys on a group tab, Left and Right go to the tab beside it, and at either end of the
// group tabs they keep the keys where they are.
TEST_F(GroupTabBar, LeftAndRightGoFromTabToTabAndStopAtBothEnds) {
    makeGroups(3);
    auto bar = makeBar();
    // Keyboard focus needs a visible component with a window of its own, and getPeer() below would
    // be null without one.
    bar->addToDesktop(0);
    bar->setVisible(true);
    const struct {
        int from;
        int key;
        int to;
    } cases[] = {{0, juce::KeyPress::leftKey, 0}, {0, juce::KeyPress::rightKey, 1}, {1, juce::KeyPress::rightKey, 2},
                 {2, juce::KeyPress::rightKey, 2}, {2, juce::KeyPress::leftKey, 1}, {1, juce::KeyPress::leftKey, 0}};
    for (const auto& c : cases) {
        const auto what =
            juce::String(c.key == juce::KeyPress::leftKey ? "Left" : "Right") + " from tab " + juce::String(c.from);
        // Each case sets its own starting tab, so it does not depend on where the case before it
        // ended.
        bar->getGroupTab(c.from)->grabKeyboardFocus();
        ASSERT_TRUE(bar->getGroupTab(c.from)->hasKeyboardFocus(false)) << what;
        // The key counts as handled even at the ends, where the focus stays: Left on tab 0 must
        // not be passed on to another handler.
        EXPECT_TRUE(bar->getPeer()->handleKeyPress(juce::KeyPress(c.key))) << what;
        EXPECT_TRUE(bar->getGroupTab(c.to)->hasKeyboardFocus(false)) << what;
    }
    EXPECT_TRUE(owner.reports.empty()) << "the arrows only move the keys";
    bar->removeFromDesktop();
}

TEST_F(GroupTabBar, PlusIsRefusedAtNineGroupTabs) {
    // Nine user groups reach the limit; the default group has no tab here and is not counted.
    makeGroups(9);
    auto bar = makeBar();
    ASSERT_EQ(bar->getNumGroupTabs(), 9);
    bar->buttonClicked(&bar->getAddButton());
    EXPECT_EQ(messages, juce::StringArray(utf8("最多只能创建9个组合，谢谢！")));
    EXPECT_EQ(bar->getNumGroupTabs(), 9);
    // The refusal comes before anything changes, so the owner hears nothing.
    EXPECT_TRUE(owner.reports.empty());
}

TEST_F(GroupTabBar, NamingANewTabKeepsTheOfferedNameUnlessTheTypedOneCanBeUsed) {
    store->addGroup(utf8("长线"));
    const struct {
        const char* what;
        const char* typed;
        const char* named;
    } cases[] = {
        {"Return without typing", nullptr, "自选板1"},
        {"an empty text", "", "自选板1"},
        {"the name of another tab", "长线", "自选板1"},
        {"a name the store refuses", "自选股", "自选板1"},
        {"a free name", "新组", "新组"},
    };
    // Every JUCE text editor has the desktop ask the X server where the pointer is, ten times a
    // second: a tab holds one only while it is named.
    const auto textEditors = [](juce::Component& bar) { return componentsOfType<juce::TextEditor>(bar); };
    // Each pass has a new bar and status bar but shares the store and the owner. With only 长线
    // stored at the start, the new tab is always group tab 1 and the offered name always 自选板1.
    for (const auto& c : cases) {
        FocusSwitch statusBar;
        auto bar = makeBar();
        EXPECT_EQ(textEditors(*bar), 0) << c.what;
        // The owner still holds the reports of the pass before, and exactly one is expected below.
        owner.reports.clear();
        bar->buttonClicked(&bar->getAddButton());
        EXPECT_EQ(textEditors(*bar), 1) << c.what;
        ASSERT_EQ(bar->getNumGroupTabs(), 2) << c.what;
        auto* tab = bar->getGroupTab(1);
        EXPECT_TRUE(tab->isEditing()) << c.what;
        EXPECT_EQ(tab->getButtonText(), utf8("自选板1")) << c.what;
        ASSERT_EQ(owner.reports.size(), 1u) << c.what;
        EXPECT_EQ(owner.reports[0].text, utf8("自选板1")) << "the page shows the group being named";
        EXPECT_EQ(statusBar.states, std::vector<bool>{false}) << "typing goes to the tab, not the code box";
        // A null leaves the offered name in the editor, whereas an empty string wipes it; both
        // must end with the offered name.
        if (c.typed != nullptr)
            tab->getEditor()->setText(utf8(c.typed), false);

        // This settles the name, makes the group in the store, drops the editor and returns the
        // focus to the code box. A refused name does not keep the editing open.
        tab->finishEditing();
        EXPECT_FALSE(tab->isEditing()) << c.what;
        EXPECT_EQ(textEditors(*bar), 0) << c.what;
        EXPECT_EQ(tab->getButtonText(), utf8(c.named)) << c.what;
        EXPECT_TRUE(store->hasGroup(utf8(c.named))) << c.what;
        EXPECT_EQ(statusBar.states, (std::vector<bool>{false, true})) << c.what;
        EXPECT_EQ(bar->getNameTip(), nullptr) << c.what;
        // Without this the group would remain for the next pass, which would then start with two
        // group tabs and another offered name.
        store->removeGroup(utf8(c.named));
    }
}

TEST_F(GroupTabBar, ATabWhoseGroupCannotBeMadeGoes) {
    // The + button goes by the bar's own tabs: with eight it still allows a ninth, although the
    // store is filled behind its back. The failure therefore shows only when the naming ends and
    // the group is to be made.
    makeGroups(8);
    auto bar = makeBar();
    // Two more groups made elsewhere fill the store (11 with the default one).
    store->addGroup(utf8("外一"));
    store->addGroup(utf8("外二"));
    bar->buttonClicked(&bar->getAddButton());
    ASSERT_EQ(bar->getNumGroupTabs(), 9);
    auto* named = bar->getGroupTab(8);
    // The name is copied first because finishing the edit removes the tab; the pointer must not be
    // used after that.
    const auto name = named->getButtonText();
    named->finishEditing();
    EXPECT_FALSE(store->hasGroup(name));
    EXPECT_EQ(bar->getNumGroupTabs(), 8) << "no tab stands for a group that does not exist";
    ASSERT_FALSE(owner.reports.empty());
    EXPECT_EQ(owner.reports.back().text, utf8("自选股")) << "the last plain tab is chosen instead";
}

TEST_F(GroupTabBar, DeletingAsksFirstThenChoosesTheLastPlainTab) {
    store->addGroup(utf8("长线"));
    store->addGroup(utf8("短线"));
    auto bar = makeBar();
    auto* tab = bar->getGroupTab(0);
    const auto name = tab->getButtonText();
    // The tab is selected before it is deleted, so the bar has to choose another one afterwards.
    bar->buttonClicked(tab);

    // The fixture answers the question with this value: 2 stands for Cancel, 1 for OK.
    messageAnswer = 2;
    bar->handleTabMenuResult(*tab, CMyStockTabBarComponent::menuDelete);
    EXPECT_EQ(messages, juce::StringArray(utf8("确定要删除所选的自选股板块？")));
    EXPECT_TRUE(store->hasGroup(name)) << "Cancel keeps it";
    EXPECT_EQ(bar->getNumGroupTabs(), 2);

    messageAnswer = 1;
    // Drops the report of the earlier click, so the single one counted below can only come from
    // the deletion.
    owner.reports.clear();
    bar->handleTabMenuResult(*tab, CMyStockTabBarComponent::menuDelete);
    EXPECT_FALSE(store->hasGroup(name));
    EXPECT_EQ(bar->getNumGroupTabs(), 1);
    ASSERT_EQ(owner.reports.size(), 1u);
    EXPECT_EQ(owner.reports[0].text, utf8("自选股"));
    // The remaining tab moves up from the second place, 100 pixels further right, to the edge of
    // the plain tabs.
    EXPECT_EQ(bar->getGroupTab(0)->getX(), bar->getTab(1)->getRight()) << "laid out again";
}

TEST_F(GroupTabBar, TheRenamePanelTipsUntilANameIsGiven) {
    store->addGroup(utf8("长线"));
    store->addGroup(utf8("短线"));
    auto bar = makeBar();
    auto* tab = bar->getGroupTab(0);
    const auto oldName = tab->getButtonText();
    const auto other = bar->getGroupTab(1)->getButtonText();

    // A null in typed means the other group's name. It cannot be written as a literal, since the
    // store's key order decides which group stands on which tab.
    struct Try {
        const char* typed;
        const char* tip;  // null: the dialog ends with OK
    };
    // The accepted name must come last: the answer below returns OK at the first attempt without a
    // tip and skips whatever follows.
    const Try tries[] = {{"", "板块名称为空！"}, {nullptr, "存在同名板块！"}, {"日常", nullptr}};
    juce::StringArray tips;
    // This runs in place of the modal dialog and its return value is the dialog's result. It
    // captures locals by reference, which holds because they live until the end of the test and
    // the answer is replaced further down.
    componentAnswer = [&](juce::Component* content) {
        auto* panel = dynamic_cast<CRenameMyStockBlock*>(content);
        if (panel == nullptr)
            return 0;
        EXPECT_EQ(panel->getText(), oldName) << "the panel starts with the group's name";
        EXPECT_EQ(panel->getLocalBounds(), juce::Rectangle<int>(0, 0, 360, 175));
        for (const auto& attempt : tries) {
            // The text is set without a notification, so it is judged only when OK is pressed on
            // the next line.
            panel->getEditor().setText(attempt.typed != nullptr ? utf8(attempt.typed) : other, false);
            panel->buttonClicked(&panel->getOkButton());
            if (attempt.tip == nullptr)
                return 1;
            // The tip is read before the next attempt replaces it. A rejected name leaves the
            // panel open, so the same panel takes all the tries.
            tips.add(panel->getTip().getText());
            EXPECT_TRUE(panel->getTip().isVisible());
        }
        return 0;
    };
    bar->handleTabMenuResult(*tab, CMyStockTabBarComponent::menuRename);
    EXPECT_EQ(dialogTitles, juce::StringArray(utf8("板块改名")));
    EXPECT_EQ(tips, juce::StringArray(utf8("板块名称为空！"), utf8("存在同名板块！")));
    // Both checks are needed: a rename that only added the new group would pass the first one.
    EXPECT_TRUE(store->hasGroup(utf8("日常")));
    EXPECT_FALSE(store->hasGroup(oldName));

    componentAnswer = [](juce::Component* content) {
        auto* panel = dynamic_cast<CRenameMyStockBlock*>(content);
        panel->getEditor().setText(juce::String::fromUTF8("别名"), false);
        // The name is typed but OK is never pressed. With the result 2 the bar must ignore the
        // text left in the panel.
        return 2;
    };
    bar->handleTabMenuResult(*bar->getGroupTab(1), CMyStockTabBarComponent::menuRename);
    EXPECT_FALSE(store->hasGroup(utf8("别名"))) << "Cancel leaves the name";
}

}  // namespace
