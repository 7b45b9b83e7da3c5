// What the programs that drive the whole program and photograph it share: letting the message
// loop run, for a while or until a condition holds, and their main.
#pragma once

#include <functional>
#include <iostream>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/desktop/plain_program.h"

inline void letMessagesRun(int milliseconds) {
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    while (juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
}

// False when the time is up before the condition holds.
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

// The main of such a program, "<name> <output folder>": makes the folder, survives X errors and
// runs the pictures in a JUCE session. 0 when they all came, 1 when not, 2 for a bad call.
inline int runScreenshotProgram(int argc, char* argv[], const char* name,
                                const std::function<bool(const juce::File& output)>& shoot) {
    if (argc != 2) {
        std::cerr << "usage: " << name << " <output folder>\n";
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
        ok = shoot(output);
    }
    return ok ? 0 : 1;
}
