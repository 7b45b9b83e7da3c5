// Implemented by the embedded web page: the title its page gave itself, which the page's tab
// shows in place of the page file's title. Message thread only.
#pragma once

#include <juce_core/juce_core.h>

class WebPageTitle {
public:
    // Empty when the page gave none.
    virtual juce::String getWebPageTitle() const = 0;

protected:
    ~WebPageTitle() = default;
};
