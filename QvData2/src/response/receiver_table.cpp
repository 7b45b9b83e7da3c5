/*
 * Keeps one entry per request id in a hash map, with one mutex held by each method while it
 * touches the map. Lookups hand out copies, so callers work on them after the lock is released. An
 * entry ends with its last receiver, by being forgotten or when the table is cleared. No method
 * here calls another, which matters because the mutex is not recursive.
 */
#include "response/receiver_table.h"

#include <algorithm>

namespace qvdata {

bool ReceiverTable::add(int qid, const RequestKeyPtr& key, const Receiver& receiver, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    // An entry already there is left as it is: a request registered at 10 s and joined at 25 s
    // still counts from 10 s.
    auto [it, added] = entries_.try_emplace(qid);
    if (added) {
        it->second.key = key;
        it->second.registered = now;
    }
    it->second.receivers.push_back(receiver);
    return added;
}

void ReceiverTable::remove(int qid, const Receiver& receiver) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = entries_.find(qid);
    if (it == entries_.end()) return;
    auto& receivers = it->second.receivers;
    // Weak pointers have no equality of their own, so the objects they lock to are compared; an
    // expired one locks to null.
    const auto target = receiver.lock();
    const auto found = std::find_if(receivers.begin(), receivers.end(),
                                    [&](const Receiver& entry) { return entry.lock() == target; });
    if (found == receivers.end()) return;
    receivers.erase(found);
    // The key and stored reply go with the entry, so a later add of this id starts afresh.
    if (receivers.empty()) entries_.erase(it);
}

void ReceiverTable::forget(int qid) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.erase(qid);
}

RequestKeyPtr ReceiverTable::key(int qid) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = entries_.find(qid);
    return it == entries_.end() ? nullptr : it->second.key;
}

std::optional<std::vector<ReceiverTable::Receiver>> ReceiverTable::receivers(int qid) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = entries_.find(qid);
    if (it == entries_.end()) return std::nullopt;
    // The copies do not keep the receivers alive: each must be locked before use and may have
    // expired.
    return it->second.receivers;
}

void ReceiverTable::keepReply(int qid, std::shared_ptr<const StoredReply> reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = entries_.find(qid);
    // Looked up, not created: an entry made here for a forgotten id would have no receiver whose
    // removal could end it.
    if (it != entries_.end()) it->second.lastReply = std::move(reply);
}

std::shared_ptr<const StoredReply> ReceiverTable::lastReply(int qid) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = entries_.find(qid);
    return it == entries_.end() ? nullptr : it->second.lastReply;
}

std::vector<int> ReceiverTable::oneShotsRegisteredBefore(Clock::time_point time) const {
    std::vector<int> ids;
    std::lock_guard<std::mutex> lock(mutex_);
    // Strictly before: for a time of 20 s, an entry of 19 s is listed and one of 20 s is not.
    for (const auto& [qid, entry] : entries_)
        if (!isSubscriptionId(qid) && entry.registered < time) ids.push_back(qid);
    return ids;
}

std::optional<ReceiverTable::Clock::time_point> ReceiverTable::oldestOneShot() const {
    std::optional<Clock::time_point> oldest;
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [qid, entry] : entries_)
        if (!isSubscriptionId(qid) && (!oldest || entry.registered < *oldest)) oldest = entry.registered;
    return oldest;
}

std::size_t ReceiverTable::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.size();
}

void ReceiverTable::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.clear();
}

}  // namespace qvdata
