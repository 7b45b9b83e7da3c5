// The notices the formula manager opens over itself, on an X server without a window manager
// (the test program runs on a display of its own) and, run again by app_notice_over_dialog_openbox,
// with openbox managing it, under the user's own pointer and keys: each notice stands above the
// manager and has the keyboard, and a click on its button closes it; a notice stays above a window
// the program shows while it waits (the landing pop-up over a notice told after the login).
#include "formula_editor/formula_editor_services.h"
#include "formula_editor/manager/formula_manager.h"
#include "formula_editor/text/gbk_bridge.h"
#include "look/desktop/queued_x_events.h"
#include "look/dialogs/common_dialog.h"
#include "look/dialogs/message_components.h"
#include "look/dialogs/message_dialogs.h"
#include "look/text/utf8.h"
#include "formula_store_test.h"
#include "test_support/real_windows.h"
#include "test_support/juce_session.h"
#include "test_support/pointer_script.h"
#include "test_support/real_input.h"
#include "test_support/scratch_folder.h"

namespace {

const auto* const juceSession = ::testing::AddGlobalTestEnvironment(new JuceSession());

// The item of that text in the manager's tree of every formula, its branches opened on the way.
CTreeViewItemMain* itemTitled(juce::TreeViewItem& parent, const juce::String& text) {
    for (int i = 0; i < parent.getNumSubItems(); ++i) {
        auto* item = dynamic_cast<CTreeViewItemMain*>(parent.getSubItem(i));
        if (item == nullptr)
            continue;
        item->setOpen(true);
        if (item->getText() == text)
            return item;
        if (auto* found = itemTitled(*item, text))
            return found;
    }
    return nullptr;
}

// Counts the presses the program has handled, those a modal state refused included.
struct HandledClicks : juce::MouseListener {
    HandledClicks() { juce::Desktop::getInstance().addGlobalMouseListener(this); }
    ~HandledClicks() override { juce::Desktop::getInstance().removeGlobalMouseListener(this); }
    void mouseDown(const juce::MouseEvent&) override { ++count; }
    int count = 0;
};

class NoticeOverDialogTest : public FormulaStoreTest {
protected:
    NoticeOverDialogTest() : FormulaStoreTest("qv_notice_over_dialog") {}

