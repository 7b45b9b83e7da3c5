// The main of a screenshot program: checks its arguments, makes the output folder (the first
// argument, under the current directory), keeps X errors from ending the program and runs the
// shots inside a JUCE session. Exit code 0 when every shot was written, 1 when one failed, 2 for
// a wrong call. Also the waits of the steps of the program under the camera.
#pragma once

#include <functional>
#include <iostream>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/desktop/plain_program.h"

// Runs the message loop until the condition holds (true) or the time is up (false).
template <typename Condition>
bool waitFor(Condition condition, int timeoutMs) {
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!condition()) {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    return true;
}

// Runs the message loop for a while.
inline void letMessagesRun(int milliseconds) {
    waitFor([] { return false; }, milliseconds);
}

// Says on standard error which step failed; false.
inline bool fail(const char* what) {
    std::cerr << what << "\n";
    return false;
}

// shoot: the output folder and the arguments after it; true when every shot was written.
inline int runScreenshotProgram(int argc, char* argv[], int argumentCount, const char* usage,
                                const std::function<bool(const juce::File&, char**)>& shoot) {
    if (argc != argumentCount + 1) {
        std::cerr << "usage: " << usage << "\n";
        return 2;
    }
    const juce::File output(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    if (!output.createDirectory()) {
        std::cerr << "cannot create " << output.getFullPathName() << "\n";
        return 2;
    }
    makeXErrorsSurvivable();
    bool ok = false;
    {
        juce::ScopedJuceInitialiser_GUI session;
        ok = shoot(output, argv + 2);
    }
    return ok ? 0 : 1;
}
