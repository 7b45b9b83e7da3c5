/*
 * Stops the gateway process recorded in the run folder and starts replacements as child processes,
 * with paths taken from the current directory.
 */
#include "run_gateway.h"

#include <csignal>

#include <juce_core/juce_core.h>

#include "qv_build_paths.h"
#include "screenshot_program.h"

namespace run_gateway {

int port() {
    const auto settings = juce::JSON::parse(juce::File::getCurrentWorkingDirectory().getChildFile("settings.json"));
    // A missing file or "gateway" entry yields an empty value, whose "port" falls back to 0.
    return static_cast<int>(settings.getProperty("gateway", {}).getProperty("port", 0));
}

bool stop() {
    const auto pidText = juce::File::getCurrentWorkingDirectory().getChildFile("qv_gateway_service.pid").loadFileAsString();
    const int pid = pidText.trim().getIntValue();
    // A missing pid file reads as 0, and kill() with 0 would signal the test's own process group.
    return (pid > 0 && ::kill(pid, SIGTERM) == 0) || fail("the run's gateway could not be stopped");
}

bool Started::start(int port, const char* day, int speed) {
    const juce::StringArray arguments{QV_GATEWAY_SERVICE, "--settings", "settings.json", "--port", juce::String(port),
                                      "--replay", day, "--speed", juce::String(speed)};
    // Stream flags of 0 capture no output, so no unread pipe can fill and block the gateway.
    return process.start(arguments, 0) || fail(juce::String("the gateway replaying ") + day + " did not start");
}

void Started::stop() {
    if (process.isRunning())
        process.kill();
    process.waitForProcessToFinish(10000);
}

}  // namespace run_gateway
