// The formula manager on a small store: its two trees in both modes, the buttons and note panel
// per selection, the context menu, the group, common-flag and delete actions with the file read
// back, search and selection by name, the picker, and a save that fails.
#include "manager_fixture.h"

#include "frame/components/formula_windows.h"
#include "formula_editor/editor/formula_import.h"
#include "formula_editor/formula_editor_content_types.h"
#include "window_test_support.h"
#include "run_until.h"
#include "test_support/real_input.h"
#include "test_support/real_windows.h"
#include "test_support/shown_menus.h"

namespace {

using Button = CFormulaMainComponent::ButtonId;

// Answers every dialog with its first button and keeps what tip dialogs said.
class FormulaManagerTest : public ManagerTest {
protected:
    // Being a member, it records through the whole test: titles and tips pile up in the order
    // shown. Tests that care about one action look at the last entry or clear the list first.
    DialogRecorder dialogs{[](CQvCommonDialog& dialog) { dialog.exitModalState(1); }};
};

// One character for each button in id order: "1" enabled, "0" disabled, "-" not there at all.
// "10000--" is a manager in which just New can be pressed and which has no OK or Cancel. A hidden
// button still counts as "0" or "1", so visibility needs its own check.
juce::String buttonStates(CFormulaMainComponent& manager) {
    juce::String out;
    for (int id = Button::newButton; id <= Button::cancelButton; ++id) {
        auto* button = manager.getButton(id);
        out << (button == nullptr ? "-" : button->isEnabled() ? "1" : "0");
    }
    return out;
}

TEST_F(FormulaManagerTest, BuildsBothTreesFromTheStore) {
    auto manager = open();
    EXPECT_EQ(outline(manager->getRoot(0).getNode()),
              utf8(u8"指标系统[技术指标[均线型[MA,我的均线],空组,趋势型[TREND],系统组[MACD]],"
                   u8"条件选股[条件组[选股一]],交易系统,Halvor指标[HV_FUND,HV_MOOD]]"))
        << "groups sorted by their GBK bytes; featured formulas straight under their category";
    EXPECT_EQ(outline(manager->getRoot(1).getNode()),
              utf8(u8"指标系统[技术指标[MA,TREND],Halvor指标[HV_FUND]]"))
        << "empty categories dropped, the coloured K-line left out, the indicator group under 20";
    EXPECT_TRUE(manager->getRoot(0).getSubItem(0)->isOpen()) << "only the first category starts open";
    EXPECT_FALSE(manager->getRoot(0).getSubItem(1)->isOpen());
    EXPECT_TRUE(manager->getTree(0).isVisible());
    EXPECT_FALSE(manager->getTree(1).isVisible());
    EXPECT_EQ(buttonStates(*manager), "10000--") << "New writes into the default group";

    // The picker with the common button has just three buttons: that one and OK wait for a
    // selection, while Cancel can be pressed at once. The common button also moves, from x 570 in
    // the manager to 20 here.
    auto picker = open(true, true);
    EXPECT_EQ(buttonStates(*picker), "---0-01");
    EXPECT_EQ(picker->getButton(Button::commonButton)->getX(), 20);
    EXPECT_EQ(picker->getButton(Button::okButton)->getX(), 630);
    EXPECT_EQ(picker->getButton(Button::cancelButton)->getX(), 710);
    EXPECT_EQ(buttonStates(*open(true, false)), "-----01");
    EXPECT_EQ(manager->getButton(Button::commonButton)->getX(), 570);
    EXPECT_EQ(manager->getButton(Button::deleteButton)->getX(), 241);
}

TEST_F(FormulaManagerTest, TheSelectionSetsButtonsCommonTextNoteAndTreeWidth) {
    struct Case {
        int tab;
        const char* item;
        const char* buttons;  // New Modify Delete Common Preview OK Cancel
        const char* commonText;
        bool noteShown;
        int treeWidth;
    };
    // The rows show who may do what. A system formula such as MA can be modified but not deleted,
    // the user's own can be both, and a featured one neither. A filled group offers Delete just
    // like an empty one, because the refusal comes later, in deleteItem(). Tab 1 offers no editing
    // at all.
    const Case cases[] = {
        {0, u8"技术指标", "10000--", u8"设为常用", false, 758},
        {0, u8"Halvor指标", "00000--", u8"设为常用", false, 758},
        {0, u8"均线型", "11100--", u8"设为常用", false, 758},
        {0, u8"空组", "11100--", u8"设为常用", false, 758},
        {0, u8"系统组", "10000--", u8"设为常用", false, 758},
        {0, "MA", "01011--", u8"取消常用", true, 314},
        {0, u8"我的均线", "01111--", u8"设为常用", true, 314},
        {0, "HV_FUND", "00011--", u8"取消常用", true, 314},
        {1, "TREND", "00011--", u8"取消常用", true, 314},
        {1, u8"技术指标", "00000--", u8"设为常用", false, 758},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf8(c.item));
        // A new manager for each row, so that no selection or open note panel is left over from
        // the row before.
        auto manager = open();
        if (c.tab == 1)
            manager->tabChanged(1);
        // Selected after the switch of tabs, because TREND and the category exist in both trees
        // and the row means the one in its own tab.
        ASSERT_NE(select(*manager, utf8(c.item)), nullptr);
        EXPECT_EQ(buttonStates(*manager), c.buttons);
        EXPECT_EQ(manager->getButton(Button::commonButton)->getButtonText(), utf8(c.commonText));
        EXPECT_EQ(manager->getNotePanel(c.tab).isShown(), c.noteShown);
        EXPECT_EQ(manager->getTree(c.tab).getWidth(), c.treeWidth);
    }
    auto manager = open();
    select(*manager, u8"我的均线");
    EXPECT_EQ(manager->getNotePanel(0).getNoteText(), utf8(u8"我自己的均线"));
    // The panel runs from x 334 for 445 pixels and ends at 779, exactly where the cover strip
    // begins; the strip's 21 pixels then reach 800. The target bounds are compared, so the result
    // does not hang on how far the panel has moved.
    EXPECT_EQ(manager->getNotePanel(0).getTargetBounds(), juce::Rectangle<int>(334, 51, 445, 548));
    select(*manager, "MA");
    EXPECT_EQ(manager->getNotePanel(0).getNoteText(), utf8(u8"均线的用法")) << "a second formula only changes the text";
    // Going from a formula to a group must send the panel back to its waiting place, which lies
    // under the cover strip: 780 is inside the strip's range from 779 to 800.
    select(*manager, u8"均线型");
    EXPECT_EQ(manager->getNotePanel(0).getTargetBounds(), manager->getNotePanel(0).getHomeBounds());
    EXPECT_EQ(manager->getNotePanel(0).getHomeBounds().getX(), 780) << "waiting 20 pixels inside the right edge";
    EXPECT_EQ(manager->getCoverStrip().getBounds(), juce::Rectangle<int>(779, 51, 21, 548));
}

