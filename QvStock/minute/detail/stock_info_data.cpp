/*
 * Carries quote replies from the data module to a panel. The adapter lets three reply kinds
 * through, the holder's onQuote picks the record for the kind, and store copies the reply in and
 * then tells the listener; the panel fetches its own copy when it needs one. In the other
 * direction, setCode replaces the subscription and empties the records when the security changes.
 * A record and its arrived flag change under one lock, so a reader sees them agree.
 */
#include "minute/detail/stock_info_data.h"

#include <cstring>

#include "minute/detail/security_record.h"

// ---- DetailTickQuote --------------------------------------------------------------------

void DetailTickQuote::recv(int, unsigned short kind, int, const char* data, int bytes) {
    if (kind != RequestKind::DynaQuote && kind != RequestKind::FiveLevel && kind != RequestKind::BlockStat)
        return;
    whileAttached([&] { listener->onQuote(static_cast<short>(kind), data, bytes); });
}

// ---- CStockInfoDataBase -------------------------------------------------------------------

CStockInfoDataBase::CStockInfoDataBase(DetailSource& source)
    : source(source), adapter(std::make_shared<DetailTickQuote>(this)) {}

CStockInfoDataBase::~CStockInfoDataBase() { stop(); }

// Runs twice for a derived holder, from its own destructor and again from the base's. The first
// call has to come while the derived records and onQuote still exist, because a delivery may be
// using them.
void CStockInfoDataBase::stop() {
    adapter->detach();
    unsubscribe();
}

void CStockInfoDataBase::setCode(const juce::String& code) {
    if (code.isEmpty())
        return;
    // The old subscription goes before the records are cleared; clearing first would let its
    // replies fill them again with the previous security's numbers.
    unsubscribe();
    clear();
    const std::string asked = code.toStdString();
    detail_record::lookUpExactly(source, info, asked);
    quote = source.hold(subscribe(asked), callback());
}

void CStockInfoDataBase::unsubscribe() { quote.reset(); }

juce::String CStockInfoDataBase::getCode() const { return detail_record::codeTextOf(info); }

template <class Record>
void CStockInfoDataBase::store(Record& record, const void* data, int size, bool* arrived) {
    // The size must match exactly because memcpy takes a whole record; a shorter reply would be
    // read past its end.
    if (data == nullptr || size != static_cast<int>(sizeof(Record)))
        return;
    {
        const std::lock_guard<std::mutex> guard(lock);
        std::memcpy(&record, data, sizeof(Record));
        if (arrived != nullptr)
            *arrived = true;
    }
    // std::mutex is not recursive, so a listener that copied a record out from this call would
    // deadlock if the lock were still held.
    if (listener != nullptr)
        listener->onDataChanged();
}

template <class Record>
bool CStockInfoDataBase::copyOut(const Record& record, Record* out, const bool* arrived) {
    const std::lock_guard<std::mutex> guard(lock);
    *out = record;
    return arrived == nullptr || *arrived;
}

// ---- CStockInfoData -----------------------------------------------------------------------

CStockInfoData::CStockInfoData(DetailSource& source) : CStockInfoDataBase(source) {}

CStockInfoData::~CStockInfoData() {
    stop();
    cancelBlockStat();
}

void CStockInfoData::setCode(const juce::String& code) {
    if (code.isEmpty())
        return;
    cancelBlockStat();
    CStockInfoDataBase::setCode(code);
    // After a failed look-up info is zeroed and getCode is empty, so no block statistics are
    // requested for an unknown code.
    if (info.isIndex() && !getCode().isEmpty())
        blockStatSubscription = source.hold(source.subscribeBlockStat(code.toStdString(), callback()), callback());
}

int CStockInfoData::subscribe(const std::string& code) { return source.subscribeQuote(code, callback()); }

void CStockInfoData::cancelBlockStat() { blockStatSubscription.reset(); }

void CStockInfoData::onQuote(short type, const void* data, int size) {
    if (type == RequestKind::BlockStat)
        store(blockStat, data, size);
    else if (type == RequestKind::DynaQuote)
        store(dyna, data, size, &dynaArrived);
}

void CStockInfoData::clear() {
    const std::lock_guard<std::mutex> guard(lock);
    dyna = Dyna();
    dynaArrived = false;
    blockStat = BlockStatInfo();
}

bool CStockInfoData::copyDyna(Dyna* out) { return copyOut(dyna, out, &dynaArrived); }

void CStockInfoData::copyBlockStat(BlockStatInfo* out) { copyOut(blockStat, out); }

// ---- CStockInfoFiveData -------------------------------------------------------------------

CStockInfoFiveData::CStockInfoFiveData(DetailSource& source) : CStockInfoDataBase(source) {}

CStockInfoFiveData::~CStockInfoFiveData() { stop(); }

int CStockInfoFiveData::subscribe(const std::string& code) { return source.subscribeOrderBook(code, callback()); }

void CStockInfoFiveData::onQuote(short type, const void* data, int size) {
    // The adapter passes all three kinds to either holder; this one keeps the book and ignores the
    // rest.
    if (type == RequestKind::FiveLevel)
        store(fiveOrder, data, size, &bookArrived);
}

void CStockInfoFiveData::clear() {
    const std::lock_guard<std::mutex> guard(lock);
    fiveOrder = FiveOrder();
    bookArrived = false;
}

bool CStockInfoFiveData::copyFiveOrder(FiveOrder* out) { return copyOut(fiveOrder, out, &bookArrived); }
