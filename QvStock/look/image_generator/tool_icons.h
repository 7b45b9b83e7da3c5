// The drawing toolbox's icon strips: 65 square icons side by side, by image index.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include "palette.h"

inline constexpr int kToolIconCount = 65;

// The strip of every tool icon at `side` pixels; the hot strip (under the mouse, pressed or
// selected) puts each icon on a soft plate in the highlight colour.
juce::Image drawToolIconStrip(const Palette& p, int side, bool hot);
