// Buffers that a line of pushes takes turns in (the bar set's storages, an output's lines): the
// newest, and the few handed out before it, each kept with the count of leading elements it
// holds alike with the newest (`agreeing`). A push writes the first kept buffer nobody else reads,
// bringing it up to date from there, instead of copying the newest whole; with nobody holding
// older buffers, two take turns.
//
// Pushes change elements from the newest one on, so a kept buffer never agrees with a later
// newest below fewer elements than when it was let go. Threads: the owner's; a buffer shared with
// readers says itself whether they are gone (the predicate given to firstUnread).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace formula {

// `none` is the agreeing count of an empty place, below any buffer's: the first to be filled.
template <class Hold, class Bound, Bound none = Bound{}, std::size_t kKept = 3>
struct KeptBuffers {
    struct Kept {
        Hold buffer;
        Bound agreeing = none;
    };

    // The first kept buffer that unread(buffer) says is there and read by nobody else, or null.
    template <class Unread>
    Kept* firstUnread(Unread unread) {
        for (Kept& kept : older)
            if (unread(kept.buffer)) return &kept;
        return nullptr;
    }

    // next becomes the newest, alike with the one before below `changed`; that one is kept in
    // the place of `into` (the kept buffer written) or else of the one agreeing least.
    void advance(Hold next, Bound changed, Kept* into) {
        if (into == nullptr)
            into = &*std::min_element(older.begin(), older.end(),
                                      [](const Kept& a, const Kept& b) { return a.agreeing < b.agreeing; });
        into->buffer = std::exchange(newest, std::move(next));
        into->agreeing = changed;
    }

    Hold newest;
    std::array<Kept, kKept> older;
};

}  // namespace formula
