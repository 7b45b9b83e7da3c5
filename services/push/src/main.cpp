// qv_push_service: local stand-in for the maker's push-message server.
#include "PushServer.h"
#include "PushSettings.h"
#include "StopSignals.h"

#include <cstdlib>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

constexpr std::chrono::seconds kDemoInterval{15};

struct Arguments {
    std::string settings;
    std::optional<int> port;
    bool demo = false;
};

[[noreturn]] void usage(const std::string& problem) {
    std::cerr << "qv_push_service: " << problem << "\n"
              << "usage: qv_push_service --settings PATH [--port N] [--demo]\n";
    std::exit(2);
}

Arguments parse(int argc, char** argv) {
    Arguments a;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--demo") {
            a.demo = true;
            continue;
        }
        if (i + 1 >= argc) usage(arg == "--settings" || arg == "--port" ? arg + " needs a value" : "unknown argument " + arg);
        const std::string value = argv[++i];
        if (arg == "--settings") {
            a.settings = value;
        } else if (arg == "--port") {
            try {
                a.port = std::stoi(value);
            } catch (const std::logic_error&) {
                usage("bad value for --port");
            }
            if (*a.port < 0 || *a.port > 65535) usage("--port out of range");
        } else {
            usage("unknown argument " + arg);
        }
    }
    if (a.settings.empty()) usage("--settings is required");
    return a;
}


}  // namespace

int main(int argc, char** argv) {
    const Arguments args = parse(argc, argv);
    qvservice::StopSignals stop;  // before any thread starts
    try {
        const qvpush::PushSettings settings = qvpush::PushSettings::load(args.settings);
        qvpush::PushServerOptions options;
        options.host = settings.host;
        options.port = static_cast<std::uint16_t>(args.port.value_or(settings.port));
        if (args.demo) options.demoInterval = kDemoInterval;
        qvpush::PushServer server(options);
        std::cout << "qv_push_service listening on " << settings.host << ":" << server.port() << std::endl;
        stop.wait();
        server.stop();
    } catch (const std::exception& e) {
        std::cerr << "qv_push_service: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
