// An X event that a call has read into Xlib's queue outside the message loop's reading of the
// display, waiting for the server's reply or looking for an event of another kind (as the repaint
// does), is handled with the pointer still: the window manager's close (what Alt+F4 sends) and a
// click on a dialog's button (确定), as the quit question gets them.
#include "look/desktop/queued_x_events.h"

#include <functional>

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/desktop/plain_program.h"
#include "test_support/outside_x_events.h"
#include "test_support/screenshot_program.h"

namespace {

constexpr int kHandledWaitMs = 20000;

// Before the test program's JUCE session opens the display.
const bool protocolKnown = knowWindowManagersProtocol();

// A top-level window with a button that notes the close asked for and the button's click.
class AskedWindow : public juce::Component {
public:
    AskedWindow() {
        button.onClick = [this] { clicked = true; };
        addAndMakeVisible(button);
        setOpaque(true);
        addToDesktop(0);
        setBounds(60, 60, 300, 160);
        setVisible(true);
    }
    void paint(juce::Graphics& g) override {
        g.fillAll(juce::Colours::black);
        ++paints;
    }
    void resized() override { button.setBounds(100, 60, 100, 40); }
    void userTriedToCloseWindow() override { closeAsked = true; }

    juce::TextButton button{"OK"};
    bool clicked = false;
    bool closeAsked = false;
    int paints = 0;
};

struct StrandedCase {
    const char* name;
    OutsideEvent event;
    ReadAhead readBy;
    std::function<bool(const AskedWindow&)> handled;
};

}  // namespace

TEST(QueuedXEvents, AnEventReadAheadIsHandledWithoutAnother) {
    const auto closeAsked = [](const AskedWindow& window) { return window.closeAsked; };
    const auto clicked = [](const AskedWindow& window) { return window.clicked; };
    const StrandedCase cases[] = {
        {"the window manager's close, read by a reply", OutsideEvent::windowManagersClose, ReadAhead::byReply,
         closeAsked},
        {"a click on the button, read by a reply", OutsideEvent::clickAt, ReadAhead::byReply, clicked},
        {"the window manager's close, read by an event search", OutsideEvent::windowManagersClose,
         ReadAhead::byEventSearch, closeAsked},
        {"a click on the button, read by an event search", OutsideEvent::clickAt, ReadAhead::byEventSearch, clicked},
    };
    ASSERT_TRUE(protocolKnown) << "no X server";
    for (const auto& stranded : cases) {
        SCOPED_TRACE(stranded.name);
        AskedWindow window;
        ASSERT_TRUE(runMessagesUntil([&] { return window.paints > 0; }, kHandledWaitMs))
            << "the window did not paint";
        // Quiet: nothing left to paint, so that no event of the server's wakes the loop.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(200);

        const QueuedXEventsWatch watch;
        sendFromAnotherClient(window, stranded.event, window.button.getBounds().getCentre());
        ASSERT_GT(readAheadOnProgramDisplay(stranded.readBy), 0) << "the event did not wait in Xlib's queue";
        // Handed over as it was read, it is handled before the loop has come round: nothing
        // else the server sends is needed (and on a quiet screen none comes for seconds).
        ASSERT_TRUE(letMessagesCatchUp());
        EXPECT_TRUE(stranded.handled(window)) << stranded.name << " waited in the queue";
    }
}
