// The catalogue of the formula language's built-in functions, by category, built from the
// engine's function table: what the dialog "插入函数" lists, sorts and searches.
#pragma once

#include <string>
#include <vector>

#include <juce_core/juce_core.h>

// One function; a text the table does not have reads "---".
struct FunctionEntry {
    juce::String name;
    juce::String alias;
    juce::String title;
    juce::String help;
};

struct FunctionCategory {
    juce::String name;
    std::vector<FunctionEntry> entries;  // in table order
};

// The category's name ("行情函数" ...); "----" for an id that names none.
juce::String getFunctionCategoryName(int id);

// The categories in order of first appearance in the table, each with its functions; a category
// without functions does not appear.
std::vector<FunctionCategory> loadFunctionCatalogue();

// The names that contain the keyword, ignoring case: those with the keyword earlier first, then
// shorter first. None for an empty keyword.
std::vector<juce::String> searchFunctionNames(const std::vector<FunctionCategory>& catalogue,
                                              const juce::String& keyword);

// The sort key of a title: its pinyin initials (other characters as they are), compared bytewise.
std::string titleSortKey(const juce::String& title);
