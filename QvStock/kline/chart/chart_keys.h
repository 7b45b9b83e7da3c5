// The key vocabulary of the K-line chart: forwarded key presses, period steps and shortcuts,
// and the "code|period" form of a linkage. Pure functions, message thread or any.
#pragma once

#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace kline {

// A key press forwarded in a component message ("KEYCODE", "KEYMODIFIERS") as the program's
// peers number keys: arrows, Home, End, Page Up/Down, Insert, Delete, F5, F8, F10 and the
// numeric pad by their extended codes (left 65573 ...), other keys by their character; the
// modifiers Shift 1, Ctrl 2, Alt 4. The same key as JUCE names it here; no text character.
juce::KeyPress keyPressFromForwarded(int keyCode, int modifierFlags);

// The next period going forward (F8, "[") or backward ("]"): 0-8 round, 2小时线 (5) skipped.
int stepPeriod(int period, bool forward);

// The period of a shortcut text "91" to "98" (1分钟 ... 小时线, then 日线, 周线, 月线); none for
// any other text.
std::optional<int> periodOfShortcut(const juce::String& shortcut);

// A linkage code of the form "code|period": the code and the period when the period is a
// number 0-8; a code without "|" comes back alone; a malformed period is refused (no value).
struct CodeWithPeriod {
    juce::String code;
    std::optional<int> period;
};
std::optional<CodeWithPeriod> splitCodeAndPeriod(const juce::String& linkageCode);

}  // namespace kline
