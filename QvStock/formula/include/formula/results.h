// One output of a formula run and the container of all outputs. A formula also keeps the
// stored styles of its output lines in a CResults (its line records).
#pragma once

#include "formula/series.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace formula {

// Data and style of one output line.
struct FormulaLine {
    std::string name;
    std::int32_t lineStyle = 0;
    float thickness = 1.0f;  // thickness or pixel offset
    std::uint32_t colour = 0xFFFFFF;
    std::uint16_t shift = 0;
    std::uint8_t flag = 0;
    std::shared_ptr<CDataArray> data = std::make_shared<CDataArray>();
};

// The record of one drawing or commentary call; defined with the drawing functions.
struct FormulaDraw;

struct FormulaResult {
    std::shared_ptr<FormulaLine> line;  // set for an output line
    std::shared_ptr<FormulaDraw> draw;  // set for a drawing
    std::int32_t kind = 0;              // 0 output line, non-zero drawing
};

// The outputs of a run, in order. Copies share the lines and drawings, never the series.
class CResults {
public:
    void append(const FormulaResult& result) { entries_.push_back(result); }
    void append(FormulaResult&& result) { entries_.push_back(std::move(result)); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    // Throws std::out_of_range for an index outside the list.
    const FormulaResult& at(std::size_t i) const { return entries_.at(i); }
    void clear() { entries_.clear(); }
    void swap(CResults& other) noexcept { entries_.swap(other.entries_); }

    std::vector<FormulaResult>::const_iterator begin() const { return entries_.begin(); }
    std::vector<FormulaResult>::const_iterator end() const { return entries_.end(); }

private:
    std::vector<FormulaResult> entries_;
};

}  // namespace formula
