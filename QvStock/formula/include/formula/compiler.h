// The formula compiler: turns the source text of one formula into compiled code in the
// formula's code buffer, together with the formula's output map, line records, reference
// list, literal text, name list and flags. One-pass, stops at the first error; the error
// code, line and column are then kept here (errors.h lists the codes). CFormula::compile is
// the short way for a host; this class adds the choice of how references find formulas.
#pragma once

#include "formula/formula_lookup.h"

#include <memory>
#include <string>
#include <utility>

namespace formula {

class CFormula;
class CParser;

namespace compiler {
class Translator;
}

class FuncParser {
public:
    // Resolves references through defaultFormulaLookup() until told otherwise.
    FuncParser();
    ~FuncParser();
    FuncParser(const FuncParser&) = delete;
    FuncParser& operator=(const FuncParser&) = delete;

    // Takes the formula and a copy of its source; the variable table restarts with the
    // formula's parameters (state parameter, value its default).
    void attach(CFormula* formula);

    // Compiles the attached formula into a fresh code buffer of the formula: returns the
    // error code, 0 when none. Packing the code is left to the caller (CFormula::compile).
    // After an error in a statement the formula holds no instructions and keeps its old
    // flags, literal text and name list.
    int compile();

    // How references ("NAME.LINE") find the formulas they name.
    void setFormulaLookup(FormulaLookup lookup) { lookup_ = std::move(lookup); }

    // The error of the last compile: code (0 none), line and column (0-based; the column
    // counts bytes of the GBK text). A missing ")" or ";" is placed right after the token
    // before it, any other error at the token that raised it.
    int errorCode() const { return errorCode_; }
    int errorLine() const { return errorLine_; }
    int errorColumn() const { return errorColumn_; }
    // The identifier an unknown name (kErrUndefined) or a reserved word used as a name
    // (kErrReservedName) is about, in GBK as written; empty for the other errors.
    const std::string& errorName() const { return errorName_; }

private:
    // Called by compile when every statement compiled: resolves the jumps, writes the output
    // map, line records, flags, literal text and name list into the formula. Raises error 2
    // (no output line) and 34 (a second output of a stock-selection condition).
    void finish();

    std::unique_ptr<CParser> symbols_;
    std::string source_;
    FormulaLookup lookup_;
    std::unique_ptr<compiler::Translator> translator_;
    int errorCode_ = 0;
    int errorLine_ = 0;
    int errorColumn_ = 0;
    std::string errorName_;
};

}  // namespace formula
