// The steps of the programs that drive the whole program and photograph it: a skin applied, a
// page opened by name and awaited, a condition or the current page's data awaited with a data
// timeout, a component's picture written alone or with the windows that lie over it.
//
// Threads: the message thread only; every call runs the message loop while it waits, so the
// program's replies, repaints and modal loops go on meanwhile.
// Ownership: the shooter refers to the main content, which must outlive it; it owns nothing.
// Failure: every bool call returns false when its step did not come (the page did not open, the
// condition did not hold in time, there is nothing to photograph, the picture could not be
// written), after saying which on standard error with the skin's name. A caller goes on with the
// next step or stops as it sees fit; the shooter keeps no failed state.
//
// Pictures go to <output>/<skin>_<name>.png, with <skin> "black" or "white".
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "shell/main/main_content.h"
#include "shell/main/startup.h"
#include "screenshot_program.h"

class MainWindow;

class LiveShooter {
public:
    // How long the steps wait at most. The defaults suit a gateway replaying a day at speed.
    struct Pace {
        int pageTimeoutMs = 60000; // for a page to become current
        int dataTimeoutMs = 60000; // for an awaited condition
    };

    LiveShooter(MainContentComponent& content, const juce::File& output);
    LiveShooter(MainContentComponent& content, const juce::File& output, Pace pace);

    // 0 the black skin, 1 the white one; names the pictures from then on. Returns once the program
    // has caught up with the change (what the windows posted as they took the new look).
    void useSkin(int style);
    const juce::String& skin() const noexcept { return skinName; }

    // Posts the page request as a page button does, lets the program handle it and waits until
    // the page is current with the code.
    bool open(const char* page, const juce::String& code);

    // Waits up to the data timeout for ready() to hold, then until the program has caught up with
    // what the data that made it hold posted (the views' own updates). `what` names the step in
    // the failure message.
    template <class Ready>
    bool await(const juce::String& what, Ready ready) {
        if (!waitFor(ready, pace.dataTimeoutMs))
            return fail(skinName + " " + what + ": the data did not come");
        return letMessagesCatchUp();
    }

    // Waits up to the data timeout until the day the gateway replays has closed (the index's minute
    // of 15:00, China time, came), then until the program has caught up: run with the replay held
    // at its day's end, the views stand still from then on.
    bool awaitDayClosed();

    // Waits up to the data timeout until every view of the current page shows its data
    // (page_data.h) and still does once the program has caught up with what that data posted: a
    // list's first row, linked to the page's charts, can switch them to another security. `what`
    // names the step in the failure message, which says what each view lacked.
    bool awaitPageData(const juce::String& what);

    // The component as it paints itself; false for a null component.
    bool shoot(juce::Component* component, const juce::String& name);

    // The component with every other visible window on the desktop (menus, dialogs, floating
    // windows) drawn where it stands on the screen; the picture grows to hold them all.
    bool shootWithWindows(juce::Component& component, const juce::String& name);

    MainContentComponent& content() noexcept { return mainContent; }
    juce::File pictureFile(const juce::String& name) const;

private:
    MainContentComponent& mainContent;
    const juce::File output;
    const Pace pace;
    juce::String skinName;
};

// Starts the program as its main does (title "Quillfen（v1.9.0）", the given start-up hooks:
// programHooks() for the quote lists' services, none by default), logs in as the guest, hands
// the main window to drive and shuts the program down afterwards. False, said on standard
// error, when the main window did not come; otherwise what drive returned.
bool runAsGuest(const std::function<bool(MainWindow&)>& drive, StartupSequence::Hooks hooks = {});
