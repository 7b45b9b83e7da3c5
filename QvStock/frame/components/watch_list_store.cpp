/*
 * Keeps the unowned pointer to the store in use and words its result numbers for users.
 */
#include "frame/components/watch_list_store.h"
#include "look/text/utf8.h"

namespace {
WatchListStore*& currentWatchListStore() {
    static WatchListStore* store = nullptr;
    return store;
}
}  // namespace

WatchListStore* WatchListStore::installed() { return currentWatchListStore(); }

void WatchListStore::install(WatchListStore* store) { currentWatchListStore() = store; }

// Results without a wording of their own show their number: nameTooWide reads "错误 6", and done
// would read "错误 0".
juce::String WatchListStore::failureText(int result) {
    switch (result) {
        case groupFull: return utf8("分组已满");
        case noSuchGroup: return utf8("分组不存在");
        case codeNotInGroup: return utf8("不在该分组中");
        case nothingToAdd: return utf8("没有代码");
        default: return utf8("错误 ") + juce::String(result);
    }
}
