/*
 * Holds a plain pointer to the list without owning it; its installer must install null before
 * destroying the list.
 */
#include "frame/components/recent_browse.h"

namespace {
RecentBrowseList*& currentRecentBrowse() {
    static RecentBrowseList* list = nullptr;
    return list;
}
}  // namespace

RecentBrowseList* RecentBrowseList::installed() { return currentRecentBrowse(); }

void RecentBrowseList::install(RecentBrowseList* list) { currentRecentBrowse() = list; }
