/*
 * Creates the module's logger on first use, and configures it before starting the logging.
 */
#include "module_log.h"

namespace qvdata {

platform::log::LoggerId moduleLogger() {
    // The static is initialised once even when threads race here, so they share one id.
    static const platform::log::LoggerId id = platform::log::createLogger("Qvdata");
    return id;
}

void setUpModuleLogger(const std::string& folder) {
    using namespace platform::log;
    const auto id = moduleLogger();
    setLoggerPath(id, folder);
    setLoggerLimitsize(id, 10);
    setLoggerDisplay(id, false);
    setLoggerDisplay(kMainLogger, false);
    setLoggerOutFile(kMainLogger, false);
    setLoggerLevel(id, Level::Info);
    start();
}

}  // namespace qvdata
