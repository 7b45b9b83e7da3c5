/*
 * Keeps one store pointer for the whole program, null until install sets it.
 */
#include "app/components/watch_list_store.h"

namespace {
WatchListStore*& current() {
    static WatchListStore* store = nullptr;
    return store;
}
}  // namespace

WatchListStore* WatchListStore::installed() { return current(); }

// The former store is not deleted, and null leaves none installed.
void WatchListStore::install(WatchListStore* store) { current() = store; }
