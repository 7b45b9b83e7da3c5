#include "ServiceArguments.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

namespace qvservice {

ServiceArguments parseServiceArguments(int argc, char** argv, const std::string& program,
                                       const std::vector<std::string>& flags) {
    const auto usage = [&](const std::string& problem) {
        std::cerr << program << ": " << problem << "\nusage: " << program << " --settings PATH [--port N]";
        for (const auto& flag : flags) std::cerr << " [" << flag << "]";
        std::cerr << "\n";
        std::exit(2);
    };
    ServiceArguments a;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (std::find(flags.begin(), flags.end(), arg) != flags.end()) {
            a.flags.insert(arg);
            continue;
        }
        if (arg != "--settings" && arg != "--port") usage("unknown argument " + arg);
        if (i + 1 >= argc) usage(arg + " needs a value");
        const std::string value = argv[++i];
        if (arg == "--settings") {
            a.settings = value;
            continue;
        }
        try {
            a.port = std::stoi(value);
        } catch (const std::logic_error&) {
            usage("bad value for --port");
        }
        if (*a.port < 0 || *a.port > 65535) usage("--port out of range");
    }
    if (a.settings.empty()) usage("--settings is required");
    return a;
}

}  // namespace qvservice
