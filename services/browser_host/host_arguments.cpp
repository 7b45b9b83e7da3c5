/*
 * Turns the command line into HostArguments, or into nothing and a reason. parseHostArguments
 * first gathers the options as name and text, refusing unknown and repeated ones, then checks that
 * all five are there, and only then reads each text with readNumber or isBackgroundColour. The
 * first problem found ends the parsing, so error names one problem only.
 */
#include "host_arguments.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <vector>

namespace browser_host {
namespace {

// out is written only on success. An empty text needs its own check, as strtoll would read it as 0
// with nothing left over.
bool readNumber(const std::string& text, long long low, long long high, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not reset it on success, so an older error would
    // otherwise look like one of this number.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high) return false;
    out = value;
    return true;
}

}  // namespace

bool isBackgroundColour(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return false;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

std::optional<HostArguments> parseHostArguments(int argc, const char* const* argv, std::string& error) {
    std::map<std::string, std::string> values;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const auto equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        if (equals == std::string::npos ||
            (name != "--parent-win" && name != "--size" && name != "--msgWindowID" && name != "--url" &&
             name != "--background")) {
            error = "unknown argument: " + argument;
            return std::nullopt;
        }
        if (!values.emplace(name, argument.substr(equals + 1)).second) {
            error = "repeated argument: " + name;
            return std::nullopt;
        }
    }
    // An empty value still counts as given, which lets "--url=" pass. After this loop values[...]
    // finds an entry for each of these names.
    for (const char* name : {"--parent-win", "--size", "--msgWindowID", "--url", "--background"}) {
        if (values.count(name) == 0) {
            error = std::string("missing argument: ") + name;
            return std::nullopt;
        }
    }
    HostArguments arguments;
    long long number = 0;
    if (!readNumber(values["--parent-win"], 0, 0xFFFFFFFFLL, number)) {
        error = "--parent-win is not a window id";
        return std::nullopt;
    }
    arguments.parentWindow = static_cast<unsigned long>(number);
    if (!readNumber(values["--msgWindowID"], INT32_MIN, INT32_MAX, number)) {
        error = "--msgWindowID is not an id";
        return std::nullopt;
    }
    arguments.viewId = static_cast<std::int32_t>(number);
    std::vector<long long> edges;
    // The added comma closes the last number, so the loop handles all the pieces alike. An empty
    // piece, as in "1,,3,4", fails in readNumber.
    std::string rest = values["--size"] + ",";
    for (auto comma = rest.find(','); comma != std::string::npos; comma = rest.find(',')) {
        if (!readNumber(rest.substr(0, comma), -100000, 100000, number)) {
            error = "--size is not four numbers";
            return std::nullopt;
        }
        edges.push_back(number);
        rest.erase(0, comma + 1);
    }
    if (edges.size() != 4) {
        error = "--size is not four numbers";
        return std::nullopt;
    }
    // The edges are left, top, right and bottom: "10,20,810,620" gives a width of 800 and a height
    // of 600.
    arguments.width = static_cast<int>(edges[2] - edges[0]);
    arguments.height = static_cast<int>(edges[3] - edges[1]);
    arguments.startAddress = values["--url"];
    if (!isBackgroundColour(values["--background"])) {
        error = "--background is not a colour #rrggbb";
        return std::nullopt;
    }
    for (const char digit : values["--background"])
        arguments.background += static_cast<char>(std::tolower(static_cast<unsigned char>(digit)));
    return arguments;
}

}  // namespace browser_host