// Writes a menu as one line: id, text, then "+" for enabled or "x" for disabled, with "-" for a
// separator. "6新建x" is thus a greyed entry with id 6. An empty menu gives an empty string, and the
// iterator does not descend into submenus.
juce::String menuEntries(const juce::PopupMenu& menu) {
    juce::StringArray out;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const auto& item = it.getItem();
        out.add(item.isSeparator ? juce::String("-")
                                 : juce::String(item.itemID) + item.text + (item.isEnabled ? "+" : "x"));
    }
    return out.joinIntoString(" ");
}

TEST_F(FormulaManagerTest, TheContextMenuFollowsTabAndLevel) {
    struct Case {
        int tab;
        const char* item;
        const char* entries;
    };
    // The enabled entries agree with the buttons for the same selection: MA has "01011" there and
    // here 7, 10 and 11 with a "+". The common entry changes its id along with its text, 9 to set
    // the flag and 10 to take it off, so code that handles the result must know both.
    const Case cases[] = {
        {0, u8"技术指标", u8"4全部展开+ 5全部缩进+ - 6新建+ 7修改x 8删除x - 9设为常用x 11预览图效x"},
        {0, u8"Halvor指标", u8"4全部展开+ 5全部缩进+ - 6新建x 7修改x 8删除x - 9设为常用x 11预览图效x"},
        {0, u8"系统组", u8"4全部展开+ 5全部缩进+ - 6新建+ 7修改x 8删除x - 9设为常用x 11预览图效x"},
        {0, u8"空组", u8"4全部展开+ 5全部缩进+ - 6新建+ 7修改+ 8删除+ - 9设为常用x 11预览图效x"},
        {0, "MA", u8"4全部展开x 5全部缩进x - 6新建x 7修改+ 8删除x - 10取消常用+ 11预览图效+"},
        {0, u8"我的均线", u8"4全部展开x 5全部缩进x - 6新建x 7修改+ 8删除+ - 9设为常用+ 11预览图效+"},
        {0, "HV_MOOD", u8"4全部展开x 5全部缩进x - 6新建x 7修改x 8删除x - 9设为常用+ 11预览图效+"},
        {1, "TREND", u8"10取消常用+ 11预览图效+"},
        {1, u8"技术指标", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf8(c.item));
        auto manager = open();
        if (c.tab == 1)
            manager->tabChanged(1);
        auto* item = select(*manager, utf8(c.item));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(menuEntries(manager->makeContextMenu(item->getLevel())), utf8(c.entries));
    }
    auto picker = open(true, true);
    EXPECT_EQ(menuEntries(picker->makeContextMenu(select(*picker, "MA")->getLevel())), "") << "no menu in the picker";
}

