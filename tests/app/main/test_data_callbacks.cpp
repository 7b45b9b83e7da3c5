// The callbacks through which the data module reports to the main content (connection status,
// pushed texts): a call under way when the owner detaches ends before detach returns, and no call
// reaches the listener afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "delivery_journal.h"
#include "shell/main/data_callbacks.h"

namespace {

// Notes every call in the journal; the call that brings "1" is held until the journal is released.
class HeldListener : public ConnectionStatus_CallBack::Listener, public CMessageCallBack::Listener {
public:
    explicit HeldListener(DeliveryJournal& journal) : journal(journal) {}

    void connectionStatusChanged(unsigned short status) override { heard(std::to_string(status)); }
    void messageReceived(const std::string& text) override { heard(text); }

private:
    void heard(const std::string& what) {
        if (what == "1")
            journal.hold();
        journal.note("heard " + what);
    }

    DeliveryJournal& journal;
};

// One callback as the data module sees it: a call bringing a number, and the owner's detach.
struct Callback {
    std::function<void(int)> call;
    std::function<void()> detach;
};

TEST(DataCallbacks, DetachWaitsForACallUnderWayAndNothingIsForwardedAfter) {
    const struct {
        const char* name;
        std::function<Callback(HeldListener&)> make;
    } cases[] = {
        {"connection status",
         [](HeldListener& listener) {
             const auto callback = std::make_shared<ConnectionStatus_CallBack>(listener);
             return Callback{[callback](int n) { callback->onStatus(static_cast<unsigned short>(n)); },
                             [callback] { callback->detach(); }};
         }},
        {"pushed text",
         [](HeldListener& listener) {
             const auto callback = std::make_shared<CMessageCallBack>(listener);
             return Callback{[callback](int n) { callback->recv(std::to_string(n)); }, [callback] { callback->detach(); }};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeliveryJournal journal;
        HeldListener listener(journal);
        const auto callback = c.make(listener);
        callback.call(2);

        std::thread dataThread([&] { callback.call(1); });
        EXPECT_TRUE(journal.awaitEvent("held")) << "the call never reached the listener";
        std::thread ownerThread([&] {
            journal.note("detaching");
            callback.detach();
            journal.note("detached");
        });
        EXPECT_TRUE(journal.awaitEvent("detaching")) << "the owner never began to detach";
        journal.release();
        ownerThread.join();
        dataThread.join();

        callback.call(3);
        EXPECT_EQ(journal.all(), (std::vector<std::string>{"heard 2", "held", "detaching", "heard 1", "detached"}));
    }
}

}  // namespace
