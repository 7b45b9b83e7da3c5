// The definitions of the system formulas as the data file holds them: per formula its
// name, kind, group, usage note, parameters, main-chart flag and source text, all UTF-8.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace formula::system_formulas {

struct ParameterDefinition {
    std::string name;
    float defaultValue = 0;
    float minValue = 0;
    float maxValue = 0;
    float step = 1;
};

struct FormulaDefinition {
    std::string name;
    std::int32_t type = 0;  // a FormulaType
    std::string group;
    std::string note;  // lines joined by "\r\n"
    std::vector<ParameterDefinition> params;
    bool mainChart = false;
    std::string source;  // lines joined by "\r\n"
    int line = 0;        // where the entry starts in the data file, 1-based
};

// A malformed data file; the message names the line.
class DefinitionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the data file. Entries start with "@formula NAME"; then, one per line, "kind
// indicator|selector|trader|colour", "group NAME", "note TEXT" (one line of the note each),
// "param NAME DEFAULT MIN MAX STEP" (in order), "main" (an indicator drawn on the price
// chart), and "source", after which every line up to the next entry is source text. Lines
// that start with "#" are comments, also between source lines; blank lines outside a source
// are skipped. Throws DefinitionError
// for an unknown line, a bad value, a missing kind, group or source, a parameter whose
// default lies outside its range or whose step is not positive, and a repeated name.
std::vector<FormulaDefinition> parseDefinitions(std::string_view text);

}  // namespace formula::system_formulas
