// 添加股票 under the user's own keys on an X server without a window manager: closed by Escape, it
// gives the keys back to the window it was opened from, where Alt+F4 then closes that window.
#include "look/desktop/queued_x_events.h"
#include "look/text/utf8.h"
#include "quotes/search/code_list.h"
#include "test_support/real_windows.h"
#include "test_support/juce_session.h"
#include "test_support/pointer_script.h"
#include "test_support/real_input.h"
#include "test_support/scratch_folder.h"

namespace {

const auto* const juceSession = ::testing::AddGlobalTestEnvironment(new JuceSession());

// The window 添加股票 is opened from: a page that takes keys, and a count of its closes.
class OwnerWindow : public juce::DocumentWindow {
public:
    OwnerWindow() : juce::DocumentWindow("owner", juce::Colours::grey, juce::DocumentWindow::closeButton, false) {
        page.setWantsKeyboardFocus(true);
        page.setSize(600, 400);
        setContentNonOwned(&page, true);
        setTopLeftPosition(40, 40);
        addToDesktop();
        setVisible(true);
    }
    ~OwnerWindow() override { clearContentComponent(); }
    void closeButtonPressed() override { ++closes; }

    juce::Component page;
    int closes = 0;
};

juce::DialogWindow* addStockWindow() {
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* window = dynamic_cast<juce::DialogWindow*>(juce::TopLevelWindow::getTopLevelWindow(i)))
            if (window->getName() == utf8(u8"添加股票") && window->isShowing())
                return window;
    return nullptr;
}

class AddStockKeys : public SkinnedFolderTest {
protected:
    AddStockKeys() : SkinnedFolderTest("qv_add_stock_keys") {}
};

TEST_F(AddStockKeys, EscapeGivesTheKeysBackSoThatAltF4ClosesTheOwner) {
    ASSERT_TRUE(real_input::available()) << "the X server has no test extension";
    OwnerWindow owner;
    // As the program has it: X events read ahead by a call that waited for the server are handled.
    std::unique_ptr<QueuedXEventsWatch> queuedEvents;
    const auto ownerHasKeys = [&] {
        return settled(owner) && real_input::hasInputFocus(nativeWindowOf(owner)) && owner.hasKeyboardFocus(true);
    };
    PointerScript script;
    script.then("the owner shows", [&] { return settled(owner); }, [&] {
        queuedEvents = std::make_unique<QueuedXEventsWatch>();
        owner.toFront(true);
    });
    script.then("the owner is the active window", [&] { return real_input::hasInputFocus(nativeWindowOf(owner)); },
                [&] { owner.page.grabKeyboardFocus(); });
    script.then("添加股票 opens from the owner with the keys", ownerHasKeys, [] { openAddStockDialog(utf8(u8"自选股")); });
    script.then("添加股票 has the keys",
                [] {
                    auto* window = addStockWindow();
                    return window != nullptr && settled(*window) && real_input::hasInputFocus(nativeWindowOf(*window));
                },
                [] { real_input::pressKey("Escape"); });
    script.waitFor("Escape closed it", [] { return addStockWindow() == nullptr; });
    script.then("the owner has the keys again", ownerHasKeys, [] { real_input::pressKeyWith("Alt_L", "F4"); });
    script.waitFor("Alt+F4 closed the owner", [&] { return owner.closes > 0; });
    EXPECT_TRUE(script.run(20000)) << "stuck at: " << script.stuckAt();
}

}  // namespace