// In the manager's window the Menu key and Shift+F10, pressed as a user presses them, open the
// menu that a right click opens on the item it selects.
TEST_F(FormulaManagerTest, TheMenuKeysOpenTheSelectedFormulasMenu) {
    // Real input has to reach a real window, so the test stops here when the display cannot take
    // it; going on would just fail later with a less clear message.
    ASSERT_TRUE(real_input::available()) << "the X server has no test extension";
    auto manager = open();
    // Declared after the manager and therefore destroyed before it, so the window is gone by the
    // time its content is deleted.
    CQvCommonDialog frame(utf8(u8"公式管理"), manager.get(), juce::DocumentWindow::closeButton, true, false);
    frame.setVisible(true);
    auto* item = select(*manager, "MA");
    ASSERT_NE(item, nullptr);
    // The item's place on the screen is worked out below. If the window were still moving, the
    // click would land beside the item.
    ASSERT_TRUE(run_until::runUntil([&] { return settled(frame); }, 20000));
    auto& tree = manager->getTree(0);
    // The height comes from the middle of the item's row, while x is fixed at 60 from the tree's
    // left edge. The point is converted to screen coordinates because the input is sent to the
    // screen, not to the component.
    const auto at = tree.localPointToGlobal(item->getItemPosition(true).getCentre().withX(60));
    const auto byMouse = shown_menus::openedBy([&] { real_input::rightClickAt(at.x, at.y); });
    // Without this guard two menus that both failed to open would compare equal, and the key
    // checks below would pass.
    ASSERT_FALSE(byMouse.empty()) << "no menu by the right click";
    EXPECT_EQ(shown_menus::openedBy([] { real_input::pressKey("Menu"); }), byMouse) << "the Menu key";
    EXPECT_EQ(shown_menus::openedBy([] { real_input::pressKeyWith("Shift_L", "F10"); }), byMouse) << "Shift+F10";
}

TEST_F(FormulaManagerTest, MenuResultsOpenAndCloseWholeBranches) {
    auto manager = open();
    select(*manager, u8"技术指标");
    // The numbers are the ids of the context menu: 4 opens everything under the selected item, 5
    // closes it together with the item itself, and 0 is what a popup menu reports when it is
    // dismissed.
    manager->menuItemChosen(4);
    EXPECT_TRUE(find(*manager, u8"均线型")->isOpen());
    EXPECT_TRUE(find(*manager, u8"趋势型")->isOpen());
    manager->menuItemChosen(5);
    EXPECT_FALSE(manager->getRoot(0).getSubItem(0)->isOpen());
    manager->menuItemChosen(0);
    EXPECT_TRUE(dialogs.titles.empty()) << "a dismissed menu does nothing";
}

TEST_F(FormulaManagerTest, AddsRenamesAndRemovesGroupsAndWritesTheFile) {
    auto manager = open();
    select(*manager, u8"条件选股");
    // Starts at -1, which is no category, so the 1 expected below must have been written by
    // addGroup().
    int category = -1;
    EXPECT_TRUE(manager->addGroup(utf8(u8"新组"), category));
    EXPECT_EQ(category, 1);
    EXPECT_EQ(outline(find(*manager, u8"条件选股")->getNode()), utf8(u8"条件选股[条件组[选股一],新组]"));

    select(*manager, u8"条件组");
    // The formulas carry their group's name themselves, so renaming has to rewrite it in each
    // member as well. Otherwise the group would come out empty when the tree is next built from
    // the store.
    EXPECT_TRUE(manager->renameGroup(utf8(u8"改名组")));
    EXPECT_EQ(find(*manager, u8"改名组")->getNode().getNumChildren(), 1);
    EXPECT_EQ(store->findFormula(gbk(u8"选股一"))->getGroupName(), gbk(u8"改名组"));

    select(*manager, u8"空组");
    manager->deleteItem();
    EXPECT_EQ(find(*manager, u8"空组"), nullptr);
    ASSERT_FALSE(dialogs.tips.empty());
    // The recorder joins a tip as "headline|detail"; nothing behind the bar means that the tip had
    // no detail.
    EXPECT_EQ(dialogs.tips.back(), utf8(u8"删除成功|"));
    EXPECT_EQ(buttonStates(*manager), "10000--") << "only New, into the default group";

    // Everything so far looked at the live store and tree. The file is read into a second store to
    // show that the new, the renamed and the deleted group all reached the disk.
    const auto reread = readBack();
    std::vector<std::string> groups1, groups0;
    for (const auto& g : reread->getGroups(1))
        groups1.push_back(g.name);
    for (const auto& g : reread->getGroups(0))
        groups0.push_back(g.name);
    EXPECT_EQ(groups1, (std::vector<std::string>{gbk(u8"改名组"), gbk(u8"新组")}));
    EXPECT_EQ(std::count(groups0.begin(), groups0.end(), gbk(u8"空组")), 0);
    EXPECT_EQ(reread->findFormula(gbk(u8"选股一"))->getGroupName(), gbk(u8"改名组"));
}

