// Runs a call at the next frame of a window the program shows (the repaint tick JUCE gives every
// window). A window put on the desktop from there ticks its repaints in step with the shown one's,
// so the two wake the program together rather than each at its own moment; opened anywhere else,
// a second window nearly doubles the program's wake-ups while it idles.
// Without a shown window the call runs at once. A later run() replaces a call still waiting; the
// destructor drops it. Message thread only.
#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

class NextFrameCall : private juce::ComponentPeer::VBlankListener {
public:
    NextFrameCall() = default;
    ~NextFrameCall() override;
    NextFrameCall(const NextFrameCall&) = delete;
    NextFrameCall& operator=(const NextFrameCall&) = delete;

    void run(std::function<void()> call);
    bool isWaiting() const noexcept { return framesOf != nullptr; }

private:
    void onVBlank() override;
    void stopWaiting();

    juce::ComponentPeer* framesOf = nullptr;
    std::function<void()> waiting;
};
