// The gateway stand-in that the run folder's script started for a whole-program test (the run
// folder is the current directory): its port as the program reads it, its stop, and a gateway
// started again in its place.
#pragma once

#include <juce_core/juce_core.h>

namespace run_gateway {

// The gateway's port from the run's settings.json; 0 when it gives none.
int port();

// Ends the gateway the script started (SIGTERM to the process of qv_gateway_service.pid); false,
// said on standard error, when it could not.
bool stop();

// A gateway started by the test on the run's settings, replaying a day from 09:30 at `speed`
// simulated seconds per real second; ended when stopped or destroyed.
class Started {
public:
    virtual ~Started() { stop(); }
    // False, said on standard error, when it did not start.
    bool start(int port, const char* day, int speed);
    void stop();

private:
    juce::ChildProcess process;
};

}  // namespace run_gateway
