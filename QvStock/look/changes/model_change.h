// How new data reaches the message thread, the one way: the thread that has the data posts a typed
// change to the object that listens for it (a component, or a model that takes the data over on
// the message thread), and its handleMessage reads it back there. The change is a plain value
// (what changed, and the securities it concerns), never text; it never passes through the router.
// The framework drops a change whose listener has been destroyed before it arrived, so a late
// change does nothing. A reply that changes several securities posts one change naming them all.
//
// Posting from another thread reads the listener's holder of weak references; a listener that can
// be posted to from the moment it is made makes it first (prepare).
//
// Each listener names what can change with a type of its own (an enum, or a small struct when the
// change carries more, such as the generation of the request it answers):
//     enum class Change { rows, quote };
//     model_change::post(*this, Change::quote, code);           // any thread
//     if (const auto* change = model_change::read<Change>(message)) ...   // message thread
//
// On JUCE's message loop alone, so that the data models below the screens use it too.
#pragma once

#include <utility>

#include <juce_events/juce_events.h>

template <typename What>
struct ModelChange : juce::Message {
    ModelChange(What changed, juce::StringArray securities) : what(changed), codes(std::move(securities)) {}

    const What what;
    // The securities the change concerns; none when it concerns the whole model.
    const juce::StringArray codes;
};

namespace model_change {

// Any thread. A change of the whole model, or of one security.
template <typename What>
void post(juce::MessageListener& listener, What what, const juce::String& code = {}) {
    listener.postMessage(new ModelChange<What>(what, code.isEmpty() ? juce::StringArray() : juce::StringArray(code)));
}

// Any thread. A change of several securities at once (those one reply brought).
template <typename What>
void postCodes(juce::MessageListener& listener, What what, juce::StringArray codes) {
    listener.postMessage(new ModelChange<What>(what, std::move(codes)));
}

// Message thread: the change when the message is a change of this kind, else nullptr.
template <typename What>
const ModelChange<What>* read(const juce::Message& message) {
    return dynamic_cast<const ModelChange<What>*>(&message);
}

// Makes the holder of the listener's weak references, so that posting to it from another thread
// only reads it. Message thread, from the listener's constructor.
inline void prepare(juce::MessageListener& listener) {
    const juce::WeakReference<juce::MessageListener> self(&listener);
}

}  // namespace model_change
