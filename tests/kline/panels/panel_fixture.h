// What the tests of the chart's panels, dialogs and widgets share: a JUCE session, the black skin
// in a folder of the test's own, and the modal dialogs that open on the way (prompts, dialog
// frames) answered and recorded.
#pragma once

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "look/dialogs/common_dialog.h"
#include "look/dialogs/message_components.h"
#include "support/kline_test_support.h"
#include "support/modal_recorder.h"
#include "support/mouse_events.h"
#include "test_support/active_window.h"
#include "test_support/juce_session.h"
#include "test_support/scratch_folder.h"
#include "look/text/utf8.h"

namespace kline_test {

inline const ::testing::Environment* const panelSession = ::testing::AddGlobalTestEnvironment(new JuceSession());

// The component's pixels as it paints itself, row by row.
inline std::vector<juce::uint32> render(juce::Component& component) {
    const auto image = component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
    std::vector<juce::uint32> pixels;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            pixels.push_back(image.getPixelAt(x, y).getARGB());
    return pixels;
}

// Clicks the window's title-bar close button as a user's click reaches it: on the active window.
inline void clickCloseButton(juce::DocumentWindow& window) {
    activateLikeAPress(window);
    window.getCloseButton()->triggerClick();
}

// Clicks the window's close button, again while the window is still shown, until closed() holds;
// false when it did not within the arrival limit.
inline bool clickCloseUntil(juce::Component::SafePointer<juce::DocumentWindow> window,
                            const std::function<bool()>& closed) {
    return runMessagesUntil([&] {
        if (window != nullptr && window->isVisible())
            clickCloseButton(*window);
        return closed();
    });
}

class PanelTest : public SkinnedFolderTest {
protected:
    PanelTest() : SkinnedFolderTest("qv_kline_panels") {}
};

}  // namespace kline_test
