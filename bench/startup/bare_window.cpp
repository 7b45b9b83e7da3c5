// The reference of the start-up benchmark: a bare JUCE program that opens one empty window and
// does nothing else.
#include <juce_gui_basics/juce_gui_basics.h>

namespace {

class EmptyWindow : public juce::DocumentWindow {
public:
    EmptyWindow() : juce::DocumentWindow("Empty", juce::Colours::black, juce::DocumentWindow::allButtons) {
        setUsingNativeTitleBar(true);
        centreWithSize(800, 600);
        setVisible(true);
    }
    void closeButtonPressed() override { juce::JUCEApplication::quit(); }
};

class BareApplication : public juce::JUCEApplication {
public:
    const juce::String getApplicationName() override { return "QvBareWindow"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise(const juce::String&) override { window = std::make_unique<EmptyWindow>(); }
    void shutdown() override { window.reset(); }

private:
    std::unique_ptr<EmptyWindow> window;
};

}  // namespace

START_JUCE_APPLICATION(BareApplication)
