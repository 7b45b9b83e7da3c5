/*
 * Works out window rectangles from the free area of the display around a point, and switches a
 * window between maximised and restored. Restoring and centring share one lookup of that area,
 * which falls back to the main display.
 */
#include "look/desktop/window_placement.h"

#include "look/desktop/window_manager_hints.h"

namespace {

juce::Rectangle<int> freeAreaAround(juce::Point<int> point) {
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    if (const auto* display = displays.getDisplayForPoint(point))
        return display->userArea;
    if (const auto* primary = displays.getPrimaryDisplay())
        return primary->userArea;
    // With no display known the area is empty, which centredOn tests for.
    return {};
}

}  // namespace

juce::Rectangle<int> restoredWindowBounds(const juce::Component& window) {
    const auto area = freeAreaAround(window.getScreenBounds().getCentre());
    // In a free area of 1366 x 728 this gives 1280 x 728: the width fits, the height is cut.
    return juce::Rectangle<int>(juce::jmin(kRestoredWidth, area.getWidth()), juce::jmin(kRestoredHeight, area.getHeight()))
        .withCentre(area.getCentre());
}

void setMaximised(juce::ResizableWindow& window, bool maximised) {
    tellMaximised(window, maximised);
    window.setFullScreen(maximised);
}

void toggleMaximised(juce::ResizableWindow& window) {
    // Read before setMaximised changes the state. The restored bounds are set last, replacing
    // those that leaving full screen brings back.
    const bool maximise = !window.isFullScreen();
    setMaximised(window, maximise);
    if (!maximise)
        window.setBounds(restoredWindowBounds(window));
}

juce::Rectangle<int> centredOn(const juce::Component* owner, int width, int height) {
    juce::Point<int> centre;
    if (owner != nullptr && owner->isShowing()) {
        centre = owner->getScreenBounds().getCentre();
    } else if (const auto* primary = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()) {
        centre = primary->userArea.getCentre();
    }
    const juce::Rectangle<int> bounds = juce::Rectangle<int>(width, height).withCentre(centre);
    const auto area = freeAreaAround(centre);
    // Constraining to an empty area would shrink the window to nothing.
    return area.isEmpty() ? bounds : bounds.constrainedWithin(area);
}
