// The browser host's command line: "--parent-win=" the X window to embed the page in (0: a window
// of its own), "--size=" left,top,right,bottom of the page within the program's window,
// "--msgWindowID=" the id of the program's view, "--url=" the start address (may be empty),
// "--background=" the colour "#rrggbb" the page stands on until it has painted (the skin's).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace browser_host {

struct HostArguments {
    unsigned long parentWindow = 0;
    int width = 0;
    int height = 0;
    std::int32_t viewId = 0;
    std::string startAddress;
    // "#rrggbb", lower case.
    std::string background;
};

// "#rrggbb" (hex digits of either case); false for anything else.
bool isBackgroundColour(const std::string& text);

// Nothing, with the reason in error, for an unknown or repeated option, a missing one, a number
// that does not read, or a background that is not a colour.
std::optional<HostArguments> parseHostArguments(int argc, const char* const* argv, std::string& error);

}  // namespace browser_host
