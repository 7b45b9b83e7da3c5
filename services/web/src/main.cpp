// qv_web_service: local stand-in for the maker's web application. See README.md.
#include "ListeningLine.h"
#include "ServiceArguments.h"
#include "StopSignals.h"
#include "WebServer.h"
#include "WebSettings.h"

#include <iostream>

// Settings and server set-up run inside the try, so a std::exception there prints one line to
// stderr and gives exit status 1; a normal stop gives 0.
int main(int argc, char** argv) {
    const auto args = qvservice::parseServiceArguments(argc, argv, "qv_web_service");
    qvservice::StopSignals stop;  // before any thread starts
    try {
        auto endpoints = qvweb::loadWebEndpoints(args.settings);
        // The port argument replaces the whole list: with two endpoints configured and port 9000,
        // one is left, the first one's host on 9000.
        if (args.port) endpoints = {{endpoints.front().host, static_cast<std::uint16_t>(*args.port)}};
        qvweb::WebServer server(endpoints, std::make_shared<qvweb::WebSite>());
        for (const auto& endpoint : server.endpoints())
            qvservice::printListening("qv_web_service", endpoint.host, endpoint.port);
        stop.wait();
        server.stop();
    } catch (const std::exception& e) {
        std::cerr << "qv_web_service: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
