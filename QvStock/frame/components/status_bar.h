// The strip along the bottom of the main window. The main content holds its place and calls it
// through this interface: keys typed in the main window (the keyboard search), the gateway
// connection lost and opening again, the window being minimised and restored. The quote-list subsystem
// builds the real one and installs its maker at start-up; until then make() gives a plain strip
// that takes no key.
//
// The status bar alive last is current(): a component with a text box of its own asks it not to
// take the keyboard focus while that box is being edited.
// Message thread only.
#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

class StatusBar : public juce::Component {
public:
    static constexpr int preferredHeight = 46;

    using Maker = std::function<std::unique_ptr<StatusBar>()>;

    StatusBar();
    ~StatusBar() override;

    // The installed maker's status bar, or the plain strip without one.
    static std::unique_ptr<StatusBar> make();
    // An empty maker goes back to the plain strip.
    static void installMaker(Maker maker);
    // The status bar made last that is still alive; null without one.
    static StatusBar* current();

    // A key typed in the main window without shift, ctrl or alt; true when the keyboard search
    // took it. False in the plain strip.
    virtual bool offerKey(const juce::KeyPress& key);
    // The gateway connection is open again.
    virtual void connectionOpened() {}
    // The gateway connection could not be made or was lost.
    virtual void connectionLost() {}
    // The main window was minimised (true) or restored (false).
    virtual void mainWindowMinimised(bool minimised) {}
    // Whether a key offered to the status bar moves the keyboard focus into its code box; turned
    // off while another text box is being edited.
    virtual void setCodeBoxGrabsFocus(bool grabs) {}

    // The plain strip: the page background.
    void paint(juce::Graphics&) override;
};
