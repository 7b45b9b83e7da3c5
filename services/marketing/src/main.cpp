// qv_marketing_service: local stand-in for the maker's marketing HTTP interface.
#include "MarketingServer.h"
#include "MarketingSettings.h"
#include "StopSignals.h"

#include <cstdlib>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

struct Arguments {
    std::string settings;
    std::optional<int> port;
};

[[noreturn]] void usage(const std::string& problem) {
    std::cerr << "qv_marketing_service: " << problem << "\n"
              << "usage: qv_marketing_service --settings PATH [--port N]\n";
    std::exit(2);
}

Arguments parse(int argc, char** argv) {
    Arguments a;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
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


}  // namespace

int main(int argc, char** argv) {
    const Arguments args = parse(argc, argv);
    qvservice::StopSignals stop;  // before any thread starts
    try {
        const qvmarketing::MarketingSettings settings = qvmarketing::MarketingSettings::load(args.settings);
        qvmarketing::MarketingServerOptions options;
        options.host = settings.host;
        options.port = static_cast<std::uint16_t>(args.port.value_or(settings.port));
        qvmarketing::MarketingServer server(options);
        std::cout << "qv_marketing_service listening on " << settings.host << ":" << server.port() << std::endl;
        stop.wait();
        server.stop();
    } catch (const std::exception& e) {
        std::cerr << "qv_marketing_service: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
