/*
 * Stateless conversions for the chart's keyboard and linkage input: forwarded key codes become
 * JUCE key presses, and steps, shortcuts and linkage codes become period indexes. Stepping and
 * shortcuts both pass over period 5, while splitCodeAndPeriod accepts whatever isValidPeriod does.
 */
#include "kline/chart/chart_keys.h"

#include "kline/model/graph_basic_data.h"

namespace kline {

namespace {

constexpr int keyTwoHourPeriod = 5;

struct ForwardedKey {
    int code;
    int juceCode;
};

// The peers' extended key codes and the keys they stand for.
const ForwardedKey forwardedKeys[] = {
    {65573, juce::KeyPress::leftKey},     {65574, juce::KeyPress::upKey},
    {65575, juce::KeyPress::rightKey},    {65576, juce::KeyPress::downKey},
    {65572, juce::KeyPress::homeKey},     {65571, juce::KeyPress::endKey},
    {65569, juce::KeyPress::pageUpKey},   {65570, juce::KeyPress::pageDownKey},
    {65581, juce::KeyPress::insertKey},   {65582, juce::KeyPress::deleteKey},
    {65652, juce::KeyPress::F5Key},       {65655, juce::KeyPress::F8Key},
    {65657, juce::KeyPress::F10Key},      {9, juce::KeyPress::tabKey},
    {13, juce::KeyPress::returnKey},      {27, juce::KeyPress::escapeKey},
    {32, juce::KeyPress::spaceKey},
};
constexpr int forwardedNumberPad0 = 65632;

// The test for empty text is needed because containsOnly is true for it. Signs, blanks and decimal
// points are refused.
bool isWholeNumber(const juce::String& text) {
    return text.isNotEmpty() && text.containsOnly("0123456789");
}

}  // namespace

juce::KeyPress keyPressFromForwarded(int keyCode, int modifierFlags) {
    int flags = 0;
    if ((modifierFlags & 1) != 0)
        flags |= juce::ModifierKeys::shiftModifier;
    if ((modifierFlags & 2) != 0)
        flags |= juce::ModifierKeys::ctrlModifier;
    if ((modifierFlags & 4) != 0)
        flags |= juce::ModifierKeys::altModifier;
    // A code that is neither in the table nor on the number pad goes through unchanged.
    int code = keyCode;
    for (const auto& key : forwardedKeys)
        if (key.code == keyCode)
            code = key.juceCode;
    // The ten number pad codes are consecutive on both sides, so 65635 becomes numberPad0 + 3.
    if (keyCode >= forwardedNumberPad0 && keyCode <= forwardedNumberPad0 + 9)
        code = juce::KeyPress::numberPad0 + (keyCode - forwardedNumberPad0);
    return juce::KeyPress(code, juce::ModifierKeys(flags), 0);
}

// Wraps at both ends, 8 forward to 0 and 0 back to 8, then skips 5 in the direction of travel: 4
// goes forward to 6, and 6 goes back to 4.
int stepPeriod(int period, bool forward) {
    int p = forward ? period + 1 : period - 1;
    if (p > kPeriodCount - 1)
        p = 0;
    if (p < 0)
        p = kPeriodCount - 1;
    if (p == keyTwoHourPeriod)
        p = forward ? keyTwoHourPeriod + 1 : keyTwoHourPeriod - 1;
    return p;
}

std::optional<int> periodOfShortcut(const juce::String& shortcut) {
    if (!isWholeNumber(shortcut) || shortcut.length() != 2)
        return std::nullopt;
    // "91" to "95" give 0 to 4, and "96" to "98" give 6 to 8 after the skip below; "90" and "99"
    // fall outside.
    int p = shortcut.getIntValue() - 91;
    if (p < 0 || p > 7)
        return std::nullopt;
    if (p >= keyTwoHourPeriod)
        ++p;
    return p;
}

std::optional<CodeWithPeriod> splitCodeAndPeriod(const juce::String& linkageCode) {
    if (!linkageCode.containsChar('|'))
        return CodeWithPeriod{linkageCode, std::nullopt};
    juce::StringArray parts;
    parts.addTokens(linkageCode, "|", "");
    // "abc|3" gives the code abc with period 3, while "abc|x" or a second bar refuses the whole
    // text. The two-digit limit keeps the number small enough for getIntValue.
    if (parts.size() != 2 || !isWholeNumber(parts[1]) || parts[1].length() > 2)
        return std::nullopt;
    const int period = parts[1].getIntValue();
    if (!isValidPeriod(period))
        return std::nullopt;
    return CodeWithPeriod{parts[0], period};
}

}  // namespace kline
