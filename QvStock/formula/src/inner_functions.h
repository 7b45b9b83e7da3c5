// The built-in names of the formula language: functions the compiler turns into calls, and
// keywords, line-style attributes and operators that the formula editor lists and explains.
// One read-only table of 287 records followed by a terminator, read by the compiler (names to
// ids), the interpreter (an id's argument count, through CInnerFuncInfo) and the editor.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace formula {

// Id of the records that cannot be called (keywords, attributes, operators, DATA2) and of
// the terminator.
constexpr int kNotCallableId = 65535;

// Records in the table, terminator excluded, and entries of the index, terminator included.
constexpr int kInnerFunctionCount = 287;
constexpr int kInnerFuncIndexCount = kInnerFunctionCount + 1;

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

// The lexer's lookup: the first callable record, in table order, whose name, then title,
// then alias equals identifier byte for byte; records with kNotCallableId are skipped.
// Null when none matches.
const InnerFuncDef* findInnerFunction(std::string_view identifier);

// The GBK name under which the editor groups a category; "----" for an unknown code.
std::string innerCategoryName(int category);

// The interpreter's index over the table: all records and the terminator, ascending by id,
// the entries with kNotCallableId last in no particular order among themselves.
class CInnerFuncInfo {
public:
    CInnerFuncInfo();
    virtual ~CInnerFuncInfo();
    CInnerFuncInfo(const CInnerFuncInfo&) = delete;
    CInnerFuncInfo& operator=(const CInnerFuncInfo&) = delete;

    int count() const { return count_; }

    // The entry at position i; null when i is negative or not below count().
    const InnerFuncDef* at(int i) const;

    // Binary search over the index; null when no record has this id (the interpreter then
    // ends the run with error 108). Id kNotCallableId gives one of the non-callable records.
    const InnerFuncDef* findById(int id) const;

private:
    std::unique_ptr<const InnerFuncDef*[]> index_;
    int count_;
};

}  // namespace formula
