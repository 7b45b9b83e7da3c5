/*
 * Turns the engine's flat function table into lists grouped by category, and searches and orders
 * their texts. loadFunctionCatalogue converts the GBK texts of a row and files the row under its
 * category's name; searchFunctionNames works on that result without going back to the table.
 * Nothing is cached here, so each load walks the table again.
 */
#include "formula_editor/catalogue/function_catalogue.h"

#include <algorithm>

#include "formula/built_in_functions.h"
#include "formula_editor/text/gbk_bridge.h"
#include "formula_editor/text/pinyin_initials.h"

namespace {

juce::String textOrMissing(const std::string& gbk) { return gbk.empty() ? juce::String("---") : formula_text::fromGbk(gbk); }

}  // namespace

juce::String getFunctionCategoryName(int id) { return formula_text::fromGbk(formula::innerCategoryName(id)); }

std::vector<FunctionCategory> loadFunctionCatalogue() {
    std::vector<FunctionCategory> catalogue;
    const juce::String noCategory("----");
    for (const formula::InnerFuncDef& row : formula::innerFunctionTable()) {
        const juce::String category = getFunctionCategoryName(row.category);
        // Four dashes mean an id without a category and drop the row; the three dashes of
        // textOrMissing only stand in for an empty text.
        if (category == noCategory)
            continue;
        FunctionEntry entry{textOrMissing(row.name), textOrMissing(row.alias), textOrMissing(row.title),
                            textOrMissing(row.help)};
        // Looking through all categories found so far lets the rows of one category lie apart in
        // the table.
        auto found = std::find_if(catalogue.begin(), catalogue.end(),
                                  [&](const FunctionCategory& c) { return c.name == category; });
        if (found == catalogue.end())
            catalogue.push_back({category, {std::move(entry)}});
        else
            found->entries.push_back(std::move(entry));
    }
    return catalogue;
}

std::vector<juce::String> searchFunctionNames(const std::vector<FunctionCategory>& catalogue,
                                              const juce::String& keyword) {
    std::vector<juce::String> names;
    if (keyword.isEmpty())
        return names;
    for (const auto& category : catalogue)
        for (const auto& entry : category.entries)
            if (entry.name.containsIgnoreCase(keyword))
                names.push_back(entry.name);
    // For "MA" the order is MA (position 0, length 2), MACD (0, 4), EMA (1, 3). Names equal in
    // both values come in no fixed order, as std::sort is not stable.
    std::sort(names.begin(), names.end(), [&](const juce::String& a, const juce::String& b) {
        const int atA = a.indexOfIgnoreCase(keyword);
        const int atB = b.indexOfIgnoreCase(keyword);
        return atA != atB ? atA < atB : a.length() < b.length();
    });
    return names;
}

std::string titleSortKey(const juce::String& title) {
    return formula_text::gbkToPinyinInitials(formula_text::toGbkDroppingOthers(title));
}
