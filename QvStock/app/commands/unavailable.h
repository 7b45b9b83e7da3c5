// Commands whose part of the program is not there yet tell the user so, and log it, instead of
// doing nothing.
#pragma once

#include <juce_core/juce_core.h>

// Shows “<feature>”暂未开放 in a "提示" message box and logs the request.
void reportUnavailable(const juce::String& feature);
