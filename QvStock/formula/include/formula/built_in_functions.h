// The built-in names of the formula language: functions the compiler turns into calls, and
// keywords, line-style attributes and operators that the formula editor lists and explains.
// One read-only table of 287 records followed by a terminator, read by the compiler (names to
// ids), the interpreter (an id's argument count) and the editor (keyword tables and the
// function catalogue).
#pragma once

#include <string>
#include <vector>

namespace formula {

// Id of the records that cannot be called (keywords, attributes, operators, DATA2) and of
// the terminator.
constexpr int kNotCallableId = 65535;

// Records in the table, terminator excluded.
constexpr int kInnerFunctionCount = 287;

// Highest category code; category 15 has no members.
constexpr int kInnerCategoryCount = 21;

// One built-in name. name and alias are ASCII, title and help are GBK; help holds a
// description, a line "用法:" with the call form and often "例如:" examples, lines separated by
// CR LF. An empty alias means none. The terminator has id kNotCallableId, empty texts and
// zero counts.
struct InnerFuncDef {
    int id;
    std::string name;
    std::string alias;
    std::string title;
    std::string help;
    int argCount;  // 0 to 7
    int category;  // 1 to 21
};

// The table in table order: kInnerFunctionCount records, then the terminator. Built on first
// use (the texts are converted to GBK once) and kept for the whole run.
const std::vector<InnerFuncDef>& innerFunctionTable();

// The GBK name under which the editor groups a category; "----" for an unknown code.
std::string innerCategoryName(int category);

}  // namespace formula
