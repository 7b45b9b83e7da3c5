// qv_marketing_service: local stand-in for the maker's marketing HTTP interface.
#include "ListeningLine.h"
#include "MarketingServer.h"
#include "MarketingSettings.h"
#include "ServiceArguments.h"
#include "StopSignals.h"


#include <cstdint>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    const auto args = qvservice::parseServiceArguments(argc, argv, "qv_marketing_service");
    qvservice::StopSignals stop;  // before any thread starts
    try {
        const qvmarketing::MarketingSettings settings = qvmarketing::MarketingSettings::load(args.settings);
        qvmarketing::MarketingServerOptions options;
        options.host = settings.host;
        options.port = static_cast<std::uint16_t>(args.port.value_or(settings.port));
        // The landing pictures lie beside the program, drawn at build time.
        options.picturesFolder =
            (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "marketing_pictures").string();
        qvmarketing::MarketingServer server(options);
        qvservice::printListening("qv_marketing_service", settings.host, server.port());
        stop.wait();
        server.stop();
    } catch (const std::exception& e) {
        std::cerr << "qv_marketing_service: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
