// How a component hears of new data: the thread that has the data posts a typed change to the
// component itself, and the component's handleMessage reads it back on the message thread. The
// change is a plain value (what changed, and the security it concerns), never text; it never
// passes through the router. The framework drops a change whose component has been destroyed
// before it arrived, so a late change does nothing.
//
// Posting from another thread reads the component's holders of weak references; a component
// that can be posted to from the moment it is made makes them first (prepare).
//
// Each component names what can change with an enum of its own:
//     enum class Change { rows, quote };
//     model_change::post(*this, Change::quote, code);           // any thread
//     if (const auto* change = model_change::read<Change>(message)) ...   // message thread
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

template <typename What>
struct ModelChange : juce::Message {
    ModelChange(What changed, juce::String security) : what(changed), code(std::move(security)) {}

    const What what;
    // The security the change concerns; empty when it concerns the whole model.
    const juce::String code;
};

namespace model_change {

// Any thread.
template <typename What>
void post(juce::MessageListener& component, What what, juce::String code = {}) {
    component.postMessage(new ModelChange<What>(what, std::move(code)));
}

// Message thread: the change when the message is a change of this kind, else nullptr.
template <typename What>
const ModelChange<What>* read(const juce::Message& message) {
    return dynamic_cast<const ModelChange<What>*>(&message);
}

// Makes the holders of the component's weak references, so that posting to it from another thread
// only reads them. Message thread, from the component's constructor.
template <typename ComponentType>
void prepare(ComponentType& component) {
    const juce::WeakReference<juce::MessageListener> listener(&component);
    const juce::WeakReference<juce::Component> self(&component);
}

}  // namespace model_change
