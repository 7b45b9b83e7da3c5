// The keyword tables: every name and alias of the engine's function table and the extra statement
// words, by length, first row wins; and the completion rows they give a typed prefix.
#include "editor_test_support.h"

#include "formula/built_in_functions.h"
#include "formula_editor/code_editor/keyword_tables.h"
#include "formula_editor/text/gbk_bridge.h"

namespace {

using KeywordTablesTest = EditorTest;

// Searches in table order, because the tables keep the first row that brings a word. A missing
// name throws, which fails the test instead of comparing with some other row.
const formula::InnerFuncDef& firstRowNamed(const std::string& name) {
    for (const auto& row : formula::innerFunctionTable())
        if (row.name == name)
            return row;
    throw std::runtime_error("no row " + name);
}

TEST_F(KeywordTablesTest, HoldEveryNameAndAliasInTheMapOfItsLength) {
    const KeywordTables tables;
    int rowsWithName = 0;
    for (const auto& row : formula::innerFunctionTable()) {
        // Either of the two may be empty, and an empty word has no entry to look for.
        for (const std::string& word : {row.name, row.alias}) {
            if (word.empty())
                continue;
            const juce::String key(word);
            // The map is chosen by the length of the word itself, so a name and its alias can lie
            // in different maps: IF in map 2, IIF in map 3.
            EXPECT_EQ(tables.map(KeywordTables::mapIndexFor(key.length())).count(key), 1u) << word;
        }
        // Rows without a name are left out of the count, even if they have an alias.
        rowsWithName += row.name.empty() ? 0 : 1;
    }
    EXPECT_EQ(rowsWithName, formula::kInnerFunctionCount);
    EXPECT_EQ(formula::innerFunctionTable().back().category, 0);
    // Words written out here instead of being read from the function table. Punctuation counts
    // towards the length like letters do: the quoted word has six characters and shares its map
    // with DATA10.
    for (const char* word : {"[]", "\".#$@\"", "ENTERLONG", "SETLBOUND", "CONTINUE", "DATA10"}) {
        const juce::String key(word);
        EXPECT_EQ(tables.map(KeywordTables::mapIndexFor(key.length())).count(key), 1u) << word;
    }
}

TEST_F(KeywordTablesTest, TheFirstRowThatBringsAWordKeepsIt) {
    const KeywordTables tables;
    // at() throws for a missing key, so a word in the wrong map fails the test here. END is a
    // keyword without texts, and a lookup that finds it can still have nothing to show.
    const auto& end = tables.map(3).at("END");
    EXPECT_EQ(end.name, "END");
    EXPECT_TRUE(end.title.isEmpty());
    EXPECT_TRUE(end.help.isEmpty());

    const auto& function = firstRowNamed("IF");
    const auto& ifItem = tables.map(2).at("IF");
    // The function table holds its texts in GBK, so they are converted before they are compared
    // with the item's.
    EXPECT_EQ(ifItem.title, formula_text::fromGbk(function.title));
    EXPECT_EQ(ifItem.help, formula_text::fromGbk(function.help));
    EXPECT_EQ(function.alias, "IIF");
    // An alias carries its row's name and texts.
    const auto& alias = tables.map(3).at("IIF");
    EXPECT_EQ(alias.name, "IF");
    EXPECT_EQ(alias.title, ifItem.title);
    EXPECT_EQ(tables.map(1).at("C").name, "CLOSE");
    // Words of more than nine characters share map 0; MARKETLABEL has eleven.
    EXPECT_EQ(tables.map(0).at("MARKETLABEL").name, "MARKETLABEL");
}

TEST_F(KeywordTablesTest, KeywordTestIgnoresCaseAndReadsAttributesWithNumbers) {
    const KeywordTables tables;
    // A number may follow an attribute word, as in LINETHICK2 or linethick12, but a letter may
    // not, as in LINETHICKX. A function name does not take one: MA5 is no keyword, although MA is.
    const struct {
        const char* word;
        bool keyword;
    } cases[] = {
        {"close", true},     {"Close", true},       {"IIF", true},          {"LINETHICK2", true},
        {"LINETHICK", true}, {"linethick12", true}, {"LINETHICKX", false}, {"MA5", false},
        {"TO", false},       {"SHIFT1", true},      {"PXDN3", true},       {"ALIGN0", true},
        {"END", true},       {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tables.isKeyword(c.word), c.keyword) << c.word;

    // lookup writes the key it found back into its argument, in capitals and without the number,
    // so the word has to be a variable.
    juce::String word = "linethick3";
    KeywordTipItem item;
    ASSERT_TRUE(tables.lookup(word, item));
    EXPECT_EQ(word, "LINETHICK");
    EXPECT_EQ(item.name, "LINETHICK");
}

TEST_F(KeywordTablesTest, CompletionRowsComeByLengthThenKeyOrder) {
    const KeywordTables tables;
    const juce::Font font(16.0f);
    // Prefixes in both cases, one that leads to attribute words, and one whose match is long
    // enough for the map of longer words.
    for (const char* prefix : {"m", "ma", "MA", "c", "linet", "marketlab"}) {
        SCOPED_TRACE(prefix);
        juce::StringArray rows;
        int widest = 0;
        tables.collectCompletions(prefix, font, rows, widest);
        ASSERT_FALSE(rows.isEmpty());
        juce::String previous;
        int widestRow = 0;
        for (const auto& row : rows) {
            // The key ends at the first blank, and the title follows it.
            const juce::String key = row.upToFirstOccurrenceOf(" ", false, false);
            EXPECT_TRUE(key.startsWithIgnoreCase(prefix)) << row;
            EXPECT_EQ(row, key + " " + tables.map(KeywordTables::mapIndexFor(key.length())).at(key).title);
            // Maps 1 to 9 by length, then the longer keywords; key order within a map.
            const auto rank = [](const juce::String& k) { return k.length() <= 9 ? k.length() : 10; };
            if (previous.isNotEmpty()) {
                // The comparison is strict, so a key listed twice fails too. MA comes before MAX
                // by length; two keys of ten or more characters have the same rank and are ordered
                // by their text.
                EXPECT_TRUE(rank(previous) < rank(key) || (rank(previous) == rank(key) && previous < key))
                    << previous << " before " << key;
            }
            previous = key;
            // Each row's width is rounded up before the maximum is taken, so the widest row fits
            // into the whole number of pixels.
            widestRow = std::max(widestRow, static_cast<int>(std::ceil(font.getStringWidthFloat(row))));
        }
        EXPECT_EQ(widest, widestRow);
    }
    juce::StringArray rows;
    int widest = 0;
    tables.collectCompletions("MA", font, rows, widest);
    // The blank after MA matters: without it a row for MAX would pass as well.
    EXPECT_TRUE(rows[0].startsWith("MA ")) << rows[0];
    EXPECT_TRUE(rows.contains("MAX " + tables.map(3).at("MAX").title));
    // rows still holds the matches for MA, so this also checks that a search without matches
    // empties the list.
    tables.collectCompletions("zzz", font, rows, widest);
    EXPECT_TRUE(rows.isEmpty());
}

}  // namespace
