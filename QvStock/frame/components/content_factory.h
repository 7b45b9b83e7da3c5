// Creates content components by type name: the registry of content types. A layout leaf's
// "CONTENTNAME" (or a tab's "ContentName") is the component's registered name; its type name is
// that name up to the first "_" that is not its first character ("Chart_2" is a "Chart"). A type
// may instead be matched by the whole name (then "List_2" is no "List").
//
// Each subsystem registers its types once, at start-up, before the first page is laid out, in its
// one registration function:
//
//     ContentFactory::getInstance().registerType("Chart", ContentType().madeBy(
//         [](const ContentRequest& r) { return std::make_unique<ChartView>(r.name); }));
//
// A type's registration says what it needs of its layout leaf and the page request (ContentType);
// nothing else in the frame knows a type by name. A type registered without a creator shows a
// placeholder with its type name until its subsystem is built; a name of no registered type gets
// nothing.
// Message thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include <juce_core/juce_core.h>

#include "frame/components/base_component.h"

// What a creator is given: the leaf's properties and the page request's values, completed by the
// factory with what the type needs (see ContentType). Every member has an initialiser, so a
// brace list may name only the leading ones.
struct ContentRequest {
    // The registered name: the layout's "CONTENTNAME".
    juce::String name{};
    // The leaf's "Archive" object (a copy, with the page's "defaultBlock", "TypeLinkage" and
    // "SourceLinkage"); void when the leaf has none.
    juce::var properties{};
    // The page request's security code; empty once a web page has taken it as its address.
    juce::String code{};
    // The page request's block path (the chart grid reads a watch-list group from it).
    juce::String block{};
    // The page request's linkages; -1 and empty: none.
    int typeLinkage = -1;
    juce::String sourceLinkage{};
    // Web pages: the page's address and title.
    juce::String address{};
    juce::String title{};
};

// What a content type needs, said once in its registration. Built by chaining:
// ContentType().madeBy(creator).asWebPage().
struct ContentType {
    using Creator = std::function<std::unique_ptr<BaseComponent>(const ContentRequest&)>;
    // Adds the page request's linkages to the leaf's properties, in the keys the type reads.
    using LinkageProperties =
        std::function<void(juce::var& properties, int typeLinkage, const juce::String& sourceLinkage)>;

    // Makes the content; empty: a placeholder stands in until the type's subsystem is there.
    Creator creator;
    // Matched by the whole registered name, not by its type name.
    bool wholeName = false;
    // An embedded web page: it needs its properties object (no content without one); its address
    // is their "url", or else the page request's code, with the request's block as its title (the
    // code is then no security); its registered name marks it for the router's broadcasts to the
    // web pages (CComponentMgr::broadcastToWebPages).
    bool webPage = false;
    // The content hears when the window is minimised and restored.
    bool followsMinimisation = false;
    // Empty: the type takes no linkage of the page request into its properties.
    LinkageProperties linkageProperties;

    // Sets the property when the properties are an object (for LinkageProperties).
    static void setProperty(juce::var& properties, const char* key, const juce::var& value);

    ContentType& madeBy(Creator newCreator);
    ContentType& matchingWholeName();
    ContentType& asWebPage();
    ContentType& followingMinimisation();
    ContentType& takingLinkages(LinkageProperties take);
};

class ContentFactory {
public:
    using Creator = ContentType::Creator;

    // The process-wide factory that page layouts use.
    static ContentFactory& getInstance();

    // "Chart_2" -> "Chart"; "_Chart" and "Chart" stay whole.
    static juce::String typeNameOf(const juce::String& contentName);

    // Registers a type under its type name. False, and nothing changes, for an empty name, a name
    // that is no type name ("Chart_2") and a type registered already.
    bool registerType(const juce::String& typeName, ContentType type);
    // Gives a registered type another creator and keeps its needs: a test program stands its
    // doubles in for the subsystems it does not test. False for a type not registered.
    bool replaceCreator(const juce::String& typeName, Creator creator);
    bool isRegistered(const juce::String& typeName) const;

    // The type a content of this registered name is; null for none.
    const ContentType* typeOf(const juce::String& contentName) const;
    // Whether the registered name is an embedded web page's: it contains the type name of a type
    // registered as a web page, anywhere: for the type "Web", "Web", "Web_news" and "Dlg_Web".
    bool isWebPageName(const juce::String& registeredName) const;

    // Adds the page request's linkages to the request's properties as the type takes them; the
    // page container calls it for leaves with properties.
    void takePageLinkages(ContentRequest& request) const;
    // The content for the request's name, made by its type's creator (a placeholder for a type
    // without one) once the request is completed with what the type needs. Null for a name of no
    // type, for a web page without a properties object, and when the creator makes nothing.
    std::unique_ptr<BaseComponent> create(ContentRequest& request) const;

private:
    std::map<juce::String, ContentType> types;
};
