// A component hearing of new data: the typed change it posts to itself, read back on the message
// thread, whoever posted it and whenever it arrives; changes that come faster than they are read
// wait merged, one of each kind.
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "frame/components/base_component.h"
#include "frame/components/calls_message.h"
#include "data_rules/model_change.h"
#include "component_test_support.h"

namespace {

// The enumerator rows has the value 0 in this enum and in OtherChange, so only the type can tell
// their changes apart.
enum class ListChange { rows, quote };
enum class OtherChange { rows };

// A kind that carries a value: only equal ones are one change.
struct Answer {
    int action;
    int generation;

    // Both fields count: 1/1 and 1/2 differ in generation and so remain two changes.
    bool operator==(const Answer& other) const { return action == other.action && generation == other.generation; }
};

// Records the list changes and answers it reads as text ("quote:SH600000,SZ000001", "rows:" for
// the whole model, "answer 1/2"), and whether each arrived on the message thread.
struct ChangeRecorder : BaseComponent {
    // The record is shared with the test, which can therefore still read it after the recorder is
    // destroyed.
    explicit ChangeRecorder(std::shared_ptr<std::vector<std::string>> into) : BaseComponent("ChangeRecorder"), seen(std::move(into)) {
        // Done in the constructor, so it comes before any post to this component and runs on the
        // thread that creates it, not on a posting one.
        model_change::prepare(*this);
    }

    void handleMessage(const juce::Message& message) override {
        // The base gets each message first, so component messages keep their usual handling.
        BaseComponent::handleMessage(message);
        if (!juce::MessageManager::existsAndIsCurrentThread())
            seen->push_back("off the message thread");
        // The read gives null for a message that holds no change of the requested type. An empty
        // code list leaves nothing after the colon, which is how a change of the whole model looks
        // in the record.
        if (const auto* change = model_change::read<ListChange>(message)) {
            seen->push_back((change->what == ListChange::rows ? "rows:" : "quote:") + change->codes.joinIntoString(",").toStdString());
            // The hook is emptied before it runs, so the change it posts does not set it off a
            // second time.
            if (onRead)
                std::exchange(onRead, nullptr)();
        }
        if (const auto* answer = model_change::read<Answer>(message))
            seen->push_back("answer " + std::to_string(answer->what.action) + "/" + std::to_string(answer->what.generation));
    }

    std::shared_ptr<std::vector<std::string>> seen;
    // Run once, while the next list change is read.
    std::function<void()> onRead;
};

// The codes are all different, so merging cannot shorten the list: a count of 3 gives SH600000,
// SH600001 and SH600002.
juce::StringArray numberedCodes(int count) {
    juce::StringArray codes;
    for (int i = 0; i < count; ++i)
        codes.add("SH" + juce::String(600000 + i));
    return codes;
}

// One row: the changes to post, and the record expected once they are delivered.
struct PostCase {
    const char* name;
    std::function<void(ChangeRecorder&)> post;
    std::vector<std::string> read;
};

}  // namespace

// Each case posts everything before the first delivery, because only changes still waiting can
// merge. The expected record then shows which of them merged and in what order they were read.
TEST(ModelChange, ChangesPostedBeforeTheyAreReadArriveMergedOneOfEachKind) {
    const auto limitCodes = numberedCodes(model_change::mergedCodesLimit);
    const PostCase cases[] = {
        {"a change of one security",
         [](ChangeRecorder& list) { model_change::post(list, ListChange::quote, "SH600000"); },
         {"quote:SH600000"}},
        {"the securities of one kind add up, each once, in the order they came",
         [](ChangeRecorder& list) {
             // The first post leaves SH600000 waiting. The second adds SZ000001 and finds SH600000
             // already there, and the third adds SZ000002, so three codes are read in one change.
             model_change::post(list, ListChange::quote, "SH600000");
             model_change::postCodes(list, ListChange::quote, juce::StringArray{"SZ000001", "SH600000"});
             model_change::post(list, ListChange::quote, "SZ000002");
         },
         {"quote:SH600000,SZ000001,SZ000002"}},
        {"kinds stay apart; a merged change is read in the place of its newest part",
         [](ChangeRecorder& list) {
             // The second rows change moves the waiting one behind the quote, so the quote is read
             // first although rows was posted before it.
             model_change::post(list, ListChange::rows);
             model_change::post(list, ListChange::quote, "SH600000");
             model_change::post(list, ListChange::rows);
         },
         {"quote:SH600000", "rows:"}},
        {"a change of the whole model absorbs the securities before and after it",
         [](ChangeRecorder& list) {
             model_change::post(list, ListChange::quote, "SH600000");
             // An empty list stands for the whole model, so SH600000 is dropped from the waiting
             // change and SZ000001 is not taken up afterwards.
             model_change::postCodes(list, ListChange::quote, {});
             model_change::post(list, ListChange::quote, "SZ000001");
         },
         {"quote:"}},
        {"a merged list as long as the limit stays a list",
         [limitCodes](ChangeRecorder& list) {
             // This fills the list exactly to mergedCodesLimit. Posting its first code again adds
             // nothing, so the length stays at the limit and the codes are kept.
             model_change::postCodes(list, ListChange::quote, limitCodes);
             model_change::post(list, ListChange::quote, limitCodes[0]);
         },
         {"quote:" + limitCodes.joinIntoString(",").toStdString()}},
        {"beyond the limit it becomes a change of the whole model",
         [limitCodes](ChangeRecorder& list) {
             model_change::postCodes(list, ListChange::quote, limitCodes);
             // The first code past the limit empties the list, which makes it a change of the
             // whole model; the next one is absorbed.
             model_change::post(list, ListChange::quote, "SZ000001");
             model_change::post(list, ListChange::quote, "SZ000002");
         },
         {"quote:"}},
        {"a change of another type and a component message are not list changes",
         [](ChangeRecorder& list) {
             model_change::post(list, OtherChange::rows, "SZ000001");
             list.postMessage(new CallsMessage("{\"FunctionNo\": 400, \"ComponentName\": \"ChangeRecorder\"}"));
             model_change::post(list, ListChange::rows);
         },
         {"rows:"}},
        {"a kind with a value merges only with an equal one",
         [](ChangeRecorder& list) {
             // The last post equals the first and merges with it, taking the newest place. That
             // leaves 1/2, 2/2, 1/1.
             model_change::post(list, Answer{1, 1});
             model_change::post(list, Answer{1, 2});
             model_change::post(list, Answer{2, 2});
             model_change::post(list, Answer{1, 1});
         },
         {"answer 1/2", "answer 2/2", "answer 1/1"}},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        auto seen = std::make_shared<std::vector<std::string>>();
        ChangeRecorder list(seen);
        one.post(list);
        deliverPostedMessages();
        EXPECT_EQ(*seen, one.read);
    }
}

