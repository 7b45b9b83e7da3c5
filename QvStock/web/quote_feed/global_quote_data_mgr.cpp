/*
 * Merges the codes that web pages ask for into shared quote requests and fans each reply out to
 * the listeners. On the message thread, registering and cancelling edit the holdings and the
 * merged code list, and a change to that list drops and renews the requests. On the data module's
 * thread, the receiver passes a reply to the delivery object, which turns its records into quotes
 * with ready push texts and calls the listeners. The two sides meet at the listener list, which is
 * swapped whole under a lock, so neither edits what the other is reading.
 */
#include "web/quote_feed/global_quote_data_mgr.h"

#include <algorithm>
#include <cstring>

#include "QvData2/Qvdata.h"
#include "QvData2/detachable_receiver.h"
#include "platform/log.h"
#include "web/quote_feed/quotation_text.h"

namespace {

class QvdataQuotes : public Global_QuoteDataMgr::DataModule {
public:
    int subscribeQuotes(const std::string& codes, std::weak_ptr<Quote_recv_callback> receiver) override {
        return Qvdata_subscribeDynaWithOrder(codes, "", false, std::move(receiver));
    }
    void unsubscribe(int requestId, std::weak_ptr<Quote_recv_callback> receiver) override {
        Qvdata_unsubscribe(requestId, std::move(receiver));
    }
};

bool contains(const std::vector<std::string>& codes, const std::string& code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

}  // namespace

// Deliveries the listeners have let go of, kept to be filled again: their texts keep their room,
// so a delivery like the last one allocates nothing. Named, not file-local: the feed's Delivery,
// declared in the header, holds one.
namespace web_quote_delivery {

class SpareDeliveries {
public:
    using Quotes = Global_QuoteDataMgr::Quotes;

    // A delivery nobody else holds; back among the spares once its last holder lets go (any
    // thread), or deleted when the spares are gone or full.
    static std::shared_ptr<Quotes> take(const std::shared_ptr<SpareDeliveries>& spares) {
        std::unique_ptr<Quotes> delivery;
        {
            std::lock_guard<std::mutex> guard(spares->lock);
            if (!spares->kept.empty()) {
                delivery = std::move(spares->kept.back());
                spares->kept.pop_back();
            }
        }
        if (delivery == nullptr)
            delivery = std::make_unique<Quotes>();
        // The deleter holds the pool weakly, so a delivery that a page still keeps does not
        // prolong the pool's life. A returned delivery still has its old contents; deliver()
        // overwrites them.
        return std::shared_ptr<Quotes>(delivery.release(), [owner = std::weak_ptr<SpareDeliveries>(spares)](Quotes* done) {
            std::unique_ptr<Quotes> returned(done);
            if (const auto spares = owner.lock())
                spares->keep(std::move(returned));
        });
    }

private:
    // One for the delivery being written out while the next is filled, one for a slow host.
    static constexpr std::size_t maxKept = 2;

    void keep(std::unique_ptr<Quotes> delivery) {
        std::lock_guard<std::mutex> guard(lock);
        if (kept.size() < maxKept)
            kept.push_back(std::move(delivery));
    }

    std::mutex lock;
    std::vector<std::unique_ptr<Quotes>> kept;
};

}  // namespace web_quote_delivery

// What the data module's thread reaches: the listener list, replaced whole on the message thread.
struct Global_QuoteDataMgr::Delivery {
    std::mutex lock;
    // Starts as an empty list rather than null, so deliver() can dereference it before any
    // listener is added.
    std::shared_ptr<const Listeners> listeners = std::make_shared<const Listeners>();
    const std::shared_ptr<web_quote_delivery::SpareDeliveries> spares =
        std::make_shared<web_quote_delivery::SpareDeliveries>();

