/*
 * Keeps the open pages in a list in opening order and finds them by name. addPage checks the name,
 * builds or updates the entry and asks the listener before a new one is stored; removePage and
 * setPageCode find the stored entry and change the list directly. Title and kind are derived from
 * the name when an entry is first built.
 */
#include "frame/pages/page_mgr.h"

#include <algorithm>

#include "look/constants/app_constants.h"
#include "frame/pages/page_files.h"
#include "look/text/utf8.h"

JUCE_IMPLEMENT_SINGLETON(CPageMgr)

namespace {

const char* const homePage = "home.json";

}  // namespace

// The listener is still null here, so addPage takes the branch that stores the home page without
// asking.
CPageMgr::CPageMgr() { addPage(homePage, "SH000001", {}, 0, {}); }

// Clears the singleton pointer, so that it does not go on pointing at a destroyed manager.
CPageMgr::~CPageMgr() { clearSingletonInstance(); }

std::list<PageEntry>::iterator CPageMgr::find(const std::string& name) {
    return std::find_if(pages.begin(), pages.end(), [&name](const PageEntry& entry) { return entry.name == name; });
}

bool CPageMgr::addPage(const std::string& name, const juce::String& code, const juce::String& blockPath,
                       int typeLinkage, const juce::String& sourceLinkage) {
    if (!page_files::isPageName(utf8(name.c_str())))
        return false;

    PageEntry entry;
    const auto open = find(name);
    if (open != pages.end()) {
        open->name = name;
        open->code = code;
        open->blockPath = blockPath;
        open->typeLinkage = typeLinkage;
        open->sourceLinkage = sourceLinkage;
        // The listener is handed a copy that joins the new request values with the title and kind
        // kept from the first opening.
        entry = *open;
    } else {
        entry.name = name;
        entry.code = code;
        entry.blockPath = blockPath;
        entry.typeLinkage = typeLinkage;
        entry.sourceLinkage = sourceLinkage;
        entry.title = getPageTitle(name);
        entry.kind = getPageKind(name);
    }

    if (listener != nullptr) {
        // A new page is stored only after the listener agrees, so while pageAdding runs the list
        // does not hold it yet.
        if (!listener->pageAdding(entry))
            return false;
        if (open == pages.end())
            pages.push_back(entry);
        return true;
    }
    if (name == homePage && open == pages.end())
        pages.push_back(entry);
    return true;
}

void CPageMgr::removePage(const std::string& name) {
    if (name.empty())
        return;
    const auto open = find(name);
    if (open == pages.end())
        return;
    // The kind is read before the erase, which destroys the entry and leaves the iterator
    // unusable.
    const bool wasSecurityPage = open->kind == securityPage;
    pages.erase(open);
    if (wasSecurityPage)
        pages.remove_if([](const PageEntry& entry) { return entry.kind == securityPage; });
}

PageEntry CPageMgr::getPage(const std::string& name) const {
    const auto open =
        std::find_if(pages.begin(), pages.end(), [&name](const PageEntry& entry) { return entry.name == name; });
    return open != pages.end() ? *open : PageEntry();
}

// getPage answers a miss with an entry whose name is empty, and that is what is tested here.
bool CPageMgr::hasPage(const std::string& name) const { return !name.empty() && !getPage(name).name.empty(); }

void CPageMgr::setPageCode(const std::string& name, const juce::String& code) {
    // The kind depends on the name alone, so it can be tested before the list is searched.
    if (getPageKind(name) != securityPage)
        return;
    const auto open = find(name);
    if (open != pages.end())
        open->code = code;
}

bool CPageMgr::isHomePage(const std::string& name) { return name == homePage; }

int CPageMgr::getPageKind(const std::string& name) {
    const auto& securityPages = AppConstants::securityPages();
    if (std::find(securityPages.begin(), securityPages.end(), name) != securityPages.end())
        return securityPage;
    return name == AppConstants::kWebBlankPage ? webPage : ordinaryPage;
}

juce::String CPageMgr::getPageTitle(const std::string& name) { return AppConstants::pageTitleFor(name); }
