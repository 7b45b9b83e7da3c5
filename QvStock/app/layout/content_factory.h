// Creates the content components of page layouts by type name. A layout leaf's "CONTENTNAME"
// is the component's registered name; its type name is that name up to the first "_" that is not
// its first character ("KChart_2" is a "KChart"). Three types are matched by the whole name
// instead ("RankList", "RelationBlock", "BlockTopList"), so "RankList_2" is none of them.
//
// The subsystem that builds a content type registers its creator once, at start-up, before the
// first page is laid out. A layout type without a creator yet gets a placeholder that shows the
// type name; a name that is no layout type, and "QvAlgorithm", get nothing.
// Message thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include <juce_core/juce_core.h>

#include "app/components/base_component.h"

// What a creator is given.
struct ContentRequest {
    // The registered name: the layout's "CONTENTNAME".
    juce::String name;
    // Web pages: the page address and title.
    juce::String address;
    juce::String title;
    // The page's block argument (the multi-security chart grid reads a watch-list group from it).
    juce::String block;
};

class ContentFactory {
public:
    using Creator = std::function<std::unique_ptr<BaseComponent>(const ContentRequest&)>;

    // The process-wide factory that page layouts use.
    static ContentFactory& getInstance();

    // "KChart_2" -> "KChart"; "_KChart" and "KChart" stay whole.
    static juce::String typeNameOf(const juce::String& contentName);
    // Whether a layout leaf of this name creates content of some type (registered or not).
    static bool isLayoutType(const juce::String& contentName);

    // Registers the creator of a layout type. False, and nothing changes, for a name that is no
    // layout type, for "QvAlgorithm", for an empty creator and for a type that has one already.
    bool registerType(const juce::String& typeName, Creator creator);
    bool isRegistered(const juce::String& typeName) const;

    // The content for the request's name: the registered creator's, a placeholder for a layout
    // type without one, null for anything else (or when the creator makes nothing).
    std::unique_ptr<BaseComponent> create(const ContentRequest& request) const;

private:
    std::map<juce::String, Creator> creators;
};
