#include "call_memo.h"

#include <algorithm>

namespace formula {

namespace {

bool same(const CallMemo::Argument& a, const CallMemo::Argument& b) {
    return a.kind == b.kind && a.value == b.value && a.node == b.node && a.array == b.array;
}

bool same(const CallMemo::Key& a, const CallMemo::Key& b) {
    if (a.id != b.id || a.count != b.count) return false;
    for (int i = 0; i < a.count; ++i)
        if (!same(a.arguments[static_cast<std::size_t>(i)], b.arguments[static_cast<std::size_t>(i)])) return false;
    return true;
}

}  // namespace

int CallMemo::find(const Key& key, const DeferredSeries& series) const {
    // Nodes are never renumbered within a run, and a series that changes goes: an argument
    // known by its node is the same series while it is there.
    for (const Entry& e : entries_)
        if (same(e.key, key) && series.available(e.node)) return e.node;
    return -1;
}

void CallMemo::add(const Key& key, int node) { entries_.push_back({key, node}); }

void CallMemo::forget(const CDataArray* array) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [array](const Entry& e) {
                                      const auto* first = e.key.arguments.data();
                                      return std::any_of(first, first + e.key.count,
                                                         [array](const Argument& a) { return a.array == array; });
                                  }),
                   entries_.end());
}

}  // namespace formula
