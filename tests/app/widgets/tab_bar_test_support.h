// A tab bar owner that records what its bars report, and helpers to reach a bar's parts.
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "look/widgets/tab_bar.h"
#include "widget_test_support.h"

// One callback as plain data, so a test can compare a whole list of callbacks with the list it
// expects. onArrow has a meaning only when clicked is true, because tabSelected passes no such
// flag.
struct Report {
    int index;
    juce::String text;
    bool onArrow;
    bool clicked;  // tabClicked rather than tabSelected

    bool operator==(const Report& other) const {
        return index == other.index && text == other.text && onArrow == other.onArrow && clicked == other.clicked;
    }
};

// onArrow is fixed to false here and in what tabSelected records, so the two compare equal.
inline Report selected(int index, const juce::String& text) { return {index, text, false, false}; }
inline Report clicked(int index, const juce::String& text, bool onArrow) { return {index, text, onArrow, true}; }

// Lets a failed comparison print readable reports, for example clicked(2, "name", arrow) for a
// click on an arrow.
inline std::ostream& operator<<(std::ostream& out, const Report& report) {
    return out << (report.clicked ? "clicked(" : "selected(") << report.index << ", \"" << report.text
               << (report.onArrow ? "\", arrow)" : "\")");
}

// Answers the bar's questions from its public fields and logs the bar's callbacks in order. A test
// must fill the fields before the bar asks, and the owner must outlive each bar that holds its
// address.
class RecordingOwner : public TabBarListener {
public:
    std::vector<juce::String> names;
    juce::String selectedName;
    std::vector<GroupTabItem> items;
    bool extension = false;
    std::vector<Report> reports;

    void getTabNames(std::vector<juce::String>& out, juce::String& selectedOut) override {
        out = names;
        selectedOut = selectedName;
    }
    // Shares selectedName with getTabNames and ignores the last argument, so every request gets
    // the same items.
    void getGroupItems(std::vector<GroupTabItem>& out, juce::String& selectedOut, int) override {
        out = items;
        selectedOut = selectedName;
    }
    void tabClicked(CTabBarComponent*, int index, bool onArrow, juce::String text) override {
        reports.push_back(clicked(index, text, onArrow));
    }
    void tabSelected(CTabBarComponent*, int index, juce::String text) override {
        reports.push_back(selected(index, text));
    }
    bool wantsExtensionButton() override { return extension; }

    // The reports since the last call.
    std::vector<Report> take() { return std::exchange(reports, {}); }
};

// A child of the bar by type and, when given, by name; null when there is none.
template <typename ChildType>
ChildType* childOf(juce::Component& parent, const juce::String& name = {}) {
    // Searches direct children only and returns the first match; an empty name accepts any child
    // of the type.
    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<ChildType*>(child); typed != nullptr && (name.isEmpty() || child->getName() == name))
            return typed;
    return nullptr;
}

// The index counts every tab of the bar, drop-down arrows included. Throwing names the index in
// the failure instead of letting the test dereference null.
inline juce::Button& tabAt(CTabBarComponent& bar, int index) {
    auto* tab = dynamic_cast<juce::Button*>(bar.getTab(index));
    if (tab == nullptr)
        throw std::out_of_range("no tab " + std::to_string(index));
    return *tab;
}

// Also false when the index has no tab or the tab is not a CHvButton, so false alone does not show
// that a plain tab is there.
inline bool isBold(CTabBarComponent& bar, int index) {
    auto* tab = dynamic_cast<CHvButton*>(bar.getTab(index));
    return tab != nullptr && tab->getFont().isBold();
}

// What a mouse click on the button tells its listeners.
inline void click(CTabBarComponent& bar, juce::Button& button) { bar.buttonClicked(&button); }

// Uses fromUTF8 because juce::String's constructor from a plain char pointer expects ASCII, not
// the multi-byte characters of the tab names.
inline std::vector<juce::String> texts(std::initializer_list<const char*> utf8) {
    std::vector<juce::String> out;
    for (const char* text : utf8)
        out.push_back(juce::String::fromUTF8(text));
    return out;
}
