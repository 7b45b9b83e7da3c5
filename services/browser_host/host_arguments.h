// The browser host's command line: "--parent-win=" the X window to embed the page in (0: a window
// of its own), "--size=" left,top,right,bottom of the page within the program's window,
// "--msgWindowID=" the id of the program's view, "--url=" the start address (may be empty).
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
};

// Nothing, with the reason in error, for an unknown or repeated option, a missing one, or a
// number that does not read.
std::optional<HostArguments> parseHostArguments(int argc, const char* const* argv, std::string& error);

}  // namespace browser_host
