// The command line every stand-in takes: "--settings PATH [--port N]" and its own
// value-less flags.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qvservice {

struct ServiceArguments {
    std::string settings;
    std::optional<int> port;
    std::set<std::string> flags;  // the given value-less flags, e.g. "--demo"
};

// Prints what is wrong and the usage line, then exits with status 2, on a bad command line.
ServiceArguments parseServiceArguments(int argc, char** argv, const std::string& program,
                                       const std::vector<std::string>& flags = {});

}  // namespace qvservice