// While rows is being read, the hook posts a quote for SZ000001. The quote for SH600000 has not
// been read yet at that point, but the two stay separate: changes already being delivered take in
// nothing more.
TEST(ModelChange, AChangePostedWhileTheChangesAreReadArrivesAfterThem) {
    auto seen = std::make_shared<std::vector<std::string>>();
    ChangeRecorder list(seen);
    list.onRead = [&list] { model_change::post(list, ListChange::quote, "SZ000001"); };
    model_change::post(list, ListChange::rows);
    model_change::post(list, ListChange::quote, "SH600000");
    // The first call delivers the two changes posted above, the second makes sure of the one the
    // hook posted meanwhile.
    deliverPostedMessages();
    deliverPostedMessages();

    EXPECT_EQ(*seen, (std::vector<std::string>{"rows:", "quote:SH600000", "quote:SZ000001"}))
        << "what is posted while a change is read waits for a later turn, not lost with the one read";
}

// Both recorders write into the same record, so a late read by the destroyed one would show up as
// an extra entry.
TEST(ModelChange, AChangeArrivingAfterItsComponentIsGoneDoesNothing) {
    auto seen = std::make_shared<std::vector<std::string>>();
    auto gone = std::make_unique<ChangeRecorder>(seen);
    model_change::post(*gone, ListChange::quote, "SH600000");
    // Destroyed while its change is still waiting to be delivered.
    gone.reset();
    ChangeRecorder other(seen);
    model_change::post(other, ListChange::quote, "SZ000001");
    deliverPostedMessages();

    EXPECT_EQ(*seen, (std::vector<std::string>{"quote:SZ000001"})) << "only the component still there reads its change";
}

TEST(ModelChange, AComponentMadeWhereAGoneOneStoodGetsItsOwnChangesOnly) {
    auto seen = std::make_shared<std::vector<std::string>>();
    // Fixed storage makes certain that both recorders have the same address, which two heap
    // allocations would not. Anything that told components apart by address alone would mix up
    // their changes.
    alignas(ChangeRecorder) unsigned char place[sizeof(ChangeRecorder)];
    auto* gone = new (place) ChangeRecorder(seen);
    model_change::post(*gone, ListChange::quote, "SH600000");
    // An object made by placement new has to be destroyed by hand; the storage stays and is used
    // again.
    gone->~ChangeRecorder();
    auto* successor = new (place) ChangeRecorder(seen);
    model_change::post(*successor, ListChange::quote, "SZ000001");
    deliverPostedMessages();
    // Destroyed only after delivery, and before the storage goes out of scope.
    successor->~ChangeRecorder();

    EXPECT_EQ(*seen, (std::vector<std::string>{"quote:SZ000001"}))
        << "a change of the new component is not merged into the one left waiting for the gone one";
}

// Posts come from a second thread, but the reads must happen on the message thread: otherwise the
// recorder adds a line of its own and the comparison fails.
TEST(ModelChange, AFloodFromAnotherThreadWaitsAsOneChangeForTheMessageThread) {
    auto seen = std::make_shared<std::vector<std::string>>();
    ChangeRecorder list(seen);
    const auto few = numberedCodes(3);
    std::thread feed([&list, &few] {
        for (const auto& code : few)
            model_change::post(list, ListChange::quote, code);
    });
    // Joining before delivery means that all posts are waiting by then, so the merged result does
    // not depend on timing. It also ends the thread's use of the captured references.
    feed.join();
    deliverPostedMessages();
    EXPECT_EQ(*seen, (std::vector<std::string>{"quote:" + few.joinIntoString(",").toStdString()}));

    seen->clear();
    // This many different codes run past the merge limit, so the quote arrives without a list. The
    // rows change is posted last and is therefore read second.
    const auto many = numberedCodes(20000);
    std::thread flood([&list, &many] {
        for (const auto& code : many)
            model_change::post(list, ListChange::quote, code);
        model_change::post(list, ListChange::rows);
    });
    flood.join();
    deliverPostedMessages();
    EXPECT_EQ(*seen, (std::vector<std::string>{"quote:", "rows:"})) << "one change of each kind waited, however many came";
}