    void deliver(const char* records, int bytes) {
        std::shared_ptr<const Listeners> current;
        {
            std::lock_guard<std::mutex> guard(lock);
            current = listeners;
        }
        if (current->empty() || records == nullptr || bytes <= 0)
            return;
        const auto delivered = web_quote_delivery::SpareDeliveries::take(spares);
        // Whole records only: the division drops a trailing partial record, so the copy below
        // never reads past the reply.
        const auto count = static_cast<std::size_t>(bytes) / sizeof(Dyna);
        delivered->quotes.resize(count);
        std::size_t used = 0;
        for (std::size_t i = 0; i < count; ++i) {
            // A record without a code leaves used where it is, so the next record overwrites its
            // slot. With three records and the second lacking a code, the first and third land in
            // slots 0 and 1, and the list is cut to 2.
            auto& item = delivered->quotes[used];
            std::memcpy(&item.quote, records + i * sizeof(Dyna), sizeof(Dyna));
            // The length is bounded because a code that fills the whole field has no terminating
            // zero.
            item.code.assign(item.quote.Obj, strnlen(item.quote.Obj, sizeof(item.quote.Obj)));
            if (item.code.empty())
                continue;
            quotation_text::writePush(item.push, item.code, item.quote);
            ++used;
        }
        delivered->quotes.resize(used);
        if (used == 0)
            return;
        // The views point into the push strings, so they are built only after the last resize;
        // changing the quotes afterwards could leave them dangling.
        delivered->pushes.clear();
        for (const auto& item : delivered->quotes)
            delivered->pushes.emplace_back(item.push);
        const std::shared_ptr<const Quotes> shared = delivered;
        for (const auto& listener : *current)
            listener->onQuotes(shared);
    }
};

void Global_QuoteDataMgr::Listener::onQuotes(const std::shared_ptr<const Quotes>& delivered) {
    for (const auto& item : delivered->quotes)
        onQuote(item.code, item.quote, item.push);
}

// Hands the quote replies to the delivery. Only taking the delivery happens while attached: the
// listeners are called with no lock held, so a detach waits for no page.
class Global_QuoteDataMgr::Receiver : public DetachableReceiver {
public:
    explicit Receiver(std::weak_ptr<Delivery> target) : delivery(std::move(target)) {}

