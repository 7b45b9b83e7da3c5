// The quote holders of the panels of one security (detail panel, five-level panel, title strip):
// each resolves the security, keeps the data module's subscriptions for it and the newest reply
// records, and tells its panel when new data has arrived.
//
// Threads: setCode, clear, the copies for painting and destruction run on the message thread;
// onQuote runs on the data module's response thread (through the DetailTickQuote adapter). The
// records are written and read only under the holder's lock; the listener is told after the lock
// is released, on the data module's thread, and must only hand over to the message thread.
//
// Lifetime: the holder owns its adapter; the data module keeps weak pointers to it only. Before
// anything of a holder goes, its adapter is detached (waiting for a delivery under way), so no
// reply reaches a holder being destroyed. A derived holder detaches in its own destructor.
//
// Replies are taken only when their size is the record's (dynamic quote 416 bytes, block
// statistics 112, five-level book 256); anything else is dropped unread.
#pragma once

#include <memory>
#include <mutex>

#include <juce_core/juce_core.h>

#include "QvData2/detachable_receiver.h"
#include "minute/detail/detail_source.h"

// What DetailTickQuote forwards to: the holder that made it.
class DetailQuoteListener {
public:
    virtual ~DetailQuoteListener() = default;
    virtual void onQuote(short type, const void* data, int size) = 0;
};

// The callback object the data module calls; forwards the panel replies (dynamic quote, five-level
// book, block statistics) to its holder until detached.
class DetailTickQuote : public DetachableReceiver {
public:
    using Listener = DetailQuoteListener;

    explicit DetailTickQuote(Listener* listener) : listener(listener) {}

    void recv(int qid, unsigned short kind, int param, const char* data, int bytes) override;

private:
    Listener* const listener;
};

class CStockInfoDataBase : public DetailQuoteListener {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // New data arrived; on the data module's thread.
        virtual void onDataChanged() = 0;
    };

    ~CStockInfoDataBase() override;

    // The panel, set right after it made the holder.
    void setListener(Listener* newListener) { listener = newListener; }

    // Shows the code: cancels the main subscription, clears the records, looks the code up and
    // subscribes again. An empty code does nothing. A code the code table lacks leaves the
    // security record empty (the subscription is still made, so that its quote may come).
    virtual void setCode(const juce::String& code);
    // Cancels the main subscription.
    void unsubscribe();
    // Zeroes the records.
    virtual void clear() {}

    // The looked-up security; all zero before the first code and for an unknown one.
    const ObjInfo& getInfo() const { return info; }
    juce::String getCode() const;

protected:
    explicit CStockInfoDataBase(DetailSource& source);

    // Detaches the adapter and cancels every subscription; the first thing a derived holder's
    // destructor does.
    void stop();
    // Makes the main subscription for the code, once setCode has looked it up.
    virtual int subscribe(const std::string& code) = 0;
    // Copies a reply into the record under the lock when it is exactly one record, sets arrived
    // (when given) under the same lock, then tells the listener; anything else is dropped unread.
    template <class Record>
    void store(Record& record, const void* data, int size, bool* arrived = nullptr);
    // Copies the record out under the lock; gives arrived (read under the same lock) when given.
    template <class Record>
    bool copyOut(const Record& record, Record* out, const bool* arrived = nullptr);
    std::weak_ptr<Quote_recv_callback> callback() const { return adapter; }

    DetailSource& source;
    Subscription quote;
    std::shared_ptr<DetailTickQuote> adapter;
    Listener* listener = nullptr;
    // Guards the reply records of the derived holders.
    std::mutex lock;
    ObjInfo info{};
};

// The dynamic quote and, for an index, its block statistics (detail panel and title strip).
class CStockInfoData : public CStockInfoDataBase {
public:
    explicit CStockInfoData(DetailSource& source = dataModuleDetailSource());
    ~CStockInfoData() override;

    // Also subscribes the block statistics for an index, and cancels them for any other security.
    void setCode(const juce::String& code) override;
    void onQuote(short type, const void* data, int size) override;
    void clear() override;

    // Copies the dynamic quote out; false while none has come for the code (the copy is then
    // an empty record, whose zeros are no prices).
    bool copyDyna(Dyna* out);
    void copyBlockStat(BlockStatInfo* out);

private:
    int subscribe(const std::string& code) override;
    void cancelBlockStat();

    Subscription blockStatSubscription;
    Dyna dyna{};
    bool dynaArrived = false;
    BlockStatInfo blockStat{};
};

// The five-level order book (five-level panel).
class CStockInfoFiveData : public CStockInfoDataBase {
public:
    explicit CStockInfoFiveData(DetailSource& source = dataModuleDetailSource());
    ~CStockInfoFiveData() override;

    void onQuote(short type, const void* data, int size) override;
    void clear() override;

    // Copies the book out; false while none has come for the code.
    bool copyFiveOrder(FiveOrder* out);

private:
    int subscribe(const std::string& code) override;

    FiveOrder fiveOrder{};
    bool bookArrived = false;
};
