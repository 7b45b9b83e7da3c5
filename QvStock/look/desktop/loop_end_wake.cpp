#include "look/desktop/loop_end_wake.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include <juce_events/juce_events.h>

LoopEndWake::LoopEndWake() : descriptor(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    // The callback leaves the count as it is: once set, the descriptor stays ready.
    if (descriptor >= 0)
        juce::LinuxEventLoop::registerFdCallback(descriptor, [](int) {});
}

LoopEndWake::~LoopEndWake() {
    if (descriptor < 0)
        return;
    juce::LinuxEventLoop::unregisterFdCallback(descriptor);
    ::close(descriptor);
}

void LoopEndWake::keepAwake() {
    if (descriptor < 0)
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(descriptor, &one, sizeof one);
}
