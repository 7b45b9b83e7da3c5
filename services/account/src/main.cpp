// qv_account_service: local stand-in for the maker's account service.
#include "AccountServer.h"
#include "AccountSettings.h"
#include "ListeningLine.h"
#include "ServiceArguments.h"
#include "StopSignals.h"

#include <cstdint>
#include <iostream>

int main(int argc, char** argv) {
    const auto args = qvservice::parseServiceArguments(argc, argv, "qv_account_service", {"--test-controls"});
    // Declared outside the try block, so it outlives the server.
    qvservice::StopSignals stop;  // before any thread starts
    try {
        const qvaccount::AccountSettings settings = qvaccount::AccountSettings::load(args.settings);
        // A refused menu does not stop the service; a missing test.json leaves menuRefused empty
        // and so goes unmentioned.
        if (!settings.menuRefused.empty())
            std::cerr << "qv_account_service: test.json is not read, the replies carry no menu: "
                      << settings.menuRefused << std::endl;
        qvaccount::AccountServerOptions options;
        options.host = settings.host;
        // A port given on the command line wins over the one in the settings.
        options.port = static_cast<std::uint16_t>(args.port.value_or(settings.port));
        options.api.menuJson = settings.menuJson;
        options.api.testControls = args.flags.count("--test-controls") != 0;
        qvaccount::AccountServer server(options);
        // Comes after the server is constructed, and names the port the server itself gives, not
        // the one in options.
        qvservice::printListening("qv_account_service", settings.host, server.port());
        stop.wait();
        server.stop();
    } catch (const std::exception& e) {
        // A bad settings entry, thrown by load, ends here with exit code 1.
        std::cerr << "qv_account_service: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
