// What the compiler and the interpreter share: the attached formula, its variable table
// (parameters first, then the variables in order of first appearance) and the error of the
// last compilation or run.
#pragma once

#include "code.h"
#include "formula/series.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace formula {

class CFormula;

// One parameter or variable.
class CVariableTable {
public:
    virtual ~CVariableTable();

    // Variable states.
    static constexpr std::int32_t kSeen = 0;      // used, not yet assigned
    static constexpr std::int32_t kAssigned = 1;  // assigned or declared
    static constexpr std::int32_t kParameter = 2;

    std::string name;  // upper case; empty for an unnamed output line
    std::int32_t state = kSeen;
    std::int32_t kind = kSingleValue;  // kSingleValue, kSeriesValue or kTextValue
    double value = kMissing;
    std::string text;
    std::int8_t lineStyle = -1;  // -1 none, 2-11 a style attribute, -n from ALIGNn
    std::uint8_t shift = 0;
    std::int8_t thickness = 0;  // thickness code or pixel offset
    std::int32_t colour = -1;   // -1 none, else 0xRRGGBB
    std::uint8_t output = 0;    // 1 for an output line
    std::int32_t drawing = 0;   // 1 when the last value came from a drawing call
    std::int32_t drawIndex = -1;
    std::int32_t mapNumber = 0;
    std::shared_ptr<CDataArray> series;
    std::uint8_t isArray = 0;
    std::vector<double> arrayValues;  // capacity = size(); never shrinks
    std::int32_t arrayLength = 0;
    std::vector<std::string> textArray;
};

enum class LookupScope { Parameters, Variables, All };

class CParser {
public:
    CParser();
    virtual ~CParser();
    CParser(const CParser&) = delete;
    CParser& operator=(const CParser&) = delete;

    // Remembers the formula and its kind; the compiler and the interpreter do more.
    virtual void attach(CFormula* formula);

    // Index of the entry whose name equals the upper-case name, or -1. Parameters are the
    // first min(parameter count, table size) entries.
    int find(std::string_view upperName, LookupScope scope) const;
    // Appends a variable; returns its index.
    int addVariable(std::string upperName, std::int32_t state);
    void clearVariables();
    // Drops every variable after the parameters.
    void keepParameters();

    CFormula* formula() const { return formula_; }
    std::int32_t formulaKind() const { return kind_; }
    int variableCount() const { return static_cast<int>(variables_.size()); }
    CVariableTable* variable(int i) const { return variables_.at(static_cast<std::size_t>(i)).get(); }
    int parameterCount() const;

    int errorCode() const { return errorCode_; }
    int errorLine() const { return errorLine_; }
    int errorColumn() const { return errorColumn_; }

protected:
    CFormula* formula_ = nullptr;
    std::vector<std::unique_ptr<CVariableTable>> variables_;
    std::int32_t kind_ = 0;
    int errorCode_ = 0;
    int errorLine_ = 0;
    int errorColumn_ = 0;
};

}  // namespace formula
