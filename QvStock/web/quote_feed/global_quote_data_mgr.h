// The shared quote feed of the web pages. Pages ask for live quotes of securities
// ("registerQuotation"); the feed keeps one dynamic-quote subscription with the data module for
// the codes of all pages together and hands every quote that arrives to every listening page, as
// the record and as its "qvQuotation=" push, built once for all pages. A delivery's quotes go to
// each page together, in the order they came, shared: a page may keep them (hand them to another
// thread) as long as it needs; the feed fills a delivery's room again only once nobody holds it.
//
// A code stays subscribed while any page holds it; a page's cancel releases only its own hold,
// and removing a page releases all of its codes. Every change of the code list renews the whole
// subscription: its requests are cancelled and the full list, in registration order, is
// subscribed again, in as few requests as keep each one's code text within kMaxCodesPerRequest
// bytes (the gateway takes no longer request). A request the data module refuses is logged.
//
// Threads: registering, cancelling and the listener list belong to the message thread. Quotes
// arrive on the data module's thread; the feed takes its lock only to read the listener list and
// calls the listeners with no lock held, so a page that is slow to send holds up nobody on the
// message thread. A listener removed while a delivery runs may still get that delivery's quotes
// (listeners are shared, so it still exists); it gets none of a later delivery.
// A JUCE singleton, deleted as the very last step of shutdown.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <juce_core/juce_core.h>

#include "QvData2/callbacks.h"
#include "QvData2/records.h"
#include "QvData2/subscription.h"

class Global_QuoteDataMgr {
public:
    // One quote of a delivery. push: "qvQuotation=" and the quote's JSON text.
    struct QuotePush {
        std::string code;
        Dyna quote;
        std::string push;
    };
    // A delivery's quotes, each with a code, in the order they came; pushes[i] is quotes[i].push.
    struct Quotes {
        std::vector<QuotePush> quotes;
        std::vector<std::string_view> pushes;
    };

    class Listener {
    public:
        virtual ~Listener() = default;
        // The data module's thread, for each quote of a delivery in turn (see onQuotes).
        virtual void onQuote(const std::string& code, const Dyna& quote, const std::string& push) = 0;
        // The data module's thread, once per delivery; by default onQuote for each quote.
        virtual void onQuotes(const std::shared_ptr<const Quotes>& delivered);
    };

    // The data module's subscription calls; the default goes to the data module, tests give their own.
    // hold(id, receiver) gives the handle that unsubscribes a request when dropped.
    class DataModule : public HandsOutSubscriptions<DataModule> {
    public:
        virtual ~DataModule() = default;
        // The codes joined with ","; the request id (0: nothing subscribed).
        virtual int subscribeQuotes(const std::string& codes, std::weak_ptr<Quote_recv_callback> receiver) = 0;
        virtual void unsubscribe(int requestId, std::weak_ptr<Quote_recv_callback> receiver) = 0;
    };
    // The data module the feed uses when it is made (the singleton too); null: the data module.
    static DataModule& dataModule();
    static void setDataModule(DataModule* module);

    JUCE_DECLARE_SINGLETON(Global_QuoteDataMgr, false)

    explicit Global_QuoteDataMgr(DataModule& data = dataModule());
    // Ends the subscription; a delivery still running finishes with the listeners it had.
    ~Global_QuoteDataMgr();

    // Each listener at most once; null is ignored.
    void addListener(std::shared_ptr<Listener> listener);
    // Also releases every code the listener holds.
    void removeListener(const std::shared_ptr<Listener>& listener);

    // The listener holds each non-empty code of the list (and is added when it is not yet).
    void registerCodes(const std::shared_ptr<Listener>& listener, const std::vector<std::string>& codes);
    // The listener lets go of each code it holds; codes it does not hold are left alone.
    void cancelCodes(const std::shared_ptr<Listener>& listener, const std::vector<std::string>& codes);

    // Whether the listener holds any code.
    bool holds(const std::shared_ptr<Listener>& listener) const;
    // The subscribed codes, in registration order.
    const std::vector<std::string>& getCodes() const noexcept { return codes; }
    // The most bytes of joined codes one subscription request carries: far above a page's use
    // (about 450 codes), and well within the gateway's 8,192-byte frames.
    static constexpr std::size_t kMaxCodesPerRequest = 4000;

    // The requests of the current subscription, in the order of their codes; none when there is none.
    std::vector<int> getRequestIds() const;
    // The receiver the data module is given (tests deliver through it).
    std::weak_ptr<Quote_recv_callback> getReceiver() const;

private:
    struct Delivery;
    class Receiver;
    struct Holding {
        std::shared_ptr<Listener> listener;
        std::vector<std::string> codes;
    };
    using Listeners = std::vector<std::shared_ptr<Listener>>;

    Holding* holdingOf(const Listener* listener);
    const Holding* holdingOf(const Listener* listener) const;
    void publishListeners();
    void resubscribe();
    void unsubscribe();

    DataModule& data;
    std::vector<Holding> holdings;
    std::vector<std::string> codes;
    std::vector<Subscription> subscriptions;
    std::shared_ptr<Delivery> delivery;
    std::shared_ptr<Receiver> receiver;

    JUCE_DECLARE_NON_COPYABLE(Global_QuoteDataMgr)
};
