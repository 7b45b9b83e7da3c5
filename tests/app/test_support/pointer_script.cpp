/*
 * Plays a list of steps against JUCE windows from a 5 ms timer. run() starts that timer and pumps
 * the message loop itself, while start() leaves the pumping to its caller. The timer checks the
 * next step's condition and queues its action on the message queue, with next counting queued
 * steps and finished those whose action has begun. Past the deadline the timer callback closes
 * menus and modal components, so that a nested loop can return to run().
 */
#include "test_support/pointer_script.h"

PointerScript::~PointerScript() {
    stopTimer();
    *alive = false;
}

void PointerScript::moveTo(juce::ComponentPeer& peer, juce::Point<int> screenPosition, bool down) {
    const auto mods = down ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
    // JUCE code may read this static state instead of the event's own modifiers, so both must
    // agree.
    juce::ModifierKeys::currentModifiers = mods;
    peer.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse,
                          peer.globalToLocal(screenPosition.toFloat()), mods, juce::MouseInputSource::defaultPressure,
                          juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
}

void PointerScript::press(juce::ComponentPeer& peer, juce::Point<int> screenPosition) {
    moveTo(peer, screenPosition, true);
}

void PointerScript::release(juce::ComponentPeer& peer, juce::Point<int> screenPosition) {
    moveTo(peer, screenPosition, false);
}

juce::ComponentPeer* PointerScript::modalPeer() {
    auto* modal = juce::Component::getCurrentlyModalComponent();
    return modal != nullptr ? modal->getPeer() : nullptr;
}

PointerScript& PointerScript::then(const char* what, std::function<bool()> ready, std::function<void()> act) {
    steps.push_back({what, std::move(ready), std::move(act)});
    return *this;
}

void PointerScript::start(int timeLimitMs) {
    deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeLimitMs);
    startTimer(5);
}

bool PointerScript::run(int timeLimitMs) {
    start(timeLimitMs);
    auto* messages = juce::MessageManager::getInstance();
    while (finished < steps.size() && juce::Time::getMillisecondCounter() < deadline)
        messages->runDispatchLoopUntil(10);
    stopTimer();
    const bool done = finished == steps.size();
    if (!done)
        juce::PopupMenu::dismissAllActiveMenus();
    return done;
}

const char* PointerScript::stuckAt() const { return finished < steps.size() ? steps[finished].what : ""; }

void PointerScript::timerCallback() {
    // A step stuck inside a menu's or a dialog's loop would keep run() from returning.
    if (juce::Time::getMillisecondCounter() >= deadline) {
        stopTimer();
        juce::PopupMenu::dismissAllActiveMenus();
        // Index 0 is the newest modal component, so counting down ends the oldest first and leaves
        // the remaining indexes unshifted.
        for (int i = juce::ModalComponentManager::getInstance()->getNumModalComponents(); --i >= 0;)
            if (auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent(i))
                modal->exitModalState(0);
        return;
    }
    // One step at a time: the step before has run (not only been queued) before the next is looked at.
    if (next >= steps.size() || next != finished || !steps[next].ready())
        return;
    const size_t index = next++;
    juce::MessageManager::callAsync([this, index, alive = alive] {
        if (!*alive)
            return;
        // Counted before act(), which may stay inside a modal loop. If step 0 opens a menu, next
        // and finished are both 1 while its act() still runs, so step 1 can work in that menu.
        ++finished;
        steps[index].act();
    });
}
