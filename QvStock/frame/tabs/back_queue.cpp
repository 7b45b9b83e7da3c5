/*
 * Keeps the shown page in currentEntry and the earlier ones in history, newest at the end. push
 * moves the old current page to that end, while back takes entries off it until the listener shows
 * one; entries passed over on the way are gone for good. A page may stand in history more than
 * once.
 */
#include "frame/tabs/back_queue.h"

void CBackQueue::push(const BackEntry& entry) {
    if (entry.page.empty() || entry.page == currentEntry.page)
        return;
    if (!currentEntry.page.empty()) {
        if (history.size() >= historyLimit)
            history.pop_front();
        history.push_back(currentEntry);
    }
    currentEntry = entry;
}

void CBackQueue::keepViewState(const juce::var& state) {
    if (!currentEntry.page.empty())
        currentEntry.viewState = state;
}

std::string CBackQueue::back() {
    for (;;) {
        if (history.empty()) {
            currentEntry = {};
            return {};
        }
        // Copied, because pop_back destroys the element. With history A, B and A shown, a refused
        // B leads on to the older A, which is skipped as the current page, and the queue ends
        // empty.
        const auto entry = history.back();
        history.pop_back();
        if (listener == nullptr)
            return {};
        // The page shown now is skipped without being opened again.
        if (entry.page == currentEntry.page ||
            !listener->onBack(this, entry.page, entry.code, entry.blockPath, entry.typeLinkage, entry.sourceLinkage,
                              entry.viewState))
            continue;
        currentEntry = entry;
        return entry.page;
    }
}

juce::var CBackQueue::lastViewStateOf(const std::string& page) const {
    for (auto entry = history.rbegin(); entry != history.rend(); ++entry)
        if (entry->page == page)
            return entry->viewState;
    return {};
}

BackEntry CBackQueue::current() const {
    if (!currentEntry.page.empty())
        return currentEntry;
    BackEntry home;
    home.page = "home.json";
    home.code = "SH000001";
    return home;
}