TEST_F(FormulaManagerTest, RefusesToDeleteAGroupThatStillShowsFormulas) {
    auto manager = open();
    select(*manager, u8"均线型");
    manager->deleteItem();
    // Two dialogs in this order: the question is asked first and answered yes, and only then does
    // the deletion find the two formulas and refuse.
    EXPECT_EQ(dialogs.titles, (std::vector<juce::String>{utf8(u8"删除分组"), utf8(u8"提示")}));
    ASSERT_FALSE(dialogs.tips.empty());
    EXPECT_EQ(dialogs.tips.back(), utf8(u8"删除失败|请先删除分类下的指标！"));
    EXPECT_NE(find(*manager, u8"均线型"), nullptr);
    // The four are those of the first category: 均线型, 空组, 趋势型 and 系统组.
    EXPECT_EQ(store->getGroups(0).size(), 4u);
}

TEST_F(FormulaManagerTest, DeletesAUserFormulaAndTellsTheOwner) {
    auto manager = open();
    select(*manager, u8"我的均线");
    manager->deleteItem();
    EXPECT_EQ(store->findFormula(gbk(u8"我的均线")), nullptr);
    // The file must have lost the formula as well, or it would be back at the next start.
    EXPECT_EQ(readBack()->findFormula(gbk(u8"我的均线")), nullptr);
    EXPECT_EQ(outline(find(*manager, u8"均线型")->getNode()), utf8(u8"均线型[MA]"));
    EXPECT_EQ(owner.changed, 1);
    EXPECT_FALSE(manager->getNotePanel(0).isShown());

    select(*manager, "MACD");
    EXPECT_FALSE(manager->getButton(Button::deleteButton)->isEnabled()) << "a system formula cannot be deleted";
}

// A formula other formulas reference cannot be deleted without their runs failing: the question
// before deleting it names them (three at most, then how many); one nobody references is asked
// about as before.
TEST_F(FormulaManagerTest, DeletingAFormulaOthersReferenceNamesThemInTheQuestion) {
    // The compiler finds referenced formulas in the program's store.
    auto& programStore = *formula::CFormulaMgr::getInstance();
    // Each formula goes into both stores: the manager under test works on one, and the compiler
    // looks for references in the other. A referenced formula has to be added before those that
    // use it, so QC comes before QB and QE before Q1 to Q4.
    const auto add = [&](const char* name, const char* source) {
        auto f = addStoredFormula(*store, 0, name, source, "");
        f->setGroupName(gbk(u8"均线型"));
        int column = 0, reserved = 0, line = 0;
        EXPECT_EQ(f->compile(column, reserved, line), 0) << name;
        programStore.addFormula(f);
    };
    add("QC", "Y:CLOSE;");
    add("QB", "X:\"QC.Y\"+1;Z:CLOSE;");
    // Written in lower case on purpose: the reference still resolves to QC, and QD must appear in
    // the question for it.
    add("QD", "X:\"qc.Y\"*2;");
    add("QE", "Y:OPEN;");
    for (const char* user : {"Q1", "Q2", "Q3", "Q4"})
        add(user, "X:\"QE.Y\";");
    // The program's store is shared with the other tests, so it is left as it was found. It also
    // means that the names in the question cannot come from there but must be found through the
    // manager's own store.
    for (const char* name : {"QC", "QB", "QD", "QE", "Q1", "Q2", "Q3", "Q4"})
        programStore.deleteFormula(name);

    // QC has two users and both are named. QE has four: three are named and the number that
    // follows is the total, 4, not the one left over. The last formula has none, so its headline
    // stays empty.
    const struct {
        const char* formula;
        const char* asked;  // headline|detail
    } cases[] = {
        {"QC", u8"公式QB、QD引用了它|是否删除["},
        {"QE", u8"公式Q1、Q2、Q3等4个引用了它|是否删除["},
        {u8"我的均线", u8"|是否删除["},
    };
    for (const auto& c : cases) {
        auto manager = open();
        ASSERT_NE(select(*manager, c.formula), nullptr) << c.formula;
        // The question is taken as the first tip of this round, since a tip about the result
        // follows it; tips of the round before must therefore be gone.
        dialogs.tips.clear();
        manager->deleteItem();
        ASSERT_FALSE(dialogs.tips.empty()) << c.formula;
        EXPECT_EQ(dialogs.tips.front(), utf8(c.asked)) << c.formula;
        // The references are a warning and no obstacle: once the question is answered yes, the
        // formula goes although others still use it.
        EXPECT_EQ(store->findFormula(gbk(c.formula)), nullptr) << c.formula << " deleted on yes";
    }
}