    HandledClicks clicks;
};

TEST_F(NoticeOverDialogTest, ANoticeStaysAboveTheManagerAndTakesKeysAndClicks) {
    struct Case {
        const char* name;
        const char* formula;
        const char* button;
        std::vector<const char*> answers;  // the button clicked in each notice, in order
    };
    const Case cases[] = {
        {"设为常用 on a system formula", "EXPMA", u8"设为常用", {u8"确 定"}},
        {"删除, 是, on a user formula", u8"我的均线", u8"删除", {u8"是", u8"确 定"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int result = -100;
        juce::MessageManager::callAsync(
            [&] { result = showFormulaManagerDialog(&owner, false, false, *store); });

        const auto manager = [] { return dialogTitled(utf8(u8"公式管理")); };
        // The dialog opened over the manager, while it holds the modal state.
        const auto notice = [&]() -> CQvCommonDialog* {
            auto* modal = dynamic_cast<CQvCommonDialog*>(juce::Component::getCurrentlyModalComponent());
            return modal != nullptr && modal != manager() && modal->isShowing() ? modal : nullptr;
        };
        // The notice on top of the modal states, with the keys in its window and in the program.
        const auto noticeReady = [&] {
            auto* shown = notice();
            return shown != nullptr && manager() != nullptr && settled(*shown) && settled(*manager()) &&
                   real_input::hasInputFocus(nativeWindowOf(*shown)) && shown->hasKeyboardFocus(true);
        };
        std::vector<bool> noticeAbove;
        // Told to a window manager, which otherwise raises the clicked manager over the notice.
        std::vector<bool> noticeOwned;
        PointerScript script;
        script.then("the manager shows", [&] { return manager() != nullptr && manager()->isCurrentlyModal(false); },
                    [&] {
                        watchQueuedEvents();
                        auto* content = dynamic_cast<CFormulaMainComponent*>(manager()->getContentComponent());
                        ASSERT_NE(content, nullptr);
                        auto* item = itemTitled(content->getRoot(CFormulaMainComponent::allTab), utf8(c.formula));
                        ASSERT_NE(item, nullptr) << c.formula;
                        item->setSelected(true, true, juce::sendNotification);
                    });
        script.then("its button is clicked",
                    [&] {
                        auto* button = buttonTitled(*manager(), utf8(c.button));
                        return button != nullptr && button->isEnabled() && settled(*button);
                    },
                    [&] { clickReally(*buttonTitled(*manager(), utf8(c.button))); });
        juce::Component::SafePointer<juce::Component> clicked;
        int clicksBefore = 0;
        for (const char* answer : c.answers) {
            script.then("a notice shows with the keys", noticeReady, [&] {
                noticeAbove.push_back(real_input::stackedAbove(nativeWindowOf(*notice()), nativeWindowOf(*manager())));
                noticeOwned.push_back(real_input::ownerOf(nativeWindowOf(*notice())) == nativeWindowOf(*manager()));
                // A click on the manager beside the notice, which the notice's modal state refuses.
                clicksBefore = clicks.count;
                const auto beside = manager()->getScreenPosition() + juce::Point<int>(60, 60);
                real_input::clickAt(beside.x, beside.y);
            });
            script.then("the notice stays above the clicked manager",
                        [&] {
                            return clicks.count > clicksBefore && notice() != nullptr && settled(*notice()) &&
                                   real_input::stackedAbove(nativeWindowOf(*notice()), nativeWindowOf(*manager()));
                        },
                        [&, answer] {
                            clicked = notice();
                            auto* button = buttonTitled(*notice(), utf8(answer));
                            ASSERT_NE(button, nullptr) << answer;
                            clickReally(*button);
                        });
            script.waitFor("the click closed the notice", [&] { return clicked == nullptr || !clicked->isShowing(); });
        }
        script.then("the manager has the modal state again",
                    [&] { return juce::Component::getCurrentlyModalComponent() == manager(); },
                    [&] { manager()->exitModalState(0); });
        script.waitFor("the manager closed", [&] { return result != -100; });
        EXPECT_TRUE(script.run(60000)) << "stuck at: " << script.stuckAt();
        EXPECT_EQ(noticeAbove, std::vector<bool>(c.answers.size(), true)) << "each notice above the manager";
        EXPECT_EQ(noticeOwned, std::vector<bool>(c.answers.size(), true)) << "each notice owned by the manager";
    }
}

TEST_F(NoticeOverDialogTest, ANoticeStaysAboveAWindowShownWhileItWaits) {
    const auto title = utf8(u8"文件已损坏");
    int result = -100;
    juce::MessageManager::callAsync([&] {
        result = showMessageDialog(title, utf8(u8"设置文件已损坏"), {}, CMessageComponent::warningIcon,
                                   CBaseMessageComponent::okOnly, juce::DocumentWindow::closeButton);
    });
    // A window of the program's frame that is not modal, shown and brought forward as the landing
    // pop-up shows itself.
    juce::Label popUpContent({}, "pop-up");
    popUpContent.setSize(720, 470);
    std::unique_ptr<CQvCommonDialog> popUp;
    const auto notice = [&] { return dialogTitled(title); };
    PointerScript script;
    script.then("the notice shows with the keys",
                [&] {
                    return notice() != nullptr && notice()->isCurrentlyModal(false) && settled(*notice()) &&
                           real_input::hasInputFocus(nativeWindowOf(*notice()));
                },
                [&] {
                    watchQueuedEvents();
                    popUp = std::make_unique<CQvCommonDialog>(utf8(u8"弹窗"), &popUpContent,
                                                              juce::DocumentWindow::closeButton, true, false);
                    popUp->setBounds(notice()->getBounds().withSizeKeepingCentre(popUp->getWidth(), popUp->getHeight()));
                    popUp->setVisible(true);
                    popUp->toFront(true);
                });
    script.then("the notice comes back above the pop-up",
                [&] {
                    return popUp->isShowing() && settled(*popUp) && notice() != nullptr && settled(*notice()) &&
                           real_input::stackedAbove(nativeWindowOf(*notice()), nativeWindowOf(*popUp));
                },
                [&] { clickReally(*buttonTitled(*notice(), utf8(u8"确 定"))); });
    script.waitFor("the click closed the notice", [&] { return result != -100; });
    EXPECT_TRUE(script.run(60000)) << "stuck at: " << script.stuckAt();
    EXPECT_EQ(result, 1);
}

}  // namespace
