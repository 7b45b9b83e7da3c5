/*
 * Parses the line-based definition text into a list of formula entries in one pass. Each line is
 * either an entry start, a comment, source text or a keyword line, tested in that order. An entry
 * stays open as the last element of the list while its lines arrive; the next entry start or the
 * end of the text closes it, which trims its source and checks that it is complete. The first
 * fault throws with a line number, so a caller gets a full list or none.
 */
#include "definitions.h"

#include "formula/formula.h"

#include <set>
#include <sstream>

namespace formula::system_formulas {
namespace {

constexpr std::string_view kEntry = "@formula";
constexpr std::string_view kLineBreak = "\r\n";

struct NamedType {
    std::string_view word;
    std::int32_t type;
};
constexpr NamedType kTypes[] = {
    {"indicator", kIndicatorType},
    {"selector", kSelectorType},
    {"trader", kTraderType},
    {"colour", kColourKLineType},
};

[[noreturn]] void fail(int line, const std::string& what) {
    throw DefinitionError("line " + std::to_string(line) + ": " + what);
}

std::string_view trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const std::size_t last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// The first word of a line and the rest after it, both trimmed.
std::pair<std::string_view, std::string_view> splitWord(std::string_view line) {
    const std::size_t space = line.find_first_of(" \t");
    if (space == std::string_view::npos) return {line, {}};
    return {line.substr(0, space), trimmed(line.substr(space))};
}

// The break goes between lines, so text that is still empty gains no leading break.
void append(std::string& text, std::string_view line) {
    if (!text.empty()) text += kLineBreak;
    text += line;
}

ParameterDefinition parameterFrom(std::string_view text, int line) {
    std::istringstream in{std::string(text)};
    ParameterDefinition p;
    std::string extra;
    // Reading into extra must fail: a sixth word makes the line invalid. As words are split at
    // white space, a parameter name cannot contain a space.
    if (!(in >> p.name >> p.defaultValue >> p.minValue >> p.maxValue >> p.step) || (in >> extra))
        fail(line, "param needs NAME DEFAULT MIN MAX STEP");
    // This also rejects a minimum above the maximum, since no default can lie between them.
    if (!(p.minValue <= p.defaultValue && p.defaultValue <= p.maxValue))
        fail(line, "the default of " + p.name + " lies outside its range");
    if (!(p.step > 0)) fail(line, "the step of " + p.name + " must be positive");
    return p;
}

std::int32_t typeFrom(std::string_view word, int line) {
    for (const NamedType& t : kTypes) {
        if (t.word == word) return t.type;
    }
    fail(line, "unknown kind \"" + std::string(word) + "\"");
}

// Checks a finished entry and drops the blank lines that end its source.
void close(FormulaDefinition& entry, bool typed, std::set<std::string>& names) {
    // Removes one blank line per turn, from the end. "a\r\n\r\n" becomes "a\r\n", then "a"; with
    // no break left the test covers the whole text and stops at the letter. A source of blanks
    // alone ends up empty and is refused below.
    while (!entry.source.empty()) {
        const std::size_t cut = entry.source.rfind(kLineBreak);
        const std::size_t from = cut == std::string::npos ? 0 : cut;
        if (!trimmed(std::string_view(entry.source).substr(from)).empty()) break;
        entry.source.erase(from);
    }
    if (!typed) fail(entry.line, entry.name + " has no kind");
    if (entry.group.empty()) fail(entry.line, entry.name + " has no group");
    if (entry.source.empty()) fail(entry.line, entry.name + " has no source");
    if (entry.mainChart && entry.type != kIndicatorType) fail(entry.line, "main applies to indicators only");
    if (entry.params.size() > kMaxParams) fail(entry.line, entry.name + " has too many parameters");
    // The insertion doubles as the test for repeats, so names holds just the entries closed so
    // far.
    if (!names.insert(entry.name).second) fail(entry.line, entry.name + " is defined twice");
}

}  // namespace

std::vector<FormulaDefinition> parseDefinitions(std::string_view text) {
    std::vector<FormulaDefinition> entries;
    std::set<std::string> names;
    bool inSource = false;
    bool typed = false;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Without a final line feed, end is npos and substr takes the rest of the text.
        std::string_view raw = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        const std::string_view line = trimmed(raw);
        const auto [word, rest] = splitWord(line);

        // Tested before the comment and source cases, so an entry start ends a source even when it
        // is indented.
        if (word == kEntry) {
            // The previous entry must be closed before typed is reset below, because typed still
            // describes that entry.
            if (!entries.empty()) close(entries.back(), typed, names);
            if (rest.empty()) fail(lineNumber, "@formula needs a name");
            entries.push_back({});
            entries.back().name = std::string(rest);
            entries.back().line = lineNumber;
            inSource = false;
            typed = false;
            continue;
        }
        // Looks at the untrimmed line: a "#" after leading blanks is not a comment, and inside a
        // source it is kept as text.
        if (!raw.empty() && raw.front() == '#') continue;
        if (inSource) {
            // Blank lines before the first source line are dropped; later ones are kept. The raw
            // line is appended, so indentation survives.
            if (!(entries.back().source.empty() && line.empty())) append(entries.back().source, raw);
            continue;
        }
        if (line.empty()) continue;
        if (entries.empty()) fail(lineNumber, "text before the first @formula");
        FormulaDefinition& entry = entries.back();
        if (word == "kind") {
            entry.type = typeFrom(rest, lineNumber);
            typed = true;
        } else if (word == "group") {
            entry.group = std::string(rest);
        } else if (word == "note") {
            append(entry.note, rest);
        } else if (word == "param") {
            entry.params.push_back(parameterFrom(rest, lineNumber));
        } else if (word == "main" && rest.empty()) {
            entry.mainChart = true;
        } else if (word == "source" && rest.empty()) {
            inSource = true;
        } else {
            fail(lineNumber, "unknown line \"" + std::string(line) + "\"");
        }
    }
    // The last entry has no following @formula to close it.
    if (!entries.empty()) close(entries.back(), typed, names);
    return entries;
}

}  // namespace formula::system_formulas
