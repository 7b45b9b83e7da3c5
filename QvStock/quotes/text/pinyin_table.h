// Pinyin initials of Chinese names, read once from "PinYin.txt" beside the program: one line per
// character, the character, one space and its pinyin (only its first letter is used). Lists
// order names by these initials and menus filter by typed letters.
// Built on first use; read-only afterwards. Message thread only.
#pragma once

#include <map>

#include <juce_core/juce_core.h>

class PinyinTable {
public:
    // The table of the "PinYin.txt" beside the running program (empty when the file is missing).
    static const PinyinTable& instance();

    // Reads the file: UTF-16 with a byte-order mark or UTF-8; a line with at least two fields
    // split at single spaces maps field 1 to field 2 (a later line replaces an earlier one).
    explicit PinyinTable(const juce::File& file);

    // Per character: "*", ASCII letters and digits and full-width capitals as they are; a listed
    // character gives the first letter of its pinyin; anything else nothing.
    juce::String toInitials(const juce::String& text) const;

private:
    std::map<juce::String, juce::String> initials;
};
