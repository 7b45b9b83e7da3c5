// The skin's style name that web pages are given ("#style#", the host's start page): "black" or
// "white". Message thread only.
#pragma once

#include <juce_core/juce_core.h>

// The style of the skin manager; "black" while there is none yet (a page told of the first skin
// while the skin manager is still being made).
juce::String currentStyleName();
