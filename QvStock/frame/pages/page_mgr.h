// The pages open as tabs of the main window, in the order they were first opened. A page is
// named by its layout file name; the list starts with the home page. The page tabs listen to
// the list and may refuse an addition. Message thread only.
#pragma once

#include <list>
#include <string>

#include <juce_core/juce_core.h>

// One open page: the five values of its page request, its title and its kind. Empty: every
// text empty, both numbers 0.
struct PageEntry {
    std::string name;
    juce::String title;
    juce::String code;
    juce::String blockPath;
    int typeLinkage = 0;
    juce::String sourceLinkage;
    int kind = 0;
};

class CPageMgr {
public:
    // Page kinds: an ordinary page, the blank web page, a page that shows one security.
    enum Kind { ordinaryPage = 0, webPage = 1, securityPage = 2 };

    class Listener {
    public:
        virtual ~Listener() = default;
        // True lets the addition stand.
        virtual bool pageAdding(const PageEntry& entry) = 0;
    };

    JUCE_DECLARE_SINGLETON(CPageMgr, false)

    // The list holds the home page ("home.json" with "SH000001").
    CPageMgr();
    virtual ~CPageMgr();

    void setListener(Listener* newListener) noexcept { listener = newListener; }

    // Opens the page, or updates the request values of the open page of that name (its place,
    // title and kind stay). With a listener: false when it refuses (an open page keeps the new
    // values); without one only the home page is stored, and the result is true. A name that
    // names no page file (empty, a path) is refused without a change.
    bool addPage(const std::string& name, const juce::String& code, const juce::String& blockPath, int typeLinkage,
                 const juce::String& sourceLinkage);
    // Closes the page; closing a security page closes every security page.
    void removePage(const std::string& name);
    // A copy of the open page; an empty entry when it is not open.
    PageEntry getPage(const std::string& name) const;
    bool hasPage(const std::string& name) const;
    // Changes the code of the open security page of that name.
    void setPageCode(const std::string& name, const juce::String& code);

    static bool isHomePage(const std::string& name);
    static int getPageKind(const std::string& name);
    // The page's title from the page-title table; empty when it has none.
    static juce::String getPageTitle(const std::string& name);

    // The open pages in order.
    const std::list<PageEntry>& getPages() const noexcept { return pages; }

private:
    std::list<PageEntry>::iterator find(const std::string& name);

    std::list<PageEntry> pages;
    Listener* listener = nullptr;

    JUCE_DECLARE_NON_COPYABLE(CPageMgr)
};
