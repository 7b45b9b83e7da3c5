// Program entry: the application object. Its start-up and shutdown road is the StartupSequence.
#include <JuceHeader.h>

#include "app/main/program_hooks.h"
#include "app/main/startup.h"

class QvStockApplication : public juce::JUCEApplication {
public:
    const juce::String getApplicationName() override { return juce::String::fromUTF8("Quillfen（v1.9.0）"); }
    const juce::String getApplicationVersion() override { return "1.9.186"; }
    // With false, JUCE ends a second launch and tells the running instance through
    // anotherInstanceStarted, which does nothing here.
    bool moreThanOneInstanceAllowed() override { return false; }

    // The command line is ignored.
    void initialise(const juce::String&) override {
        // The hooks go in first, so that the sequence already has them when it starts.
        startup.setHooks(programHooks());
        startup.initialise(getApplicationName());
    }
    void shutdown() override { startup.shutdown(); }

    // quit just asks the message loop to end; JUCE calls shutdown after that.
    void systemRequestedQuit() override { quit(); }
    void anotherInstanceStarted(const juce::String&) override {}
    void suspended() override {}
    void resumed() override {}
    void unhandledException(const std::exception*, const juce::String&, int) override {}

private:
    // Receives quitting as a callback, so the sequence can end the program without knowing this
    // class.
    StartupSequence startup{[] { juce::JUCEApplication::quit(); }};
};

START_JUCE_APPLICATION(QvStockApplication)
