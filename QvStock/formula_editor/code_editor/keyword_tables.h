// The keyword tables of one code editor: every name of the engine's built-in function table and
// its alias, and a few statement words, each with its tip texts, in ten maps by word length;
// and the six line-style attributes that may carry a number behind them (LINETHICK3). The
// tokeniser colours words by them, the keyword tip looks words up in them and the completion
// list collects keywords from them. Built once per editor; read-only afterwards.
#pragma once

#include <map>
#include <set>
#include <vector>

#include <juce_graphics/juce_graphics.h>

// One keyword's tip texts: the name of the table row it came from (for an alias, the row's own
// name; may be empty), the short title and the help text (lines joined with CR LF).
struct KeywordTipItem {
    juce::String name;
    juce::String title;
    juce::String help;
};

class KeywordTables {
public:
    // Words longer than this are never keywords.
    static constexpr int maxWordLength = 20;
    static constexpr int mapCount = 10;

    // buildKeywordTables: the function table's names and aliases in table order, then the extra
    // statement words; the first row that brings a word keeps it.
    KeywordTables();

    // The map of keywords of the length: index = length for 1 to 9, 0 for every other length.
    static int mapIndexFor(int length) { return length >= 1 && length <= 9 ? length : 0; }
    const std::map<juce::String, KeywordTipItem>& map(int index) const { return maps[static_cast<size_t>(index)]; }

    // The tokeniser's keyword test: the word (as typed) in the map of its length, ignoring case,
    // or, without its trailing digits, one of the attributes.
    bool isKeyword(const juce::String& word) const;

    // The keyword tip's lookup: an attribute with a number behind it is looked up as the bare
    // attribute, and word becomes that attribute. False when the word is no keyword.
    bool lookup(juce::String& word, KeywordTipItem& item) const;

    // The completion rows of the prefix ("KEY title"), from the map of the prefix's length up
    // to 9, then the map of longer keywords, each in key order; widest is the widest row in the
    // font, rounded up.
    void collectCompletions(const juce::String& prefix, const juce::Font& font, juce::StringArray& rows,
                            int& widest) const;

private:
    void insert(const juce::String& key, const KeywordTipItem& item);
    bool isAttributeWithNumber(const juce::String& upperWord, juce::String& attribute) const;

    std::vector<std::map<juce::String, KeywordTipItem>> maps;
    std::set<juce::String> attributes;
};
