// Pointer and key events fed to windows the way the X11 layer feeds them (through the window's
// peer), in steps: each step waits until its condition holds, then runs from the message queue,
// so a step may start a modal loop (a menu, a dialog) while the next steps go on inside it. What
// a component is told therefore passes through JUCE's own routing, modal blocking included.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

class PointerScript : private juce::Timer {
public:
    ~PointerScript() override;

    // The pointer moves to the screen position over the window of the peer; with the button
    // held when down is true.
    static void moveTo(juce::ComponentPeer& peer, juce::Point<int> screenPosition, bool down = false);
    // A press and a release of the left button at the position.
    static void press(juce::ComponentPeer& peer, juce::Point<int> screenPosition);
    static void release(juce::ComponentPeer& peer, juce::Point<int> screenPosition);
    // The window on top that holds the modal state (a menu, a dialog); null when none does.
    static juce::ComponentPeer* modalPeer();

    // Appends a step: once ready() holds, act() runs.
    PointerScript& then(const char* what, std::function<bool()> ready, std::function<void()> act);
    PointerScript& then(const char* what, std::function<void()> act) {
        return then(what, [] { return true; }, std::move(act));
    }
    // Appends a last step that only waits.
    PointerScript& waitFor(const char* what, std::function<bool()> ready) {
        return then(what, std::move(ready), [] {});
    }

    // Runs the steps; false when a step was still waiting at the time limit (every menu still open
    // is then dismissed and every modal loop ended). stuckAt() names that step.
    bool run(int timeLimitMs = 5000);
    // Starts the steps and returns: the loop the caller runs then takes them, as far as the time
    // limit (the program's own loop, which may end on a step).
    void start(int timeLimitMs);
    bool finishedAll() const { return finished == steps.size(); }
    const char* stuckAt() const;

private:
    struct Step {
        const char* what;
        std::function<bool()> ready;
        std::function<void()> act;
    };

    void timerCallback() override;

    std::vector<Step> steps;
    size_t next = 0;
    size_t finished = 0;
    juce::uint32 deadline = 0;
    // Steps still queued when the script goes do nothing.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