TEST_F(FormulaManagerTest, TogglesTheCommonFlagInBothTabs) {
    auto manager = open();
    select(*manager, u8"我的均线");
    manager->toggleCommon();
    EXPECT_TRUE(store->findFormula(gbk(u8"我的均线"))->isCommon());
    EXPECT_EQ(manager->getButton(Button::commonButton)->getButtonText(), utf8(u8"取消常用"));
    EXPECT_EQ(owner.commonChanges, std::vector<juce::String>{utf8(u8"我的均线:on")});
    ASSERT_FALSE(dialogs.tips.empty());
    EXPECT_EQ(dialogs.tips.back(), utf8(u8"设置成功|"));
    EXPECT_NE(readBack()->findFormula(gbk(u8"我的均线")), nullptr) << "the file was written";

    manager->tabChanged(1);
    EXPECT_EQ(outline(manager->getRoot(1).getNode()),
              utf8(u8"指标系统[技术指标[MA,我的均线,TREND],Halvor指标[HV_FUND]]"))
        << "a formula made common shows up when the tab opens again";
    // Tab 1 lists common formulas, so taking the flag off removes the item under the selection.
    // The buttons and the note panel have to follow, as they would otherwise act on an item that
    // is no longer there.
    select(*manager, "TREND");
    manager->toggleCommon();
    EXPECT_FALSE(store->findFormula("TREND")->isCommon());
    EXPECT_EQ(find(*manager, "TREND"), nullptr) << "its item leaves at once";
    EXPECT_EQ(buttonStates(*manager), "00000--");
    EXPECT_FALSE(manager->getNotePanel(1).isShown());
}

TEST_F(FormulaManagerTest, PreviewReportsWhatTheOwnerCannotShow) {
    auto manager = open();
    select(*manager, "MA");
    manager->previewSelectedFormula();
    EXPECT_EQ(owner.previewed, std::vector<juce::String>{"MA"});
    EXPECT_TRUE(dialogs.tips.empty());
    // An empty text from the owner means that the preview was shown. Anything else becomes the
    // detail of the failure tip.
    owner.previewError = utf8(u8"当前页面没有证券");
    manager->previewSelectedFormula();
    ASSERT_FALSE(dialogs.tips.empty());
    EXPECT_EQ(dialogs.tips.back(), utf8(u8"预览失败|当前页面没有证券"));
}

TEST_F(FormulaManagerTest, SearchSelectsTheFoundFormulaWithOnlyItsPathOpen) {
    auto manager = open();
    std::vector<juce::String> found;
    manager->search("MA", found);
    EXPECT_EQ(found, (std::vector<juce::String>{"MA", "MACD"}));
    // Opened beforehand, so that choosing the result has a branch off the path to close again.
    find(*manager, u8"条件组")->setOpen(true);
    manager->resultChosen("MACD");
    EXPECT_EQ(manager->getSelectedItem()->getText(), "MACD");
    // The number in front is the level, and items inside a closed branch are not listed. 均线型
    // appears without its formulas and 条件选股 without its group, so both are closed, while 系统组 is
    // followed by MACD.
    EXPECT_EQ(openItems(*manager), utf8(u8"1技术指标 2均线型 2空组 2趋势型 2系统组 3MACD 1条件选股 1交易系统 1Halvor指标"));
    EXPECT_TRUE(manager->getNotePanel(0).isShown());

    manager->tabChanged(1);
    // Emptied between the two searches so that just the hits of tab 1 are compared.
    found.clear();
    manager->search("MA", found);
    EXPECT_EQ(found, (std::vector<juce::String>{"MA"})) << "tab 1 searches the common formulas only";
    manager->resultChosen("MA");
    EXPECT_EQ(manager->getSelectedItem()->getText(), "MA");
}

