// How new data reaches the message thread, the one way: the thread that has the data posts a typed
// change to the object that listens for it (a component, or a model that takes the data over on
// the message thread), and its handleMessage reads it back there. The change is a plain value
// (what changed, and the securities it concerns), never text; it never passes through the router.
// A change whose listener has been destroyed before it arrived is dropped, so a late change does
// nothing. A reply that changes several securities posts one change naming them all.
//
// However fast the data comes, what waits for the message thread stays bounded. While changes of
// a listener wait to be read, a newer change of the same kind (an equal `what`) is merged into the
// waiting one instead of queued behind it: its securities are added, a change of the whole model
// absorbs the rest, and a merged list beyond mergedCodesLimit securities becomes a change of the
// whole model. The merged change is read in the place of its newest part, after the listener's
// other changes posted before that. So a listener has at most one change of each kind waiting,
// and the message loop one message for it (per type of change). A listener therefore reads a
// change as "look again at these securities (or at everything)", never as one reply: a change may
// stand for many replies. A kind that carries a value (such as the generation of the request it
// answers) merges only with a change of an equal value.
//
// Posting from another thread reads the listener's holder of weak references; a listener that can
// be posted to from the moment it is made makes it first (prepare).
//
// Each listener names what can change with a type of its own (an enum, or a small struct with ==
// when the change carries more):
//     enum class Change { rows, quote };
//     model_change::post(*this, Change::quote, code);           // any thread
//     if (const auto* change = model_change::read<Change>(message)) ...   // message thread
//
// On JUCE's message loop alone, so that the data models below the screens use it too.
#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <juce_events/juce_events.h>

template <typename What>
struct ModelChange : juce::Message {
    ModelChange(What changed, juce::StringArray securities) : what(changed), codes(std::move(securities)) {}

    const What what;
    // The securities the change concerns; none when it concerns the whole model.
    const juce::StringArray codes;
};

namespace model_change {

// The most securities a merged change names; beyond them it concerns the whole model.
inline constexpr int mergedCodesLimit = 256;

namespace waiting {

template <typename What>
struct Change {
    What what;
    juce::StringArray codes;  // none: the whole model
};

// The changes of one listener posted and not yet read, oldest first, one of each kind.
template <typename What>
struct Mailbox {
    explicit Mailbox(juce::MessageListener& to) : listener(&to) {}

    const juce::WeakReference<juce::MessageListener> listener;
    std::vector<Change<What>> changes;  // under the lock of Mailboxes
};

// The open mailboxes of one type of change, by listener: those whose wake has not yet been read.
template <typename What>
struct Mailboxes {
    std::mutex lock;
    std::unordered_map<const juce::MessageListener*, std::shared_ptr<Mailbox<What>>> open;

    static Mailboxes& of() {
        static Mailboxes all;
        return all;
    }
};

// Adds a change to those waiting: merged with the waiting one of its kind, if any, and moved to
// the end. Under the lock of Mailboxes.
template <typename What>
void merge(std::vector<Change<What>>& changes, What what, juce::StringArray codes) {
    const auto same = std::find_if(changes.begin(), changes.end(), [&what](const Change<What>& one) { return one.what == what; });
    if (same != changes.end()) {
        auto merged = std::move(same->codes);
        changes.erase(same);
        if (merged.isEmpty() || codes.isEmpty()) {
            merged.clear();
        } else {
            for (const auto& code : codes) {
                merged.addIfNotAlreadyThere(code);
                if (merged.size() > mergedCodesLimit) {
                    merged.clear();
                    break;
                }
            }
        }
        codes = std::move(merged);
    }
    changes.push_back({what, std::move(codes)});
}

// The one message of a mailbox: on the message thread it closes the mailbox (a change posted from
// then on opens a new one with a wake of its own) and hands its changes to the listener while it
// lives. A wake dropped unread (the loop ended) closes its mailbox too.
template <typename What>
class Wake final : public juce::MessageManager::MessageBase {
public:
    Wake(const juce::MessageListener* key, std::shared_ptr<Mailbox<What>> box) : listener(key), mailbox(std::move(box)) {}
    ~Wake() override { close(); }

    void messageCallback() override {
        for (auto& change : close()) {
            auto* to = mailbox->listener.get();
            if (to == nullptr)
                return;
            to->handleMessage(ModelChange<What>(change.what, std::move(change.codes)));
        }
    }

private:
    std::vector<Change<What>> close() {
        auto& all = Mailboxes<What>::of();
        const std::lock_guard<std::mutex> guard(all.lock);
        const auto found = all.open.find(listener);
        if (found != all.open.end() && found->second == mailbox)
            all.open.erase(found);
        return std::exchange(mailbox->changes, {});
    }

    const juce::MessageListener* const listener;
    const std::shared_ptr<Mailbox<What>> mailbox;
};

template <typename What>
void post(juce::MessageListener& listener, What what, juce::StringArray codes) {
    auto& all = Mailboxes<What>::of();
    std::shared_ptr<Mailbox<What>> opened;
    {
        const std::lock_guard<std::mutex> guard(all.lock);
        auto& box = all.open[&listener];
        // None open, or one left by a destroyed listener that stood at the same address.
        if (box == nullptr || box->listener.get() != &listener) {
            box = std::make_shared<Mailbox<What>>(listener);
            opened = box;
        }
        merge(box->changes, what, std::move(codes));
    }
    if (opened != nullptr)
        (new Wake<What>(&listener, std::move(opened)))->post();
}

}  // namespace waiting

// Any thread. A change of the whole model, or of one security.
template <typename What>
void post(juce::MessageListener& listener, What what, const juce::String& code = {}) {
    waiting::post(listener, what, code.isEmpty() ? juce::StringArray() : juce::StringArray(code));
}

// Any thread. A change of several securities at once (those one reply brought); none is a change
// of the whole model.
template <typename What>
void postCodes(juce::MessageListener& listener, What what, juce::StringArray codes) {
    waiting::post(listener, what, std::move(codes));
}

// Message thread: the change when the message is a change of this kind, else nullptr.
template <typename What>
const ModelChange<What>* read(const juce::Message& message) {
    return dynamic_cast<const ModelChange<What>*>(&message);
}

// Makes the holder of the listener's weak references, so that posting to it from another thread
// only reads it. Message thread, from the listener's constructor.
inline void prepare(juce::MessageListener& listener) {
    const juce::WeakReference<juce::MessageListener> self(&listener);
}

}  // namespace model_change
