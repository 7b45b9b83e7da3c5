// A watch list for the tests of the charts: every change gives the answer the test sets, and
// the default group holds what was added with the answer done.
#pragma once

#include <algorithm>
#include <vector>

#include "frame/components/watch_list_store.h"

class ScriptedWatchList : public WatchListStore {
public:
    void load() override {}
    int addStock(const ObjInfo& record, const juce::String&) override {
        if (answer == done)
            codes.push_back(juce::String(record.Code));
        return answer;
    }
    int removeStock(const juce::String& code, const juce::String&) override {
        if (answer == done)
            codes.erase(std::remove(codes.begin(), codes.end(), code), codes.end());
        return answer;
    }
    bool isMyStock(const juce::String& code) const override {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }
    void copyGroupCodes(const juce::String&, std::vector<juce::String>& out) const override { out = codes; }
    juce::String getGroupCodesText(const juce::String&) const override { return {}; }
    void getGroupNames(juce::StringArray& names) const override { names.add(defaultGroupKey()); }
    void getUserGroupNames(juce::StringArray&) const override {}
    juce::String getAdjacentCode(const juce::String& code, const juce::String&, int) const override { return code; }
    juce::StringArray fillGroupMenu(juce::PopupMenu&, int, const juce::String&, bool) const override { return {}; }
    void addListener(Listener*) override {}
    void removeListener(Listener*) override {}

    int answer = done;
    std::vector<juce::String> codes;
};
