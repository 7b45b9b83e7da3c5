// Command messages with a text: posted from any thread, handled on the message thread, dropped
// when the receiver is gone.
#include <thread>

#include "frame/components/text_command.h"
#include "component_test_support.h"

namespace {

// The thread is recorded inside the handler, since by the time the test reads the log it could no
// longer tell who ran it.
struct Handled {
    int commandId;
    juce::String text;
    bool onMessageThread;
};

class Receiver : public WithTextCommands<juce::Component> {
public:
    // The log belongs to the test and is held by reference, so it can still be read after the
    // receiver is destroyed.
    explicit Receiver(std::vector<Handled>& log) : handled(log) {}

    using WithTextCommands::handleCommandMessage;

    void handleCommandMessage(int commandId, const juce::String& text) override {
        handled.push_back({commandId, text, juce::MessageManager::getInstance()->isThisTheMessageThread()});
    }

private:
    std::vector<Handled>& handled;
};

}  // namespace

TEST(TextCommand, APostFromAWorkerIsHandledOnTheMessageThreadInOrder) {
    std::vector<Handled> handled;
    Receiver receiver(handled);
    std::thread worker([&receiver] {
        receiver.postCommandMessage(404, "3|0");
        receiver.postCommandMessage(405, "1");
    });
    // Joining first means both posts are already made when the log is checked, so an empty log
    // shows that they wait rather than that they are late.
    worker.join();
    EXPECT_TRUE(handled.empty()) << "nothing runs on the worker";

    deliverPostedMessages();
    ASSERT_EQ(handled.size(), 2u);
    EXPECT_EQ(handled[0].commandId, 404);
    EXPECT_EQ(handled[0].text, "3|0");
    EXPECT_EQ(handled[1].commandId, 405);
    EXPECT_EQ(handled[1].text, "1");
    EXPECT_TRUE(handled[0].onMessageThread && handled[1].onMessageThread);
}

TEST(TextCommand, ACommandForAReceiverDestroyedBeforeDeliveryIsDropped) {
    std::vector<Handled> handled;
    auto receiver = std::make_unique<Receiver>(handled);
    std::thread worker([&receiver] { receiver->postCommandMessage(74, "ID!7|Text!HWND|CEF_HWND!1234|"); });
    worker.join();
    // The worker has been joined, so the post is complete and still undelivered when the receiver
    // goes; delivery then meets a destroyed target.
    receiver.reset();
    deliverPostedMessages();
    EXPECT_TRUE(handled.empty());
}

TEST(TextCommand, TheFrameworksNumberOnlyCommandsStayAvailable) {
    // Each overload fills its own container, so a command routed to the wrong one breaks both
    // comparisons: 43368 may arrive only as a number, "seven" only as a text.
    struct Both : public WithTextCommands<juce::Component> {
        void handleCommandMessage(int commandId) override { numbers.add(commandId); }
        void handleCommandMessage(int commandId, const juce::String& text) override { texts.add(text); }
        juce::Array<int> numbers;
        juce::StringArray texts;
    } receiver;
    receiver.postCommandMessage(43368);
    receiver.postCommandMessage(7, "seven");
    deliverPostedMessages();
    EXPECT_EQ(receiver.numbers, juce::Array<int>{43368});
    EXPECT_EQ(receiver.texts, juce::StringArray{"seven"});
}
