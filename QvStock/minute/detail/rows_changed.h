// The FunctionNo 400 message through which a detail view hands a data notification from the data
// module's thread to the message thread: the view posts it, naming itself, to its own message
// listener, never through the router.
#pragma once

#include "frame/components/base_component.h"

namespace rows_changed {

// Posts {"FunctionNo": 400, "ComponentName": the component's name} to the component itself; any
// thread, once the component has made the shared holder of its weak references on the message
// thread (see holdWeakReferences).
void post(BaseComponent& component);
// True for a parsed 400 message that names the component while it is visible.
bool isFor(const juce::var& message, const BaseComponent& component);
// Makes the shared holder of the component's weak references, so that posting to it from another
// thread only reads it. Message thread, from the component's constructor.
void holdWeakReferences(BaseComponent& component);

}  // namespace rows_changed
