/*
 * Builds a notification message carrying the component's name and, on the receiving side,
 * recognises it by function number, name and visibility.
 */
#include "minute/detail/rows_changed.h"

#include "frame/components/calls_message.h"
#include "frame/components/component_messages.h"

namespace rows_changed {

void post(BaseComponent& component) {
    component.postMessage(new CallsMessage(component_messages::MessageWriter()
                                               .set(message_keys::functionNo, FunctionNo::rowsChanged)
                                               .set(message_keys::componentName, component.getComponentName())
                                               .text()));
}

bool isFor(const juce::var& message, const BaseComponent& component) {
    return component_messages::functionNoOf(message) == FunctionNo::rowsChanged &&
           message.getProperty(message_keys::componentName, {}).toString() == component.getComponentName() &&
           component.isVisible();
}

// The first juce::WeakReference to an object creates its shared holder, which outlives these two
// locals; listener and component each have their own.
void holdWeakReferences(BaseComponent& component) {
    const juce::WeakReference<juce::MessageListener> listener(&component);
    const juce::WeakReference<juce::Component> self(&component);
}

}  // namespace rows_changed
