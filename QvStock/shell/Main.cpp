// Program entry: the application object. Its start-up and shutdown road is the StartupSequence.
#include <cstdlib>
#include <iostream>

#include <JuceHeader.h>

#include "look/constants/app_constants.h"
#include "shell/main/exchange_time.h"
#include "shell/main/program_hooks.h"
#include "shell/main/startup.h"

class QvStockApplication : public juce::JUCEApplication {
public:
    // JUCE names every window's class after the application: "QvStock", one class for the
    // program's windows whatever its version. The windows show the product title.
    const juce::String getApplicationName() override { return AppConstants::kWindowClass; }
    const juce::String getApplicationVersion() override { return AppConstants::productVersion(); }
    // One copy per run folder, which the start-up holds (two run folders may each run one).
    bool moreThanOneInstanceAllowed() override { return true; }

    // The command line is ignored. Every time shown is the exchanges' (China's), whatever zone the
    // machine keeps. Without a screen to open its windows on (no X server at
    // DISPLAY, or one that refuses the program) the program says so and ends with 1.
    void initialise(const juce::String&) override {
        keepExchangeTime();
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr) {
            const auto* display = std::getenv("DISPLAY");
            std::cerr << "QvStock: no screen to open its windows on (DISPLAY=" << (display != nullptr ? display : "")
                      << ")\n";
            setApplicationReturnValue(1);
            quit();
            return;
        }
        startup.setHooks(programHooks());
        startup.initialise(AppConstants::productTitle());
    }
    void shutdown() override { startup.shutdown(); }

    void systemRequestedQuit() override { quit(); }
    void anotherInstanceStarted(const juce::String&) override {}
    void suspended() override {}
    void resumed() override {}
    void unhandledException(const std::exception*, const juce::String&, int) override {}

private:
    StartupSequence startup{[] { juce::JUCEApplication::quit(); }};
};

START_JUCE_APPLICATION(QvStockApplication)
