/*
 * Starts the gateway service from its command line and settings file and runs it until it is
 * stopped. parse() checks the arguments, then main() builds the market, the clock and the server,
 * opens the listening port, directly or behind a TLS relay, and prints the address. A separate
 * thread waits for the stop signals while the main thread stays in server.run(). Bad arguments
 * exit with status 2, an exception during start or run with 1.
 */
#include <csignal>
#include <pthread.h>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>


#include "GatewayServer.h"
#include "ListeningLine.h"
#include "Settings.h"
#include "TlsRelay.h"

namespace {

// An empty port means the one from the settings, an empty replayDate the real-time clock.
struct Arguments {
    std::string settings;
    std::optional<int> port;
    std::optional<int> replayDate;
    double speed = 1.0;
    bool holdReplayDay = false;
    std::uint64_t seed = 20240101;
    bool testControls = false;
    qvgateway::Hostility hostility = qvgateway::Hostility::none;
    std::vector<std::string> withheldPaths;
};

[[noreturn]] void usage(const std::string& problem) {
    std::cerr << "qv_gateway_service: " << problem << "\n"
              << "usage: qv_gateway_service --settings PATH [--port N] [--replay YYYYMMDD --speed X [--replay-hold]]"
                 " [--seed N] [--test-controls [--hostile KIND] [--withhold PATH]]\n";
    std::exit(2);
}

Arguments parse(int argc, char** argv) {
    Arguments a;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i on to the value, so the loop does not read it as an argument of its own. When
        // the command line ends first, usage() exits.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage(arg + " needs a value");
            return argv[++i];
        };
        try {
            if (arg == "--settings") a.settings = value();
            else if (arg == "--port") a.port = std::stoi(value());
            else if (arg == "--replay") a.replayDate = std::stoi(value());
            else if (arg == "--speed") a.speed = std::stod(value());
            else if (arg == "--replay-hold") a.holdReplayDay = true;
            else if (arg == "--seed") a.seed = std::stoull(value());
            else if (arg == "--test-controls") a.testControls = true;
            else if (arg == "--hostile") {
                const auto hostility = qvgateway::hostilityNamed(value());
                if (!hostility) usage("unknown kind for --hostile");
                a.hostility = *hostility;
            }
            else if (arg == "--withhold") a.withheldPaths.push_back(value());
            else usage("unknown argument " + arg);
        } catch (const std::logic_error&) {
            usage("bad value for " + arg);
        }
    }
    if (a.settings.empty()) usage("--settings is required");
    // 0 is accepted here, unlike in the settings file, where the port has to be at least 1.
    if (a.port && (*a.port < 0 || *a.port > 65535)) usage("--port out of range");
    if (a.speed <= 0 || a.speed > 100000) usage("--speed out of range");
    // Options that depend on one another are checked after the loop, so their order on the command
    // line does not matter.
    if (a.holdReplayDay && !a.replayDate) usage("--replay-hold needs --replay");
    if (a.hostility != qvgateway::Hostility::none && !a.testControls) usage("--hostile needs --test-controls");
    if (!a.withheldPaths.empty() && !a.testControls) usage("--withhold needs --test-controls");
    return a;
}

}  // namespace

int main(int argc, char** argv) {
    const Arguments args = parse(argc, argv);
    try {
        const qvgateway::Settings settings = qvgateway::Settings::load(args.settings);
        qvmarket::Market market(args.seed);
        const qvmarket::MarketClock clock = args.replayDate
                                                ? qvmarket::MarketClock::replay(*args.replayDate, 930, args.speed, args.holdReplayDay)
                                                : qvmarket::MarketClock::realTime();
        qvgateway::GatewayServer::Options options;
        options.testControls = args.testControls;
        options.hostility = args.hostility;
        options.withheldPaths = args.withheldPaths;
        qvgateway::GatewayServer server(
            qvgateway::AccessToken(settings.clientId, settings.appId, settings.signingKey), market, clock, options);
        const auto port = static_cast<std::uint16_t>(args.port.value_or(settings.port));
        // Over TLS the gateway itself listens on a free loopback port behind the TLS front.
        std::unique_ptr<qvservice::TlsRelay> tlsFront;
        if (settings.tls()) {
            server.listen("127.0.0.1", 0);
            // The relay needs the port the server really got, so server.listen() has to come
            // first. Being declared after the server, the relay is also destroyed before it.
            tlsFront = std::make_unique<qvservice::TlsRelay>(settings.host, port, settings.certificate,
                                                             settings.privateKey, server.port());
        } else {
            server.listen(settings.host, port);
        }
        // Reports the port clients connect to: the relay's under TLS, otherwise the server's own.
        qvservice::printListening("qv_gateway_service", settings.scheme + "://" + settings.host,
                                  tlsFront ? tlsFront->port() : server.port());

        // Stop on SIGINT or SIGTERM.
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGTERM);
        // sigwait() needs the signals blocked in the thread that calls it. A new thread inherits
        // the mask of the one that makes it, so the mask is set before the waiter starts.
        pthread_sigmask(SIG_BLOCK, &signals, nullptr);
        std::thread waiter([&server, signals] {
            int received = 0;
            sigwait(&signals, &received);
            server.stop();
        });
        // run() can also end by an exception, with no signal received. Destroying a thread that is
        // still joinable would then call std::terminate, and joining it would wait for a signal
        // that may not come.
        waiter.detach();
        server.run();
    } catch (const std::exception& e) {
        std::cerr << "qv_gateway_service: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
