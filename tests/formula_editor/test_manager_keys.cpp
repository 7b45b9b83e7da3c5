// The formula manager's tree under the user's own pointer and keys, in the manager's window as the
// program opens it (a modal dialog on an X server without a window manager; the test program runs
// on a display of its own): a click puts the keys in the tree, the arrows move the selection, and
// Return does what a double-click does (a group opens or closes, a formula opens in the editor).
#include "manager_fixture.h"

#include "look/desktop/queued_x_events.h"
#include "look/dialogs/common_dialog.h"
#include "test_support/real_input.h"
#include "run_until.h"

namespace {

// The longest wait for the manager's window and what the pointer and keys do in it.
constexpr int waitMs = 10000;

bool runUntil(const std::function<bool()>& condition) { return run_until::runUntil(condition, waitMs); }

class ManagerKeysTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        ASSERT_TRUE(real_input::available()) << "the X server has no test extension";
    }
    void TearDown() override {
        CQvCommonDialog::setModalLoopHook(nullptr);
        ManagerTest::TearDown();
    }

    // Opens the manager's window as the program does and runs the steps inside its modal loop once
    // it shows; the dialogs the manager opens over itself (the editor) are noted and closed at once.
    void runInManager(const std::function<void()>& steps) {
        CQvCommonDialog::setModalLoopHook([this, &steps](CQvCommonDialog& dialog) {
            if (auto* manager = dynamic_cast<CFormulaMainComponent*>(dialog.getContentComponent())) {
                shown = manager;
                if (runUntil([&] { return dialog.isShowing(); }))
                    steps();
                dialog.exitModalState(0);
                return;
            }
            opened.push_back(dialog.getName());
            dialog.exitModalState(0);
        });
        showFormulaManagerDialog(&owner, false, false, *store);
        shown = nullptr;
    }

    juce::TreeView& tree() { return shown->getTree(CFormulaMainComponent::allTab); }
    juce::String selectedText() {
        auto* item = shown->getSelectedItem();
        return item != nullptr ? item->getText() : juce::String("nothing");
    }
    void clickOn(CTreeViewItemMain& item) {
        const auto row = item.getItemPosition(true);
        const auto at = tree().localPointToGlobal(juce::Point<int>(row.getX() + 30, row.getCentreY()));
        real_input::clickAt(at.x, at.y);
    }
    // Presses the key and waits until the program has acted on it.
    static bool press(const char* key, const std::function<bool()>& done) {
        real_input::pressKey(key);
        return runUntil(done);
    }

    // As in the program: a key read ahead into Xlib's queue is handled without waiting for another.
    const QueuedXEventsWatch queuedEvents;
    CFormulaMainComponent* shown = nullptr;
    std::vector<juce::String> opened;
};

TEST_F(ManagerKeysTest, ArrowsMoveTheSelectionAndReturnActsAsADoubleClick) {
    bool ran = false;
    runInManager([&] {
        ran = true;
        auto* group = find(*shown, u8"均线型");
        ASSERT_NE(group, nullptr);
        group->setOpen(false);
        clickOn(*group);
        ASSERT_TRUE(runUntil([&] { return selectedText() == utf8(u8"均线型"); })) << "the click selected " << selectedText();
        ASSERT_TRUE(runUntil([&] { return tree().hasKeyboardFocus(true); })) << "the click left the keys elsewhere";

        const int row = group->getRowNumberInTree();
        auto* below = dynamic_cast<CTreeViewItemMain*>(tree().getItemOnRow(row + 1));
        ASSERT_NE(below, nullptr);
        EXPECT_TRUE(press("Down", [&] { return shown->getSelectedItem() == below; })) << "Down left " << selectedText();
        EXPECT_TRUE(press("Up", [&] { return shown->getSelectedItem() == group; })) << "Up left " << selectedText();

        // Return on a group opens and closes it, as a double-click does.
        EXPECT_TRUE(press("Return", [&] { return group->isOpen(); })) << "Return did not open the group";
        EXPECT_TRUE(press("Return", [&] { return !group->isOpen(); })) << "Return did not close the group";
        ASSERT_TRUE(press("Return", [&] { return group->isOpen(); }));

        // Down into the group to its first formula; Return opens it in the editor.
        auto* formula = dynamic_cast<CTreeViewItemMain*>(group->getSubItem(0));
        ASSERT_NE(formula, nullptr);
        ASSERT_TRUE(press("Down", [&] { return shown->getSelectedItem() == formula; })) << "Down left " << selectedText();
        EXPECT_TRUE(press("Return", [&] { return !opened.empty(); }))
            << "Return on " << formula->getText() << " opened nothing";
        EXPECT_EQ(shown->getSelectedItem(), formula) << "the selection stays";
    });
    EXPECT_TRUE(ran) << "the manager's window did not show";
}

}  // namespace
