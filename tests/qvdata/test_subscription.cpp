// The subscription handle: the request it holds ends exactly once, when the last holder drops
// or resets it, and not at all once the module that made it has gone.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "QvData2/subscription.h"

namespace {

// Ignores what it receives; the tests need a receiver only for its identity and lifetime.
class Silent : public Quote_recv_callback {
public:
    void recv(int, unsigned short, int, const char*, int) override {}
};

// A module that notes which requests were ended, and for which receiver.
struct Ends {
    std::vector<int> ids;
    std::vector<std::shared_ptr<Quote_recv_callback>> receivers;
    // The callback captures this, so an Ends must stay where it was built; copying or moving it
    // would leave the callback writing to the old object. lock() stores a strong pointer, or null
    // if the receiver has already gone.
    std::optional<Unsubscriber> module{Unsubscriber([this](int id, const std::weak_ptr<Quote_recv_callback>& r) {
        ids.push_back(id);
        receivers.push_back(r.lock());
    })};
};

TEST(Subscription, DroppingEndsTheRequestOnceForItsReceiver) {
    Ends ends;
    // Kept by the test so that lock() in the callback still yields this receiver when the handle
    // is dropped.
    const auto receiver = std::make_shared<Silent>();
    { const Subscription held = ends.module->hold(4, receiver); }
    EXPECT_EQ(ends.ids, std::vector<int>{4});
    ASSERT_EQ(ends.receivers.size(), 1u);
    EXPECT_EQ(ends.receivers[0], receiver);
}

TEST(Subscription, EndsOnceWhicheverWayItIsPassedOnOrLetGo) {
    struct Case {
        const char* name;
        void (*use)(Subscription& made);
        // For a move into a handle local to the lambda, the request ends inside use(), and the
        // emptied source must not end it again. For the move onto itself nothing ends there, and
        // the 6 appears only when made leaves its scope.
        std::vector<int> endedWhileUsed;  // before the handle and its copies are dropped
    };
    const Case cases[] = {
        {"reset, then dropped", [](Subscription& s) { s.reset(); s.reset(); }, {6}},
        {"moved into a new handle that is dropped", [](Subscription& s) { Subscription moved(std::move(s)); }, {6}},
        {"moved onto an empty handle that is dropped", [](Subscription& s) { Subscription empty; empty = std::move(s); }, {6}},
        {"moved onto itself", [](Subscription& s) { Subscription& same = s; s = std::move(same); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ends ends;
        {
            Subscription made = ends.module->hold(6, std::make_shared<Silent>());
            c.use(made);
            EXPECT_EQ(ends.ids, c.endedWhileUsed);
        }
        EXPECT_EQ(ends.ids, std::vector<int>{6});
    }
}

TEST(Subscription, MovingOntoAHeldHandleEndsTheOneItHeld) {
    Ends ends;
    Subscription first = ends.module->hold(2, std::make_shared<Silent>());
    // The right-hand side is made first, so both requests exist for a moment; the assignment then
    // ends 2 and takes over 8.
    first = ends.module->hold(8, std::make_shared<Silent>());
    EXPECT_EQ(ends.ids, std::vector<int>{2});
    EXPECT_EQ(first.requestId(), 8);
    first.reset();
    EXPECT_EQ(ends.ids, (std::vector<int>{2, 8}));
    EXPECT_FALSE(first);
}

TEST(Subscription, HoldsNothingForARequestNotMade) {
    Ends ends;
    for (const int refused : {0, -1}) {
        // Ids 0 and below give an empty handle. Its destructor runs at the end of each pass, so
        // the check after the loop also covers dropping it.
        Subscription none = ends.module->hold(refused, std::make_shared<Silent>());
        EXPECT_FALSE(none);
    }
    EXPECT_TRUE(ends.ids.empty());
}

// A service in front of the module, as the subsystems' feeds are.
class Feed : public HandsOutSubscriptions<Feed> {
public:
    explicit Feed(std::vector<int>& ended) : ended(ended) {}
    void unsubscribe(int requestId, const std::weak_ptr<Quote_recv_callback>&) { ended.push_back(requestId); }

private:
    // A reference to the test's vector, so the record can still be read after the feed is
    // destroyed.
    std::vector<int>& ended;
};

TEST(Subscription, AHandleOfAServiceAlreadyGoneDoesNothing) {
    std::vector<int> ended;
    const auto receiver = std::make_shared<Silent>();
    auto feed = std::make_unique<Feed>(ended);
    Subscription outliving = feed->hold(10, receiver);
    Subscription dropped = feed->hold(12, receiver);
    // Shows that handles of this feed do end their requests while it lives, so the missing 10
    // below is due to the feed being gone.
    dropped.reset();
    feed.reset();
    // The handle must notice that its service is gone and not call unsubscribe() on a destroyed
    // object.
    outliving.reset();
    EXPECT_EQ(ended, std::vector<int>{12});
}

}  // namespace
