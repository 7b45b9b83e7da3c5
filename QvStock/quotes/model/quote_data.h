// The model behind every quote list: its rows (one ObjInfo per security), the latest quote of
// every code it has received, and the ordered snapshot of a list that the server sorts. It
// fetches rows for a block or takes them from the caller, subscribes the quotes of one page of
// rows (the visible window) only, and tells one listener what changed.
//
// Threads: replies arrive on the data module's response thread (onQuoteData); every other
// operation runs on the message thread. The listener is called from either thread, with the
// rows lock or the snapshot lock held for rowsChanged, so it must only post a message to itself.
// setListener waits for a notification in progress, so a listener that has been replaced is
// never reached again. The destructor detaches the receiver (waiting for a reply in progress)
// before it cancels the requests.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <juce_core/juce_core.h>

#include "QvData2/detachable_receiver.h"
#include "QvData2/records.h"
#include "quotes/model/quote_feed.h"

// The receiver the data module holds (weakly) for a model: it forwards each reply to its listener
// until detached.
class QuoteDataCallBack : public DetachableReceiver {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onQuoteData(int qid, unsigned short kind, int param, const char* data, int bytes) = 0;
    };

    explicit QuoteDataCallBack(Listener* listener) : listener(listener) {}

    void recv(int qid, unsigned short kind, int param, const char* data, int bytes) override;

private:
    Listener* const listener;
};

class CQuotationData : public QuoteDataCallBack::Listener {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // The rows were replaced.
        virtual void rowsChanged() {}
        // The cached quotes of these codes changed: one call per reply, naming every code it
        // brought.
        virtual void quotesChanged(const juce::StringArray& codes) = 0;
        // Every cell should be drawn again from the model (not raised by this model).
        virtual void quotesRefreshed() {}
        // A new order of the rows shown arrived and is held until the quotes of its window are
        // in (call quoteHeldOrder on the message thread); the rows change then.
        virtual void orderHeld() {}
        // Raised only by the related-blocks model.
        virtual void relationRowsChanged() {}
        virtual void relationQuotesChanged(const juce::StringArray& codes) {}
    };

    static constexpr int defaultPageSize = 20;

    explicit CQuotationData(QuoteFeed& feed = QuoteFeed::dataModule());
    ~CQuotationData() override;

    void onQuoteData(int qid, unsigned short kind, int param, const char* data, int bytes) override;

    // Block paths of the block tabs: 0 industry and concept blocks together, 1 industry, 2 concept.
    virtual juce::String blockPathOfTab(int tab);
    virtual void subscribeBlockMembers(juce::String blockPath, const char* orderField, bool descending) {}
    virtual bool getIndexQuote(int row, Dyna& out) { return false; }
    virtual void getIndexQuotes(std::vector<Dyna>& out) {}

    void setListener(Listener* listener);

    // Replaces the rows (window [0, page size)) and tells rowsChanged.
    void setRows(const std::vector<ObjInfo>& rows);
    // Cancels the block request and empties the rows; quotes, snapshot and subscription stay.
    void clear();
    // Asks for a block's members once (kind 4 reply); an empty path does nothing.
    void subscribeBlock(juce::String blockPath, juce::String orderField, bool descending);
    void requestBlockRows(juce::String blockPath, juce::String orderField, bool descending);

    // Subscribes one page of codes from the first visible row; nothing when first >= last, and
    // nothing new for the page that the held order's quotes were just asked for.
    void setVisibleRange(int first, int last);
    // When an order is held: asks for the quotes of its window (the rows become the held order
    // with the first reply) and returns true. Without one, or when its window is empty (the
    // held order becomes the rows at once), false.
    bool quoteHeldOrder();
    void setPageSize(int rows);
    // Replaces the quote subscription; an empty list keeps the old one.
    void subscribeCodes(const std::vector<std::string>& codes);
    // Subscribes the codes in the server's order; its first reply becomes the rows and snapshot.
    void subscribeCodesOrdered(std::vector<std::string> codes, std::string orderField, bool descending);
    // Reorders the rows by a column title: "序号" reverses, "代码" by code without market,
    // "名称" by pinyin initials; anything else keeps the order. Nobody is told.
    void sortLocally(juce::String columnTitle, bool ascending);

    void getRows(std::vector<ObjInfo>& out);
    int getRowCount();
    bool getRow(int row, ObjInfo& out);
    void getVisibleRows(std::vector<ObjInfo>& out);
    int indexOfCode(juce::String code);
    bool getQuote(juce::String code, Dyna& out);
    // The cached quotes of those codes that have one, in the codes' order, taken in one hold of
    // the quotes' lock; none while a new order waits for the quotes of its rows. A quote told
    // before that order came may be read after it, when the cache already holds the values that
    // made the new order: shown on the rows of the old one, they would put them out of order.
    std::vector<std::pair<juce::String, Dyna>> getQuotes(const juce::StringArray& codes);
    // False for a row outside [0, row count) or a code without a quote.
    bool getQuoteOfRow(int row, Dyna& out);
    void getOrderedQuotes(std::vector<Dyna>& out);
    juce::String getBlockPathOfCode(juce::String code);

    int getPageSize() const noexcept { return pageSize; }
    int getWindowStart() const noexcept { return windowStart; }
    int getWindowEnd() const noexcept { return windowEnd; }

    static std::string joinCodes(const std::vector<std::string>& codes, const std::string& separator);
    static void sortRowsLocally(std::vector<ObjInfo>& rows, const juce::String& title, bool ascending);

