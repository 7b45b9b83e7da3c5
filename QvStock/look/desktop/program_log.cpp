/*
 * Sets up and starts the logger inside a static's initialiser, so it happens once even when
 * several threads ask first.
 */
#include "look/desktop/program_log.h"

platform::log::LoggerId programLog() {
    static const platform::log::LoggerId id = [] {
        using namespace platform::log;
        const auto logger = createLogger("QvStock");
        setLoggerPath(logger, "log/");
        setLoggerDisplay(logger, false);
        setLoggerLevel(logger, Level::Info);
        start();
        return logger;
    }();
    return id;
}
