// What a page's content asks of the page router that shows it (the main window's content): go
// back to the previous page, and show a title of the content's own on the current page's tab.
// Contents find it among their parents. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PageHost {
public:
    // The previous page of the page history; the home page when there is none.
    virtual void goHome() = 0;
    // A new title for the current page's tab.
    virtual void setCurrentPageTitle(const juce::String& title) = 0;

    // The nearest page host among the component's parents; null when it is shown by none.
    static PageHost* findFor(const juce::Component& component) {
        for (auto* parent = component.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
            if (auto* host = dynamic_cast<PageHost*>(parent))
                return host;
        return nullptr;
    }

protected:
    ~PageHost() = default;
};
