// Mouse events made by hand for components under test.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kline_test {

// A mouse event at a point of the component, as JUCE would deliver it there (the left button
// unless other modifiers are given).
inline juce::MouseEvent mouseAt(juce::Component& target, juce::Point<float> at,
                                juce::ModifierKeys mods = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)) {
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(source, at, mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target, now, at,
                            now, 1, false);
}

}  // namespace kline_test
