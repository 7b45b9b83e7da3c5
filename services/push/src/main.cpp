// qv_push_service: local stand-in for the maker's push-message server.
#include "ListeningLine.h"
#include "PushServer.h"
#include "PushSettings.h"
#include "ServiceArguments.h"
#include "StopSignals.h"

#include <chrono>
#include <cstdint>
#include <iostream>

namespace {

// Becomes 15000 ms in the options; the first notice goes out one interval after the start, not at
// once.
constexpr std::chrono::seconds kDemoInterval{15};

}  // namespace

int main(int argc, char** argv) {
    const auto args = qvservice::parseServiceArguments(argc, argv, "qv_push_service", {"--demo"});
    qvservice::StopSignals stop;  // before any thread starts
    try {
        const qvpush::PushSettings settings = qvpush::PushSettings::load(args.settings);
        qvpush::PushServerOptions options;
        options.host = settings.host;
        // A port given as an argument takes precedence over the one in the settings, which must
        // still be present for load() to succeed.
        options.port = static_cast<std::uint16_t>(args.port.value_or(settings.port));
        if (args.flags.count("--demo")) options.demoInterval = kDemoInterval;
        qvpush::PushServer server(options);
        qvservice::printListening("qv_push_service", settings.host, server.port());
        // Blocks the main thread while the server's own thread handles the connections.
        stop.wait();
        server.stop();
    } catch (const std::exception& e) {
        std::cerr << "qv_push_service: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
