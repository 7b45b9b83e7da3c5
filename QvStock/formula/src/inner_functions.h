// The engine's side of the built-in names (formula/built_in_functions.h): the compiler's lookup
// by name and the interpreter's index by id.
#pragma once

#include <memory>
#include <string_view>

#include "formula/built_in_functions.h"

namespace formula {

// Entries of the index, terminator included.
constexpr int kInnerFuncIndexCount = kInnerFunctionCount + 1;

// The lexer's lookup: the first callable record, in table order, whose name, then title,
// then alias equals identifier byte for byte; records with kNotCallableId are skipped.
// Null when none matches.
const InnerFuncDef* findInnerFunction(std::string_view identifier);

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
