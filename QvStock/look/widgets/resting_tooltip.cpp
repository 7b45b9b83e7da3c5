/*
 * Shows a tooltip after the pointer has rested over a component of the followed window. Enter and
 * move events go through pointerAt, which drops the current tip and restarts a one-shot timer;
 * timerCallback then looks up the text and creates the Tip. The tip exists only while it is on
 * screen, so a null pointer means that none is showing.
 */
#include "look/widgets/resting_tooltip.h"

namespace {

// The text of the nearest tooltip client at or above the component; empty when there is none.
juce::String tooltipOf(juce::Component* component) {
    // A client with an empty text does not end the search; its parents are still asked.
    for (; component != nullptr; component = component->getParentComponent())
        if (auto* client = dynamic_cast<juce::TooltipClient*>(component)) {
            const auto text = client->getTooltip();
            if (text.isNotEmpty())
                return text;
        }
    return {};
}

// How far the pointer may wander from where a tip came up before the tip goes.
constexpr int steadyDistance = 4;

}  // namespace

// The tip on screen, drawn by the look-and-feel.
class RestingPointerTooltip::Tip : public juce::Component {
public:
    Tip(const juce::String& textToShow, juce::Point<int> pointer) : text(textToShow) {
        setAlwaysOnTop(true);
        setOpaque(true);
        // The tip must not catch the mouse, or coming up near the pointer it could take events
        // from the component it describes.
        setInterceptsMouseClicks(false, false);
        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint(pointer);
        // When no display is found, a 16384-pixel square stands in so that the bounds can still be
        // worked out.
        const auto area = display != nullptr ? display->userArea : juce::Rectangle<int>(0, 0, 1 << 14, 1 << 14);
        setBounds(getLookAndFeel().getTooltipBounds(text, pointer, area));
        addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses |
                     juce::ComponentPeer::windowIgnoresMouseClicks);
        setVisible(true);
    }

    void paint(juce::Graphics& g) override { getLookAndFeel().drawTooltip(g, text, getWidth(), getHeight()); }

    const juce::String text;
};

RestingPointerTooltip::RestingPointerTooltip(juce::Component& windowToFollow, int delayMilliseconds)
    : window(windowToFollow), delay(delayMilliseconds) {
    // The true also delivers the events of nested children, so eventComponent can be a component
    // deep inside the window.
    window.addMouseListener(this, true);
}

RestingPointerTooltip::~RestingPointerTooltip() {
    window.removeMouseListener(this);
    stopTimer();
}

juce::String RestingPointerTooltip::getTipText() const { return tip != nullptr ? tip->text : juce::String(); }

void RestingPointerTooltip::mouseEnter(const juce::MouseEvent& e) { pointerAt(e); }

void RestingPointerTooltip::mouseMove(const juce::MouseEvent& e) { pointerAt(e); }

void RestingPointerTooltip::mouseExit(const juce::MouseEvent&) {
    // The enter of the component it moves to, if any, starts the wait again.
    stopTimer();
    hideTip();
}

void RestingPointerTooltip::mouseDown(const juce::MouseEvent&) {
    stopTimer();
    hideTip();
}

void RestingPointerTooltip::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) {
    stopTimer();
    hideTip();
}

void RestingPointerTooltip::pointerAt(const juce::MouseEvent& e) {
    const auto position = e.getScreenPosition();
    // The distance is measured from where the tip came up, as screenPosition is not updated here,
    // so small moves cannot add up unnoticed. From (100, 100), a move to (103, 102) keeps the tip
    // and one to (104, 103), 5 away, drops it. While no tip shows, each move restarts the full
    // wait.
    if (tip != nullptr && e.eventComponent == under.getComponent() &&
        position.getDistanceFrom(screenPosition) <= steadyDistance)
        return;
    hideTip();
    under = e.eventComponent;
    screenPosition = position;
    startTimer(delay);
}

void RestingPointerTooltip::hideTip() { tip.reset(); }

void RestingPointerTooltip::timerCallback() {
    stopTimer();
    auto* component = under.getComponent();
    // The component may have been deleted, hidden or covered by a modal one during the wait. The
    // timer has already stopped, so nothing more happens until the next pointer event.
    if (component == nullptr || !component->isShowing() || component->isCurrentlyBlockedByAnotherModalComponent())
        return;
    const auto text = tooltipOf(component);
    if (text.isNotEmpty())
        tip = std::make_unique<Tip>(text, screenPosition);
}
