// The dialog frame: its size around the content, its window on the desktop, the Escape key, and
// which drags move it.
#include "dialog_test_support.h"
#include "run_until.h"

namespace {

using DialogFrame = DialogTest;

TEST_F(DialogFrame, TakesTheContentsSizePlusTitleBarAndBorder) {
    const struct {
        const char* name;
        bool borderless;
        juce::Rectangle<int> frame, content;
    } cases[] = {
        {"bordered", false, {0, 0, 202, 132}, {1, 31, 200, 100}},
        {"borderless", true, {0, 0, 200, 130}, {0, 30, 200, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        juce::Component content;
        content.setSize(200, 100);
        CQvCommonDialog frame("T", &content, juce::DocumentWindow::closeButton, false, c.borderless);
        EXPECT_EQ(frame.getLocalBounds(), c.frame);
        EXPECT_EQ(content.getBounds(), c.content);
        EXPECT_EQ(frame.getContentComponent(), &content);
        EXPECT_NE(frame.getCloseButton(), nullptr);
        EXPECT_EQ(frame.getMinimiseButton(), nullptr);
        EXPECT_EQ(frame.getTitleBarHeight(), 30);
    }
}

// Peers are numbered in the order they are made: a window made and thrown away while the frame
// is built shows as a gap between the numbers of the windows made just before and after it.
TEST_F(DialogFrame, AFrameOnTheDesktopMakesItsWindowOnceWithoutAShadow) {
    juce::Component before, after, content;
    content.setSize(200, 100);
    before.addToDesktop(0);
    CQvCommonDialog frame("T", &content, juce::DocumentWindow::closeButton, true, false);
    after.addToDesktop(0);
    auto* peer = frame.getPeer();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->getUniqueID() - before.getPeer()->getUniqueID(),
              after.getPeer()->getUniqueID() - peer->getUniqueID());
    EXPECT_EQ(peer->getStyleFlags() & juce::ComponentPeer::windowHasDropShadow, 0);
    EXPECT_EQ(frame.getLocalBounds(), juce::Rectangle<int>(202, 132));
}

// A content with nothing that takes keys leaves them with the frame; Escape there presses the
// close button, also the one a skin switch made anew.
TEST_F(DialogFrame, EscapePressesTheCloseButtonInEverySkin) {
    struct Frame : CQvCommonDialog {
        using CQvCommonDialog::CQvCommonDialog;
        void closeButtonPressed() override {
            ++presses;
            CQvCommonDialog::closeButtonPressed();
        }
        int presses = 0;
    };
    LookAndFeel_S2 white;
    for (auto* skinUsed : {static_cast<juce::LookAndFeel*>(skin.get()), static_cast<juce::LookAndFeel*>(&white)}) {
        juce::Component content;
        content.setSize(200, 100);
        Frame frame("T", &content, juce::DocumentWindow::closeButton, true, false);
        frame.setLookAndFeel(skinUsed);
        WhileModal hook([](CQvCommonDialog& dialog) {
            if (run_until::runUntil([&] { return dialog.hasKeyboardFocus(false); }))
                dialog.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
            if (!run_until::runUntil([&] { return !dialog.isCurrentlyModal(false); }))
                dialog.exitModalState(-1);
        });
        EXPECT_EQ(frame.runModal(), 0);
        EXPECT_EQ(frame.presses, 1);
        frame.setLookAndFeel(nullptr);
    }
}

class DialogDragging : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        content.setSize(300, 200);
        field.setBounds(20, 20, 100, 24);
        content.addAndMakeVisible(field);
        frame = std::make_unique<CQvCommonDialog>("T", &content, juce::DocumentWindow::closeButton, false, false);
        frame->setTopLeftPosition(100, 100);
    }
    void TearDown() override {
        frame.reset();
        DialogTest::TearDown();
    }

    // A press at `from` and a drag to `to`, both in the coordinates of the component pressed,
    // as the frame hears them.
    juce::Point<int> drag(juce::Component& pressed, juce::Point<float> from, juce::Point<float> to) {
        const auto start = frame->getPosition();
        const auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        const juce::ModifierKeys leftButton(juce::ModifierKeys::leftButtonModifier);
        const juce::MouseEvent down(source, from, leftButton, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &pressed, &pressed, now,
                                    from, now, 1, false);
        const juce::MouseEvent moved(source, to, leftButton, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &pressed, &pressed, now,
                                     from, now, 1, true);
        frame->mouseDown(down);
        frame->mouseDrag(moved);
        return frame->getPosition() - start;
    }

    juce::Component content;
    juce::TextEditor field;
    std::unique_ptr<CQvCommonDialog> frame;
};

TEST_F(DialogDragging, TitleBarAlwaysMovesTheWindow) {
    EXPECT_EQ(drag(*frame, {50.0f, 10.0f}, {80.0f, 25.0f}), juce::Point<int>(30, 15));
}

TEST_F(DialogDragging, ChildrenOfTheContentNeverMoveIt) {
    frame->setDragFromContent(true);
    EXPECT_EQ(drag(field, {5.0f, 5.0f}, {45.0f, 25.0f}), juce::Point<int>());
}

TEST_F(DialogDragging, ContentBackgroundMovesItOnlyWhenAsked) {
    EXPECT_EQ(drag(content, {200.0f, 150.0f}, {210.0f, 170.0f}), juce::Point<int>());
    frame->setDragFromContent(true);
    EXPECT_EQ(drag(content, {200.0f, 150.0f}, {210.0f, 170.0f}), juce::Point<int>(10, 20));
}

}  // namespace
