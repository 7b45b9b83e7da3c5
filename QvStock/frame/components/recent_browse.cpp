#include "frame/components/recent_browse.h"

namespace {
RecentBrowseList*& current() {
    static RecentBrowseList* list = nullptr;
    return list;
}
}  // namespace

RecentBrowseList* RecentBrowseList::installed() { return current(); }

void RecentBrowseList::install(RecentBrowseList* list) { current() = list; }
