/*
 * Holds one call back until a window's next frame: run stores the call and listens to the first
 * visible window that has a peer, and onVBlank ends the listening before it runs the call.
 */
#include "look/desktop/next_frame_call.h"

namespace {

juce::ComponentPeer* shownWindow() {
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent(i); window != nullptr && window->isVisible())
            if (auto* peer = window->getPeer())
                return peer;
    return nullptr;
}

}  // namespace

NextFrameCall::~NextFrameCall() { stopWaiting(); }

void NextFrameCall::run(std::function<void()> call) {
    stopWaiting();
    auto* peer = shownWindow();
    if (peer == nullptr) {
        call();
        return;
    }
    waiting = std::move(call);
    framesOf = peer;
    framesOf->addVBlankListener(this);
}

void NextFrameCall::stopWaiting() {
    // A window taken off the desktop has deleted its peer without a word.
    if (framesOf != nullptr && juce::ComponentPeer::isValidPeer(framesOf))
        framesOf->removeVBlankListener(this);
    framesOf = nullptr;
}

void NextFrameCall::onVBlank() {
    stopWaiting();
    // Moved out and cleared before it runs, so the call may itself use run() without its new call
    // being wiped.
    auto call = std::move(waiting);
    waiting = nullptr;
    if (call)
        call();
}
