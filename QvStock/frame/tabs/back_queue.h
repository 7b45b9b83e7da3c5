// The history of shown pages: the page shown now and up to 20 pages shown before it. The owner
// records each page it opens and asks for the previous one when the user goes back (the back
// button, Escape, closing the selected tab); the queue asks its listener to open each candidate
// again and skips those that can no longer be shown. It keeps copies of the request values
// only. Message thread only.
#pragma once

#include <deque>
#include <string>

#include <juce_core/juce_core.h>

// The request values of one shown page, and what the user had chosen on it when another page
// replaced it (the page's view states, BaseContent::collectViewStates). Empty: empty texts, 0 and
// a void state.
struct BackEntry {
    std::string page;
    std::string code;
    juce::String blockPath;
    int typeLinkage = 0;
    juce::String sourceLinkage;
    juce::var viewState;
};

class CBackQueue {
public:
    // Pages kept before the current one.
    static constexpr size_t historyLimit = 20;

    class Listener {
    public:
        virtual ~Listener() = default;
        // Opens the page again without recording it, with what the user had chosen on it; false
        // when it can no longer be shown.
        virtual bool onBack(CBackQueue* queue, const std::string& page, const std::string& code,
                            const juce::String& blockPath, int typeLinkage, const juce::String& sourceLinkage,
                            const juce::var& viewState) = 0;
    };

    CBackQueue() = default;
    virtual ~CBackQueue() = default;

    void setListener(Listener* newListener) noexcept { listener = newListener; }

    // Makes the entry the current page; the previous current page goes into the history (the
    // oldest falls out beyond the limit). An empty page, or the page shown now, changes nothing.
    void push(const BackEntry& entry);
    // Keeps what the user chose on the current page, for a return to it; nothing without one.
    void keepViewState(const juce::var& state);
    // Opens the newest earlier page that the listener can show again (skipping the page shown
    // now) and makes it current; returns its page. With nothing left (or no listener) the result
    // is empty; an empty history also clears the current page.
    std::string back();
    // What the user had chosen on the page when another replaced it last (the newest earlier
    // entry of that page); void when the history holds none.
    juce::var lastViewStateOf(const std::string& page) const;
    // The current page; "home.json" with "SH000001" when there is none.
    BackEntry current() const;
    // Whether there is no current page.
    bool isEmpty() const noexcept { return currentEntry.page.empty(); }

    // The earlier pages, oldest first.
    const std::deque<BackEntry>& getHistory() const noexcept { return history; }

private:
    BackEntry currentEntry;
    std::deque<BackEntry> history;
    Listener* listener = nullptr;

    JUCE_DECLARE_NON_COPYABLE(CBackQueue)
};
