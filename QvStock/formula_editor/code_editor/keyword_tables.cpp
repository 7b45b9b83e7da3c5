/*
 * Builds the keyword maps from the built-in function table and some extra words, and answers the
 * queries of colouring, tips and completion. Words are upper-cased and then searched only in the
 * map for their length. Attributes sit in a separate set, matched after trailing digits are
 * removed.
 */
#include "formula_editor/code_editor/keyword_tables.h"

#include <cmath>

#include "formula/built_in_functions.h"
#include "formula_editor/text/gbk_bridge.h"

namespace {

// Statement words that the function table does not hold.
const char* const kExtraWords[] = {"END",    "THEN",   "ELSE",   "UNTIL",  "DATA3",  "DATA4",    "DATA5", "DATA6",
                                   "DATA7",  "DATA8",  "DATA9",  "DATA10", "DOWNTO", "REPEAT", "CONTINUE"};

// Line-style attributes that may carry a number directly behind them.
const char* const kAttributes[] = {"ALIGN", "LINETHICK", "PRECISION", "PXDN", "PXUP", "SHIFT"};

// "LINETHICK3" becomes "LINETHICK"; a word of digits alone becomes empty.
juce::String withoutTrailingDigits(const juce::String& word) {
    int end = word.length();
    while (end > 0 && juce::CharacterFunctions::isDigit(word[end - 1]))
        --end;
    return word.substring(0, end);
}

}  // namespace

KeywordTables::KeywordTables() : maps(mapCount) {
    for (const formula::InnerFuncDef& row : formula::innerFunctionTable()) {
        const juce::String name(row.name);
        const KeywordTipItem texts{name, formula_text::fromGbk(row.title), formula_text::fromGbk(row.help)};
        if (name.isNotEmpty())
            insert(name, texts);
        // The alias shares the row's texts, so its tip item carries the row's name, not the alias.
        if (!row.alias.empty())
            insert(juce::String(row.alias), texts);
    }
    for (const char* word : kExtraWords)
        insert(word, KeywordTipItem{word, {}, {}});
    for (const char* attribute : kAttributes)
        attributes.insert(attribute);
}

void KeywordTables::insert(const juce::String& key, const KeywordTipItem& item) {
    // emplace leaves an existing key alone, so the order of insertion decides which texts win.
    // Keys are stored as spelled, and one with lower-case letters would not be found by the
    // upper-cased lookups.
    maps[static_cast<size_t>(mapIndexFor(key.length()))].emplace(key, item);
}

bool KeywordTables::isAttributeWithNumber(const juce::String& upperWord, juce::String& attribute) const {
    // The output is set even when the result is false. A bare attribute without digits also
    // passes.
    attribute = withoutTrailingDigits(upperWord);
    return attributes.count(attribute) != 0;
}

bool KeywordTables::isKeyword(const juce::String& word) const {
    const juce::String key = word.toUpperCase();
    if (map(mapIndexFor(key.length())).count(key) != 0)
        return true;
    juce::String attribute;
    return isAttributeWithNumber(key, attribute);
}

bool KeywordTables::lookup(juce::String& word, KeywordTipItem& item) const {
    juce::String key = word.toUpperCase();
    juce::String attribute;
    // Stripping comes before the search, so word may be shortened even when the lookup then fails;
    // item changes only on success.
    if (isAttributeWithNumber(key, attribute)) {
        word = attribute;
        key = attribute;
    }
    const auto& keywords = map(mapIndexFor(key.length()));
    const auto found = keywords.find(key);
    if (found == keywords.end())
        return false;
    item = found->second;
    return true;
}

void KeywordTables::collectCompletions(const juce::String& prefix, const juce::Font& font, juce::StringArray& rows,
                                       int& widest) const {
    rows.clear();
    widest = 0;
    const auto collectFrom = [&](const std::map<juce::String, KeywordTipItem>& keywords) {
        for (const auto& [key, item] : keywords) {
            if (!key.startsWithIgnoreCase(prefix))
                continue;
            const juce::String row = key + " " + item.title;
            rows.add(row);
            widest = std::max(widest, static_cast<int>(std::ceil(font.getStringWidthFloat(row))));
        }
    };
    // Shorter keywords cannot start with the prefix, so their maps are skipped. "MA" visits maps 2
    // to 9; a prefix of 12 characters skips the loop and uses map 0 alone.
    for (int index = std::max(1, prefix.length()); index <= 9; ++index)
        collectFrom(map(index));
    collectFrom(map(0));
}