protected:
    // Code and name records (kind 3) in a new order: they become the rows at once when there
    // are none yet; else they are held until the quotes of their window are in, so that no row
    // shows in its new place with the quote that placed it elsewhere. Quotes that come in the
    // meantime are kept without telling quoteChanged: shown on the old rows they would put
    // those out of order.
    void takeNewOrder(const char* data, int bytes);

    // Under the listener lock; a notification of the derived models goes through these.
    template <typename Call>
    void tellListener(Call&& call) {
        std::lock_guard<std::mutex> guard(listenerLock);
        if (listener != nullptr)
            call(*listener);
    }

    std::shared_ptr<QuoteDataCallBack> adapter;
    QuoteFeed& feed;

private:
    void takeCodeNames(const char* data, int bytes);
    void takeSecurityRows(const char* data, int bytes);
    void takeQuotes(int qid, const char* data, int bytes);
    // The handles of a request for the block's members and of a subscription of the codes' quotes.
    Subscription requestMembers(const juce::String& blockPath, const juce::String& orderField, bool descending);
    Subscription subscribeQuotes(const std::string& codes, const std::string& orderField, bool descending);
    // The held order becomes the rows; under rowsLock.
    void showHeldOrder();

    Subscription codeSubscription;
    int pageSize = defaultPageSize;
    std::atomic<int> windowStart{0};
    std::atomic<int> windowEnd{0};
    std::mutex quoteLock;
    std::map<std::string, Dyna> quotes;
    std::mutex listenerLock;
    Listener* listener = nullptr;
    Subscription secondBlockRequest;
    std::mutex snapshotLock;
    std::vector<Dyna> orderedSnapshot;
    // Guards the pending ordered id; held across the subscription so that its first reply,
    // which may come on the response thread at once, finds the id set.
    std::mutex orderLock;
    int pendingOrderedId = 0;
    Subscription blockRequest;
    std::mutex rowsLock;
    std::vector<ObjInfo> rows;
    // The order that waits for its quotes (under rowsLock), and the quote request that brings
    // them (under orderLock).
    bool orderIsHeld = false;
    std::vector<ObjInfo> heldRows;
    int heldQuoteId = 0;
    // The codes just asked for the held order's window: the page's own request for them, when
    // the new rows are shown, keeps that subscription. Message thread.
    std::string heldWindowCodes;

    JUCE_DECLARE_NON_COPYABLE(CQuotationData)
};

// The code and name texts of a record (up to their terminating zero or the field's end).
juce::String codeOf(const ObjInfo& info);
juce::String nameOf(const ObjInfo& info);
std::string codeBytesOf(const ObjInfo& info);