TEST_F(FormulaManagerTest, SelectsByNameAndLevel) {
    auto manager = open();
    // Level 2 holds the groups and level 3 the formulas, so the group's name is not found when
    // level 3 is asked for. Further down, -1 finds a group without a level being given.
    manager->selectByName(utf8(u8"空组"), 3);
    EXPECT_EQ(manager->getSelectedItem(), nullptr) << "no formula has that text";
    manager->selectByName(utf8(u8"空组"), 2);
    ASSERT_NE(manager->getSelectedItem(), nullptr);
    EXPECT_EQ(manager->getSelectedItem()->getText(), utf8(u8"空组"));
    // The selection was made by code and not by a click, yet the buttons must follow it in the
    // same way.
    EXPECT_EQ(buttonStates(*manager), "11100--") << "the selection is reported";
    manager->selectByName(utf8(u8"条件组"), -1);
    EXPECT_EQ(manager->getSelectedItem()->getText(), utf8(u8"条件组"));
    EXPECT_FALSE(find(*manager, u8"技术指标")->isOpen());
}

TEST_F(FormulaManagerTest, NamesTakenAreThoseOfTheCurrentTree) {
    auto manager = open();
    // Names from every level are taken, from the root and a category down to a group and a
    // formula. Just the tree of the current tab is asked, so MACD, which is not common, is free
    // again in tab 1.
    for (const char* name : {u8"指标系统", u8"技术指标", u8"空组", "MACD"})
        EXPECT_TRUE(manager->nameExists(utf8(name))) << name;
    EXPECT_FALSE(manager->nameExists(utf8(u8"彩K"))) << "no tree lists the coloured K-line";
    manager->tabChanged(1);
    EXPECT_FALSE(manager->nameExists("MACD"));
}

TEST_F(FormulaManagerTest, SwitchingTabsClearsTheSearchAndReappliesTheSelection) {
    auto manager = open();
    select(*manager, u8"我的均线");
    manager->getSearchBox().getField().setText("MA", true);
    manager->tabChanged(1);
    EXPECT_TRUE(manager->getSearchBox().getField().isEmpty());
    // Hidden, not removed: the button still exists, which is why the states below begin with "0"
    // and not with "-".
    EXPECT_FALSE(manager->getButton(Button::newButton)->isVisible());
    EXPECT_TRUE(manager->getTree(1).isVisible());
    EXPECT_FALSE(manager->getTree(0).isVisible());
    EXPECT_EQ(buttonStates(*manager), "00000--");
    manager->tabChanged(0);
    EXPECT_TRUE(manager->getButton(Button::newButton)->isVisible());
    // Coming back applies the kept selection to the buttons once more; without that they would
    // still show the state of tab 1, where nothing was selected.
    EXPECT_EQ(buttonStates(*manager), "01111--") << "tab 0 keeps its selection";
}

TEST_F(FormulaManagerTest, WithoutCommonFormulasTabOneShowsNoTree) {
    formula::FormulaList common;
    store->getCommonFormulas(common);
    // The flags are cleared while walking the test's own list, not the store's, and before the
    // manager is opened.
    for (const auto& f : common)
        f->setCommon(false);
    auto manager = open();
    manager->tabChanged(1);
    EXPECT_FALSE(manager->getTree(1).isVisible());
}

TEST_F(FormulaManagerTest, PickerChoosesOnDoubleClickAndASecondWindowIsRefused) {
    int inner = 0;
    int result = 0;
    {
        // Set up before the call that blocks: showFormulaManagerDialog() returns only when its
        // window closes, so everything done to the open window has to happen in this callback.
        WhileModal chooser([&](CQvCommonDialog& dialog) {
            auto* manager = dynamic_cast<CFormulaMainComponent*>(dialog.getContentComponent());
            ASSERT_NE(manager, nullptr);
            // Asked for while the first window is up. The call has to come back at once with -2,
            // told apart from 1 for a choice and 0 for a window that was just closed.
            inner = showFormulaManagerDialog(&owner, false, false, *store);
            auto* item = select(*manager, u8"我的均线");
            manager->itemDoubleClicked(item->getLevel(), item);
        });
        result = showFormulaManagerDialog(&owner, true, true, *store);
    }
    EXPECT_EQ(inner, -2);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(owner.chosen, std::vector<juce::String>{utf8(u8"我的均线")});
    EXPECT_EQ(owner.closed, 1);
}

