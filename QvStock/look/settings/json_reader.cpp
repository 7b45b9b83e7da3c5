#include "look/settings/json_reader.h"

#include <string>
#include <string_view>

#include "look/settings/stored_text.h"
#include "look/settings/text_bytes.h"
#include "platform/utf8.h"
#include "look/text/utf8.h"

namespace json_reader {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The numbers juce::JSON cannot read safely. It reads the whole part of a number into a 64-bit
// integer before it knows whether a fraction follows, and an exponent's digits from its first
// one not zero into an int, and overflows them (undefined behaviour) past 18 and 9 digits: a
// whole part of more than 18 digits or an exponent of more than 4 (beyond which every number is
// 0 or infinite) is refused. A fraction's digits past the 18th are skipped by the parser, and so
// are an exponent's leading zeros. After a minus sign it takes the next character as a digit
// whatever it is, the string's end included, and reads on past it: a "-" that starts a number
// must be followed by a digit. The refusal for the text's first such number; empty when there
// is none.
std::string unreadableNumber(std::string_view text) {
    enum class Part { none, whole, fraction, exponent };
    char quote = 0;
    Part part = Part::none;
    std::size_t start = 0;  // where the part's digits start
    std::size_t run = 0;    // the part's digits that count so far
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
            continue;
        }
        if (isDigit(c)) {
            if (part == Part::none) {
                const char before = i > 0 ? text[i - 1] : '\0';
                const bool signedExponent = (before == '-' || before == '+') && i > 1 && (text[i - 2] == 'e' || text[i - 2] == 'E');
                part = before == '.'                                      ? Part::fraction
                       : before == 'e' || before == 'E' || signedExponent ? Part::exponent
                                                                          : Part::whole;
                start = i;
            }
            if (part == Part::exponent && run == 0 && c == '0')
                continue;
            ++run;
            if (part == Part::whole && run > 18)
                return "a number of more than 18 digits at byte " + std::to_string(start);
            if (part == Part::exponent && run > 4)
                return "an exponent of more than 4 digits at byte " + std::to_string(start);
            continue;
        }
        const bool exponentSign = i > 0 && (text[i - 1] == 'e' || text[i - 1] == 'E');
        if (c == '-' && !exponentSign && !(i + 1 < text.size() && isDigit(text[i + 1])))
            return "not valid JSON: a \"-\" without a digit after it at byte " + std::to_string(i);
        part = Part::none;
        run = 0;
        if (c == '"' || c == '\'')
            quote = c;
    }
    return {};
}

}  // namespace

juce::Result parse(const juce::String& text, juce::var& result, const platform::json::Bounds& bounds) {
    result = juce::var();
    std::string refusal;
    const auto bytes = text_bytes::of(text);
    if (const auto invalid = platform::firstInvalidUtf8(bytes); invalid < bytes.size())
        return juce::Result::fail("not UTF-8 text at byte " + juce::String(static_cast<juce::int64>(invalid)));
    if (!platform::json::withinBounds(bytes, bounds, &refusal))
        return juce::Result::fail(utf8(refusal.c_str()));
    if (const auto number = unreadableNumber(bytes); !number.empty())
        return juce::Result::fail(number);
    juce::var parsed;
    const auto outcome = juce::JSON::parse(text, parsed);
    if (outcome.failed())
        return juce::Result::fail("not valid JSON: " + outcome.getErrorMessage());
    result = parsed;
    return juce::Result::ok();
}

juce::Result parseFile(const juce::File& file, juce::var& result, const platform::json::Bounds& bounds) {
    result = juce::var();
    juce::String text;
    const auto read = stored_text::read(file, bounds.maxBytes, text);
    return read.failed() ? read : parse(text, result, bounds);
}

}  // namespace json_reader
