/*
 * Turns the style words that follow an expression into the colour, thickness, shift and lineStyle
 * fields of a CVariableTable. isAttributeWord recognises a word by its prefix, and applyAttribute
 * picks the field by that same prefix and converts the rest of the word. Line styles take a
 * separate path by function id, through isLineStyleId and applyLineStyle. Several words write
 * thickness or lineStyle, so the one applied last wins.
 */
#include "attributes.h"

#include "parser.h"
#include "text_helpers.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace formula::compiler {
namespace {

constexpr std::string_view kColor = "COLOR";
constexpr std::string_view kLineThick = "LINETHICK";
constexpr std::string_view kPrecision = "PRECISION";
constexpr std::string_view kShift = "SHIFT";
constexpr std::string_view kAlign = "ALIGN";
constexpr std::string_view kPixelsUp = "PXUP";
constexpr std::string_view kPixelsDown = "PXDN";

// No prefix here begins another one, so the order of the tests in applyAttribute does not matter.
// A new prefix needs an entry here and a branch there.
constexpr std::string_view kPrefixes[] = {kColor, kLineThick, kPrecision, kShift, kAlign, kPixelsUp, kPixelsDown};

constexpr int kFirstStyleId = 674;  // STICK
constexpr int kLastStyleId = 683;   // LINEDASHDOT
constexpr int kStyleOffset = 672;   // STICK is line style 2

// Colour value of "no colour, or black": 0 would read as "unset" downstream.
constexpr std::int32_t kBlackColour = 1;
constexpr std::size_t kMaxColourDigits = 6;

struct NamedColour {
    std::string_view name;
    std::int32_t value;
};
constexpr NamedColour kColours[] = {
    {"RED", 0xFF0000},    {"GREEN", 0x00FF00}, {"BLUE", 0x0000FF},    {"WHITE", 0xFFFFFF}, {"GRAY", 0x808080},
    {"YELLOW", 0xFFFF00}, {"CYAN", 0x00FFFF},  {"MAGENTA", 0xFF00FF}, {"BROWN", 0x800000},
};

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The decimal number after the word as the C library reads it; no digits give 0.
long numberAfter(std::string_view upperName, std::string_view word) {
    const std::string rest(upperName.substr(word.size()));
    return std::strtol(rest.c_str(), nullptr, 10);
}

// Colour names are tried first, then up to six hex digits read as one number: FF gives 255, FF8000
// gives 16744448. An empty text, a longer one, a non-hex character or the value 0 gives
// kBlackColour.
std::int32_t colourOf(std::string_view text) {
    for (const NamedColour& c : kColours) {
        if (c.name == text) return c.value;
    }
    const bool hex = !text.empty() && text.size() <= kMaxColourDigits &&
                     std::all_of(text.begin(), text.end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); });
    if (!hex) return kBlackColour;
    std::int32_t value = 0;
    for (char ch : text) value = value * 16 + hexDigitValue(ch);
    return value != 0 ? value : kBlackColour;
}

}  // namespace

bool isAttributeWord(std::string_view upperName) {
    return std::any_of(std::begin(kPrefixes), std::end(kPrefixes),
                       [&](std::string_view prefix) { return startsWith(upperName, prefix); });
}

void applyAttribute(std::string_view upperName, CVariableTable& variable) {
    if (startsWith(upperName, kColor)) {
        variable.colour = colourOf(upperName.substr(kColor.size()));
    } else if (startsWith(upperName, kLineThick)) {
        const long n = numberAfter(upperName, kLineThick);
        // LINETHICK3 stores 4, LINETHICK9 and above store 16, and a word without a number stores
        // -2.
        variable.thickness = static_cast<std::int8_t>(2 * std::clamp(n - 1, -1L, 8L));
    } else if (startsWith(upperName, kShift)) {
        // The clamp keeps the number within the unsigned byte: SHIFT300 stores 255.
        variable.shift = static_cast<std::uint8_t>(std::clamp(numberAfter(upperName, kShift), 0L, 255L));
    } else if (startsWith(upperName, kAlign)) {
        // Stored negated, which keeps alignments apart from the line styles 2 to 11 in the same
        // field.
        variable.lineStyle = static_cast<std::int8_t>(-std::clamp(numberAfter(upperName, kAlign), 0L, 127L));
    } else if (startsWith(upperName, kPixelsUp)) {
        variable.thickness = static_cast<std::int8_t>(std::clamp(numberAfter(upperName, kPixelsUp), 0L, 127L));
    } else if (startsWith(upperName, kPixelsDown)) {
        variable.thickness = static_cast<std::int8_t>(-std::clamp(numberAfter(upperName, kPixelsDown), 0L, 127L));
    }
    // PRECISIONn is accepted and changes nothing.
}

bool isLineStyleId(int id) { return id >= kFirstStyleId && id <= kLastStyleId; }

void applyLineStyle(int id, CVariableTable& variable) { variable.lineStyle = static_cast<std::int8_t>(id - kStyleOffset); }

}  // namespace formula::compiler
