// A component hearing of new data: the typed change it posts to itself, read back on the message
// thread, whoever posted it and whenever it arrives.
#include <memory>
#include <thread>
#include <vector>

#include "frame/components/base_component.h"
#include "frame/components/calls_message.h"
#include "look/changes/model_change.h"
#include "component_test_support.h"

namespace {

enum class ListChange { rows, quote };
enum class OtherChange { rows };

// Records the list changes it reads, and whether each arrived on the message thread.
struct ChangeRecorder : BaseComponent {
    struct Seen {
        ListChange what;
        // The change's codes, joined by commas.
        juce::String code;
        bool onMessageThread;
    };

    explicit ChangeRecorder(std::shared_ptr<std::vector<Seen>> into) : BaseComponent("ChangeRecorder"), seen(std::move(into)) {
        model_change::prepare(*this);
    }

    void handleMessage(const juce::Message& message) override {
        BaseComponent::handleMessage(message);
        if (const auto* change = model_change::read<ListChange>(message))
            seen->push_back({change->what, change->codes.joinIntoString(","), juce::MessageManager::existsAndIsCurrentThread()});
    }

    std::shared_ptr<std::vector<Seen>> seen;
};

using Seen = ChangeRecorder::Seen;

std::vector<juce::String> codesOf(const std::vector<Seen>& seen) {
    std::vector<juce::String> codes;
    for (const auto& one : seen)
        codes.push_back(one.code);
    return codes;
}

}  // namespace

TEST(ModelChange, AComponentReadsItsOwnKindOfChangeAndNothingElse) {
    auto seen = std::make_shared<std::vector<Seen>>();
    ChangeRecorder list(seen);
    model_change::post(list, ListChange::rows);
    model_change::post(list, OtherChange::rows, "SZ000001");
    list.postMessage(new CallsMessage("{\"FunctionNo\": 400, \"ComponentName\": \"ChangeRecorder\"}"));
    model_change::post(list, ListChange::quote, "SH600000");
    model_change::postCodes(list, ListChange::quote, juce::StringArray{"SH600000", "SZ000001"});
    deliverPostedMessages();

    ASSERT_EQ(seen->size(), 3u) << "a change of another kind and a component message are not list changes";
    EXPECT_EQ((*seen)[0].what, ListChange::rows);
    EXPECT_TRUE((*seen)[0].code.isEmpty());
    EXPECT_EQ((*seen)[1].what, ListChange::quote);
    EXPECT_EQ((*seen)[1].code, "SH600000");
    EXPECT_EQ((*seen)[2].code, "SH600000,SZ000001") << "one change names every code of a reply";
}

TEST(ModelChange, AChangeArrivingAfterItsComponentIsGoneDoesNothing) {
    auto seen = std::make_shared<std::vector<Seen>>();
    auto gone = std::make_unique<ChangeRecorder>(seen);
    model_change::post(*gone, ListChange::quote, "SH600000");
    gone.reset();
    ChangeRecorder other(seen);
    model_change::post(other, ListChange::quote, "SZ000001");
    deliverPostedMessages();

    EXPECT_EQ(codesOf(*seen), (std::vector<juce::String>{"SZ000001"}))
        << "only the component still there reads its change";
}

TEST(ModelChange, ChangesPostedOnAnotherThreadArriveInOrderOnTheMessageThread) {
    auto seen = std::make_shared<std::vector<Seen>>();
    ChangeRecorder list(seen);
    std::vector<juce::String> posted;
    for (int i = 0; i < 200; ++i)
        posted.push_back("SH" + juce::String(600000 + i));
    std::thread feed([&list, &posted] {
        for (const auto& code : posted)
            model_change::post(list, ListChange::quote, code);
    });
    feed.join();
    deliverPostedMessages();

    EXPECT_EQ(codesOf(*seen), posted);
    for (const auto& one : *seen)
        ASSERT_TRUE(one.onMessageThread) << one.code;
}
