// The base of the program's receivers: replies reach the owner only while attached, and detach
// returns only after a forward under way has ended, so an owner that detached may go at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "QvData2/detachable_receiver.h"
#include "delivery_journal.h"

namespace {

// Forwards every reply's id into its owner's list and to the journal; a reply with id 0 holds its
// forward until the journal is released.
class Probe : public DetachableReceiver {
public:
    Probe(DeliveryJournal& journal, std::vector<int>& replies) : journal(journal), replies(replies) {}

    void recv(int qid, unsigned short, int, const char*, int) override {
        whileAttached([&] {
            if (qid == 0)
                journal.hold();
            replies.push_back(qid);
            journal.note("reply " + std::to_string(qid));
        });
    }

private:
    DeliveryJournal& journal;
    std::vector<int>& replies;
};

// Owns its receiver as the program's models do and detaches it on the way out; the receiver
// writes into the owner, so a forward that outlived the owner would write into freed memory.
class Owner {
public:
    explicit Owner(DeliveryJournal& journal) : receiver(std::make_shared<Probe>(journal, replies)) {}
    ~Owner() { receiver->detach(); }

    std::vector<int> replies;
    const std::shared_ptr<Probe> receiver;
};

TEST(DetachableReceiver, ForwardsUntilDetachedAndNothingAfter) {
    DeliveryJournal journal;
    Owner owner(journal);
    owner.receiver->recv(1, 5, 0, nullptr, 0);
    owner.receiver->detach();
    owner.receiver->recv(2, 5, 0, nullptr, 0);
    owner.receiver->detach();
    EXPECT_EQ(owner.replies, std::vector<int>{1});
    EXPECT_EQ(journal.all(), std::vector<std::string>{"reply 1"});
}

// The owner goes while a reply is being forwarded to it: its destructor returns only after the
// forward has ended, and the receiver, still held by the delivery, forwards nothing afterwards.
TEST(DetachableReceiver, OwnerGoingDuringADeliveryWaitsForIt) {
    DeliveryJournal journal;
    auto owner = std::make_unique<Owner>(journal);
    const std::shared_ptr<Probe> delivering = owner->receiver;  // as the response thread locks it
    std::thread responseThread([&] { delivering->recv(0, 5, 0, nullptr, 0); });
    ASSERT_TRUE(journal.awaitEvent("held")) << "the reply never reached the forward";

    std::thread ownerThread([&] {
        journal.note("destroying");
        owner.reset();
        journal.note("destroyed");
    });
    ASSERT_TRUE(journal.awaitEvent("destroying")) << "the owner never began to go";
    journal.release();
    ownerThread.join();
    responseThread.join();

    delivering->recv(3, 5, 0, nullptr, 0);
    EXPECT_EQ(journal.all(), (std::vector<std::string>{"held", "destroying", "reply 0", "destroyed"}));
}

}  // namespace