// "新建" with nothing selected did nothing: it writes into the first group of the first category.
TEST_F(FormulaManagerTest, NewWithNothingSelectedOpensTheDefaultGroupsEditor) {
    auto manager = open();
    // A precondition: with an item already selected, the test would not show how the default group
    // is found.
    ASSERT_EQ(manager->getTree(0).getNumSelectedItems(), 0);
    ASSERT_TRUE(manager->getButton(Button::newButton)->isEnabled());
    manager->buttonClicked(manager->getButton(Button::newButton));
    EXPECT_EQ(dialogs.titles, std::vector<juce::String>{utf8(u8"公式编辑器-新建")});
    ASSERT_EQ(manager->getTree(0).getNumSelectedItems(), 1);
    EXPECT_EQ(manager->currentItemText(), utf8(u8"均线型")) << "the group the new formula goes into";
}

TEST_F(FormulaManagerTest, ADoubleClickOpensTheEditorOnlyWhereAFormulaMayChange) {
    auto manager = open();
    auto* featured = select(*manager, "HV_FUND");
    manager->itemDoubleClicked(featured->getLevel(), featured);
    EXPECT_TRUE(dialogs.titles.empty());
    auto* system = select(*manager, "MA");
    manager->itemDoubleClicked(system->getLevel(), system);
    ASSERT_FALSE(dialogs.tips.empty());
    EXPECT_EQ(dialogs.tips.front(), utf8(u8"建议不要修改系统公式算法！|如已修改，可在编辑时"));
    // The warning about system formulas is itself a dialog and takes title 0, so the editor's
    // window comes second. For the featured formula above not even a warning appears.
    EXPECT_EQ(dialogs.titles[1], utf8(u8"公式编辑器-修改"));
    auto* group = find(*manager, u8"系统组");
    // Closed first, so that the double click has something visible to do: on a group it opens the
    // branch instead of an editor.
    group->setOpen(false);
    manager->itemDoubleClicked(group->getLevel(), group);
    EXPECT_TRUE(group->isOpen());
}

// The store's file cannot be written: every change is taken back and the trees stay as they were.
TEST_F(FormulaManagerTest, AFailedSaveTakesEveryChangeBack) {
    // Declared before the manager, which works on this store to the end of the test and must not
    // outlive it.
    auto unwritable = makeUnwritableStore();
    fill(*unwritable);
    auto manager = open(false, false, unwritable.get());
    const auto tree0 = outline(manager->getRoot(0).getNode());
    // Looks at the last tip, because the tips of all the failed actions pile up in one list and
    // some of them are preceded by a question.
    const auto failedSave = [this](const char* headline) {
        // The headline and why the store could not be written (its folder is a file here), in
        // words: no file's path.
        return !dialogs.tips.empty() && dialogs.tips.back().startsWith(utf8(headline) + "|") &&
               dialogs.tips.back().contains("Not a directory") && !dialogs.tips.back().contains("/");
    };

    select(*manager, u8"条件选股");
    int category = -1;
    EXPECT_FALSE(manager->addGroup(utf8(u8"新组"), category));
    EXPECT_TRUE(failedSave(u8"新建失败"));
    EXPECT_EQ(unwritable->getGroups(1).size(), 1u);

    select(*manager, u8"均线型");
    EXPECT_FALSE(manager->renameGroup(utf8(u8"改名组")));
    EXPECT_TRUE(failedSave(u8"修改失败"));
    EXPECT_EQ(unwritable->findFormula("MA")->getGroupName(), gbk(u8"均线型"));
    // Renaming a group also changes the formulas in it, and for MA that costs it its mark as a
    // system formula. Taking back the group's name alone would leave MA deletable.
    EXPECT_TRUE(unwritable->findFormula("MA")->isSystem()) << "the rename's touch is taken back";
    formula::FormulaList inGroup;
    unwritable->getFormulasByTypeAndGroup(0, gbk(u8"均线型"), inGroup);
    EXPECT_EQ(inGroup.size(), 2u);

    select(*manager, u8"空组");
    manager->deleteItem();
    EXPECT_TRUE(failedSave(u8"删除失败"));
    unwritable->getFormulasByTypeAndGroup(0, gbk(u8"空组"), inGroup);
    // Exactly one: 0 would mean that the group was lost, 2 that it was put back next to a copy
    // still there.
    EXPECT_EQ(std::count_if(unwritable->getGroups(0).begin(), unwritable->getGroups(0).end(),
                            [](const auto& g) { return g.name == gbk(u8"空组"); }),
              1);

    formula::FormulaList before;
    unwritable->getAllFormulas(before);
    select(*manager, u8"我的均线");
    manager->deleteItem();
    EXPECT_TRUE(failedSave(u8"删除失败"));
    formula::FormulaList after;
    unwritable->getAllFormulas(after);
    // The lists are compared in order, so a formula put back at the end of the store would fail
    // here even though nothing is missing.
    EXPECT_EQ(after, before) << "the deleted formula is back in its place";
    EXPECT_EQ(owner.changed, 0);

    // Nothing is selected again: the formula whose deletion was taken back must still be the
    // current item.
    manager->toggleCommon();
    EXPECT_TRUE(failedSave(u8"设置失败"));
    EXPECT_FALSE(unwritable->findFormula(gbk(u8"我的均线"))->isCommon());
    EXPECT_EQ(manager->getButton(Button::commonButton)->getButtonText(), utf8(u8"设为常用"));
    EXPECT_EQ(owner.commonChanges, (std::vector<juce::String>{utf8(u8"我的均线:on"), utf8(u8"我的均线:off")}))
        << "the owner hears the flag go back";
    EXPECT_EQ(outline(manager->getRoot(0).getNode()), tree0);

    manager->tabChanged(1);
    const auto tree1 = outline(manager->getRoot(1).getNode());
    select(*manager, "TREND");
    manager->toggleCommon();
    EXPECT_TRUE(failedSave(u8"设置失败"));
    EXPECT_TRUE(unwritable->findFormula("TREND")->isCommon());
    EXPECT_EQ(outline(manager->getRoot(1).getNode()), tree1) << "the item stays until its save succeeded";
}

