// Program entry: the application object and its main window.
#include <JuceHeader.h>

#include "QvData2/Qvdata.h"
#include "app/skin/colour_ids.h"
#include "app/skin/look_and_feel_mgr.h"
#include "app/skin/menu_property.h"

namespace {

// Stands in for the main content until the page framework exists.
class PlaceholderContent : public juce::Component {
public:
    PlaceholderContent() { setSize(1280, 800); }

    void paint(juce::Graphics& g) override {
        g.fillAll(findColour(colour_ids::componentBackground));
        g.setColour(findColour(colour_ids::statusBarText));
        g.setFont(28.0f);
        g.drawText(juce::JUCEApplication::getInstance()->getApplicationName(), getLocalBounds(),
                   juce::Justification::centred);
    }
};

class MainWindow : public juce::DocumentWindow {
public:
    explicit MainWindow(const juce::String& name)
        : DocumentWindow(name, juce::Colours::black, DocumentWindow::allButtons) {
        setUsingNativeTitleBar(false);
        setContentOwned(new PlaceholderContent(), true);
        setResizable(true, true);
        centreWithSize(1280, 800);
        setVisible(true);
    }

    void closeButtonPressed() override { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }
};

}  // namespace

class QvStockApplication : public juce::JUCEApplication {
public:
    const juce::String getApplicationName() override { return juce::String::fromUTF8("Quillfen（v1.9.0）"); }
    const juce::String getApplicationVersion() override { return "1.9.186"; }
    bool moreThanOneInstanceAllowed() override { return false; }

    void initialise(const juce::String&) override {
        Qvdata_init(0);
        // The skins first: the main window draws with the stored one.
        CLookAndFeelMgr::getInstance();
        mainWindow_ = std::make_unique<MainWindow>(getApplicationName());
    }

    void shutdown() override {
        mainWindow_.reset();
        CLookAndFeelMgr::deleteInstance();
        MenuPropery::deleteInstance();
        Qvdata_fini();
    }

    void systemRequestedQuit() override { quit(); }

private:
    std::unique_ptr<MainWindow> mainWindow_;
};

START_JUCE_APPLICATION(QvStockApplication)
