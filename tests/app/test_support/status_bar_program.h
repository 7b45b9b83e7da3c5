// The main of a program that drives the whole program as the guest in a 1600 x 1000 main window,
// with a LiveShooter writing into the output folder its command line names and the quote lists'
// status bar (the connection mark, the keyboard search) at hand. Run under an X server.
#pragma once

#include <functional>

#include "shell/main/main_window.h"
#include "shell/main/program_hooks.h"
#include "quotes/status/status_component.h"

#include "live_shooter.h"

inline int runWithStatusBar(int argc, char* argv[], const char* programName,
                            const std::function<bool(LiveShooter&, StatusComponent&)>& drive) {
    return runScreenshotProgram(argc, argv, programName, [&drive](const juce::File& output) {
        return runAsGuest(
            [&](MainWindow& window) {
                window.setSize(1600, 1000);
                auto& content = window.getContent();
                auto* statusBar = dynamic_cast<StatusComponent*>(content.getStatusBar());
                if (statusBar == nullptr)
                    return fail("the status bar is not the quote lists'");
                LiveShooter shooter(content, output);
                return drive(shooter, *statusBar);
            },
            programHooks());
    });
}