    void recv(int, unsigned short kind, int, const char* data, int bytes) override {
        if (kind != RequestKind::DynaQuote)
            return;
        std::shared_ptr<Delivery> target;
        // The shared pointer taken here keeps the delivery object alive through deliver(), even if
        // the feed is destroyed meanwhile.
        whileAttached([&] { target = delivery.lock(); });
        if (target != nullptr)
            target->deliver(data, bytes);
    }

private:
    const std::weak_ptr<Delivery> delivery;
};

JUCE_IMPLEMENT_SINGLETON(Global_QuoteDataMgr)

namespace {

Global_QuoteDataMgr::DataModule*& replacedDataModule() {
    static Global_QuoteDataMgr::DataModule* module = nullptr;
    return module;
}

}  // namespace

// Read when a feed is constructed; a feed keeps the reference it was given, so a later
// setDataModule() does not reach it.
Global_QuoteDataMgr::DataModule& Global_QuoteDataMgr::dataModule() {
    static QvdataQuotes module;
    return replacedDataModule() != nullptr ? *replacedDataModule() : module;
}

void Global_QuoteDataMgr::setDataModule(DataModule* module) { replacedDataModule() = module; }

Global_QuoteDataMgr::Global_QuoteDataMgr(DataModule& dataToUse)
    : data(dataToUse), delivery(std::make_shared<Delivery>()), receiver(std::make_shared<Receiver>(delivery)) {}

Global_QuoteDataMgr::~Global_QuoteDataMgr() {
    // The requests go first, while the receiver they were made with still exists. Detaching then
    // stops later replies from reaching the delivery object before both are let go.
    unsubscribe();
    receiver->detach();
    receiver.reset();
    delivery.reset();
    clearSingletonInstance();
}

std::weak_ptr<Quote_recv_callback> Global_QuoteDataMgr::getReceiver() const { return receiver; }

// The pointer leads into the holdings vector, so adding or removing a listener invalidates it.
const Global_QuoteDataMgr::Holding* Global_QuoteDataMgr::holdingOf(const Listener* listener) const {
    for (const auto& holding : holdings)
        if (holding.listener.get() == listener)
            return &holding;
    return nullptr;
}

Global_QuoteDataMgr::Holding* Global_QuoteDataMgr::holdingOf(const Listener* listener) {
    return const_cast<Holding*>(static_cast<const Global_QuoteDataMgr*>(this)->holdingOf(listener));
}

// A listener that has cancelled its last code stays listed and still gets deliveries, yet holds
// nothing.
bool Global_QuoteDataMgr::holds(const std::shared_ptr<Listener>& listener) const {
    const auto* holding = holdingOf(listener.get());
    return holding != nullptr && !holding->codes.empty();
}

// Must follow each change to the set of listeners. The new list is built before the lock is taken,
// and a running delivery keeps the old one.
void Global_QuoteDataMgr::publishListeners() {
    auto list = std::make_shared<Listeners>();
    list->reserve(holdings.size());
    for (const auto& holding : holdings)
        list->push_back(holding.listener);
    std::lock_guard<std::mutex> guard(delivery->lock);
    delivery->listeners = std::move(list);
}

void Global_QuoteDataMgr::addListener(std::shared_ptr<Listener> listener) {
    if (listener == nullptr || holdingOf(listener.get()) != nullptr)
        return;
    holdings.push_back({std::move(listener), {}});
    publishListeners();
}

void Global_QuoteDataMgr::removeListener(const std::shared_ptr<Listener>& listener) {
    auto* holding = listener != nullptr ? holdingOf(listener.get()) : nullptr;
    if (holding == nullptr)
        return;
    // A copy, because cancelCodes() erases from the holding's own list while it walks the list it
    // is given.
    const auto released = holding->codes;
    cancelCodes(listener, released);
    holdings.erase(holdings.begin() + (holding - holdings.data()));
    publishListeners();
}

void Global_QuoteDataMgr::registerCodes(const std::shared_ptr<Listener>& listener, const std::vector<std::string>& list) {
    if (listener == nullptr)
        return;
    addListener(listener);
    // Looked up after addListener(), which may move the holdings.
    auto& held = holdingOf(listener.get())->codes;
    bool changed = false;
    for (const auto& code : list) {
        if (code.empty() || contains(held, code))
            continue;
        held.push_back(code);
        // Only a code new to all pages renews the requests. If one page holds SH600000 and another
        // registers it too, the second holding grows but the subscription stays as it is.
        if (!contains(codes, code)) {
            codes.push_back(code);
            changed = true;
        }
    }
    if (changed)
        resubscribe();
}

void Global_QuoteDataMgr::cancelCodes(const std::shared_ptr<Listener>& listener, const std::vector<std::string>& list) {
    auto* holding = listener != nullptr ? holdingOf(listener.get()) : nullptr;
    if (holding == nullptr)
        return;
    bool changed = false;
    for (const auto& code : list) {
        auto& held = holding->codes;
        const auto at = std::find(held.begin(), held.end(), code);
        if (code.empty() || at == held.end())
            continue;
        // Erased before the search below, which covers this holding too and would otherwise always
        // find the code.
        held.erase(at);
        const bool stillHeld = std::any_of(holdings.begin(), holdings.end(),
                                           [&code](const Holding& other) { return contains(other.codes, code); });
        if (!stillHeld) {
            // The find cannot miss: the merged list has each held code exactly once.
            codes.erase(std::find(codes.begin(), codes.end(), code));
            changed = true;
        }
    }
    if (changed)
        resubscribe();
}

// Dropping the handles is what cancels the requests.
void Global_QuoteDataMgr::unsubscribe() { subscriptions.clear(); }

std::vector<int> Global_QuoteDataMgr::getRequestIds() const {
    std::vector<int> ids;
    for (const auto& subscription : subscriptions)
        ids.push_back(subscription.requestId());
    return ids;
}

void Global_QuoteDataMgr::resubscribe() {
    unsubscribe();
    std::string joined;
    const auto subscribeJoined = [this, &joined] {
        const int id = data.subscribeQuotes(joined, receiver);
        // A refused request leaves no id behind, but its codes stay in the merged list, so the
        // next renewal tries them again.
        if (id > 0)
            subscriptions.push_back(data.hold(id, receiver));
        else
            QV_LOG_AT(platform::log::createLogger("QvStock"), platform::log::Level::Error,
                      "the web pages' quotes of " << joined.size() << " bytes of codes were refused by the data module");
        joined.clear();
    };
    for (const auto& code : codes) {
        // The 1 is the comma. With 8-byte codes, 444 of them join to 3995 bytes; one more would
        // make 4004, over the 4000 limit, so it opens the next request. A code longer than the
        // limit still goes out, in a request of its own.
        if (!joined.empty() && joined.size() + 1 + code.size() > kMaxCodesPerRequest)
            subscribeJoined();
        joined += (joined.empty() ? "" : ",") + code;
    }
    // Sends the last, partly filled request; with no codes left, nothing is subscribed.
    if (!joined.empty())
        subscribeJoined();
}