// The editor's "选择公式" window is the manager as a picker without "设为常用": "确 定" on a formula
// gives it back, closing the window gives nothing.
TEST_F(FormulaManagerTest, TheImportWindowPicksAStoredFormula) {
    struct Case {
        const char* name;
        bool choose;
    };
    for (const Case c : {Case{"chosen", true}, Case{"closed", false}}) {
        SCOPED_TRACE(c.name);
        juce::String title;
        // Starts as true, the wrong answer, so the check below fails if the callback never got to
        // look at the window.
        bool offersCommon = true;
        WhileModal picker([&](CQvCommonDialog& dialog) {
            title = dialog.getName();
            auto* manager = dynamic_cast<CFormulaMainComponent*>(dialog.getContentComponent());
            ASSERT_NE(manager, nullptr);
            EXPECT_EQ(manager->getHeight(), 680 - CQvCommonDialog::titleBarHeight);
            offersCommon = findButton(*manager, utf8(u8"设为常用")) != nullptr;
            select(*manager, u8"我的均线");
            if (c.choose)
                clickButton(*manager, u8"确 定");
            else
                dialog.exitModalState(0);
        });
        const auto picked = runFormulaPickerDialog(*store);
        EXPECT_EQ(title, utf8(u8"选择公式"));
        EXPECT_FALSE(offersCommon);
        // The choice comes back as the stored formula itself, or as null when the window was
        // closed. The owner's list stays empty, as this picker reports by its return value and not
        // through the callbacks.
        EXPECT_EQ(picked, c.choose ? store->findFormula(gbk(u8"我的均线")) : nullptr);
        EXPECT_TRUE(owner.chosen.empty());
    }
}

// The program's start-up installs the picker for "引入公式" and the manager and editor windows
// for the charts.
TEST_F(FormulaManagerTest, RegistrationInstallsTheWindowsTheOthersReach) {
    // Both registrations belong to the whole program, so they are cleared to get a known start and
    // cleared again at the end for the tests that follow.
    setFormulaPickerWindow({});
    formula_windows::install({});
    EXPECT_EQ(formula_windows::showManager(&owner, true, true), 0) << "nothing installed: nothing opens";
    registerFormulaEditorContentTypes();
    EXPECT_TRUE(hasFormulaPickerWindow());
    CFormulaEditorComponent editor(CFormulaEditorComponent::newMode, nullptr, CFormulaEditorComponent::indicator, {},
                                   *store);
    EXPECT_TRUE(findButton(editor, utf8(u8"引入公式"))->isEnabled());
    juce::StringArray titles;
    {
        WhileModal closer([&](CQvCommonDialog& dialog) {
            titles.add(dialog.getName());
            dialog.exitModalState(0);
        });
        // The same 0 that came back above with nothing installed, so it proves little by itself.
        // The recorded titles show that both windows really opened, one after the other.
        EXPECT_EQ(formula_windows::showManager(&owner, true, true), 0) << "the window's own result";
        EXPECT_EQ(runFormulaPickerWindow(), nullptr);
    }
    EXPECT_EQ(titles, juce::StringArray(utf8(u8"公式管理"), utf8(u8"选择公式")));
    setFormulaPickerWindow({});
    formula_windows::install({});
}

}  // namespace
