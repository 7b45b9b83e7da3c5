// Tells the user that a part of the program reached from a content (a dialog or window of a
// subsystem that is not there yet) is not open yet: a notice bubble over the component, in the
// placeholder's words ("公式管理 — 暂未开放"). Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

void reportUnavailable(juce::Component& over, const juce::String& what);
