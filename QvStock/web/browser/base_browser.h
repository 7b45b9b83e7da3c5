// Browser views: place-holder components over which a browser host, a program of its own, shows a
// web page. Owners borrow views from the pool (CWebComponentMgr) and give them back by parking
// them; the pool reuses a parked view for the next owner.
//
// A view's id comes in groups of ten: the group's first id is its base id, the last digit the
// view's generation within the group. A reused view moves to its next generation, so events that
// still carry the old id are no longer taken for the new owner's.
// Message thread only, unless an operation says otherwise.
#pragma once

#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

// A window of the browser host, as the host names it in its texts; 0 for none.
using HostWindow = std::int64_t;

// Implemented by the owner of a view. Views store their listener but call none of these
// operations: page events reach owners as component messages.
class BrowserListener {
public:
    virtual ~BrowserListener() = default;
    virtual void onLoadStarted() {}
    virtual void onLoadFinished() {}
    // Whether the view may open the address itself.
    virtual bool mayOpen(const juce::String& address) { return true; }
    virtual void onLoadFailed() {}
};

class BaseBrowser : public juce::Component {
public:
    explicit BaseBrowser(std::uint32_t id) : browserId(id) {}

    std::uint32_t getBrowserId() const noexcept { return browserId; }
    std::uint32_t getBaseId() const noexcept { return browserId / 10 * 10; }
    bool isParked() const noexcept { return parked; }
    BrowserListener* getListener() const noexcept { return listener; }
    void setListener(BrowserListener* newListener) noexcept { listener = newListener; }
    // The last address the view was told to load.
    const juce::String& getAddress() const noexcept { return address; }
    // The kind of page its owner shows (the pool hands a parked view back to an owner of the same
    // kind with its page as it was left); empty for none.
    const juce::String& getKind() const noexcept { return kind; }
    void setKind(const juce::String& newKind) { kind = newKind; }

    // Shows the address; unless forced, an address equal to the last one is not loaded again.
    // True when the load went to the view's page.
    virtual bool loadUrl(const juce::String& newAddress, bool force) = 0;
    // Moves to the next generation within the group: 0 to 9, then 0 again. An id of 0 stays.
    virtual void renewId();
    // Whether the view's host is there to take messages.
    virtual bool findHostWindow() const { return false; }
    virtual void setParked(bool shouldBeParked) {}
    // The window that shows the page; here, the window that holds the view (0 when none does).
    virtual HostWindow nativeHandle() const;

protected:
    std::uint32_t browserId;
    bool parked = false;
    BrowserListener* listener = nullptr;
    juce::String address;
    juce::String kind;
};
