/*
 * Turns reply bytes into the rows and quotes of a list and decides when the listener hears of
 * them. A reply enters at recv, passes to onQuoteData while the adapter is attached, and is routed
 * by kind to a function that parses it, stores the result under a lock and notifies. Rows, cached
 * quotes, the ordered snapshot and the request ids have a mutex apiece. Where locks nest, rowsLock
 * comes before quoteLock, and listenerLock comes last; orderLock and rowsLock are not held
 * together.
 */
#include "quotes/model/quote_data.h"

#include <algorithm>
#include <cstring>

#include "look/text/utf8.h"
#include "quotes/text/pinyin_table.h"

namespace {

// strnlen stops at the first zero or at the field's end, so a text that fills its field without a
// terminator is still read within bounds.
std::string fieldBytes(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// A record counts when its code (first 16 bytes) and name (next 32) are both non-empty.
bool validRecord(const char* record) { return record[0] != '\0' && record[16] != '\0'; }

// The row is zeroed first and each copy stops one byte short of its field, so both texts end in a
// zero even when the record's field has none.
ObjInfo rowOfRecord(const char* record) {
    ObjInfo info;
    std::memset(&info, 0, sizeof(info));
    std::memcpy(info.Code, record, strnlen(record, sizeof(info.Code) - 1));
    std::memcpy(info.CNName, record + 16, strnlen(record + 16, sizeof(info.CNName) - 1));
    return info;
}

// The 16 code bytes plus the 32 name bytes. Dividing a reply's length by it counts whole records:
// 100 bytes give 2, and the last 4 bytes are ignored.
constexpr int codeNameRecordSize = 48;

// The rows of code and name records, skipping invalid ones.
std::vector<ObjInfo> rowsOfCodeNames(const char* data, int count) {
    // Keeps the reply's order. The result may be shorter than count, or empty when no record is
    // valid.
    std::vector<ObjInfo> fresh;
    for (int i = 0; i < count; ++i) {
        const char* record = data + i * codeNameRecordSize;
        if (validRecord(record))
            fresh.push_back(rowOfRecord(record));
    }
    return fresh;
}

}  // namespace

juce::String codeOf(const ObjInfo& info) {
    return utf8Field(info.Code, sizeof(info.Code));
}

juce::String nameOf(const ObjInfo& info) {
    return utf8Field(info.CNName, sizeof(info.CNName));
}

// The raw bytes, as used for the quote cache's keys, for comparing codes and for the joined
// subscription text.
std::string codeBytesOf(const ObjInfo& info) { return fieldBytes(info.Code, sizeof(info.Code)); }

void QuoteDataCallBack::recv(int qid, unsigned short kind, int param, const char* data, int bytes) {
    // The bytes are handed on without a copy, so the listener has to take what it needs during the
    // call.
    whileAttached([&] { listener->onQuoteData(qid, kind, param, data, bytes); });
}

// The adapter keeps a bare pointer to this model, which is why the destructor has to detach it
// before anything else goes.
CQuotationData::CQuotationData(QuoteFeed& quoteFeed)
    : adapter(std::make_shared<QuoteDataCallBack>(this)), feed(quoteFeed) {}

CQuotationData::~CQuotationData() {
    // Must come first: a reply on the response thread could otherwise reach members that are
    // already being torn down.
    adapter->detach();
    clear();
    // clear drops the block request but not these two handles. They go while the adapter, the
    // receiver they were made with, still exists.
    codeSubscription.reset();
    secondBlockRequest.reset();
    adapter.reset();
}

// Tab 0 joins the paths of tabs 1 and 2 with " or block=", so one request names both. Any other
// tab gives an empty path, which subscribeBlock and requestBlockRows ignore.
juce::String CQuotationData::blockPathOfTab(int tab) {
    switch (tab) {
        case 0: return utf8("股票/zov自定义/行业板块 or block=股票/zov自定义/热门概念");
        case 1: return utf8("股票/zov自定义/行业板块");
        case 2: return utf8("股票/zov自定义/热门概念");
        default: return {};
    }
}

void CQuotationData::setListener(Listener* newListener) {
    // tellListener holds this same non-recursive lock during its call, so replacing the listener
    // from inside a notification would deadlock.
    std::lock_guard<std::mutex> guard(listenerLock);
    listener = newListener;
}

void CQuotationData::setRows(const std::vector<ObjInfo>& newRows) {
    // Runs before the guard because clear locks rowsLock itself. It also drops the block request
    // and any held order, which could otherwise replace the new rows.
    clear();
    std::lock_guard<std::mutex> guard(rowsLock);
    rows = newRows;
    windowStart = 0;
    // With a page of 20, 50 rows give a window end of 20 and 7 rows give 7.
    windowEnd = std::min(pageSize, static_cast<int>(rows.size()));
    tellListener([](Listener& l) { l.rowsChanged(); });
}

void CQuotationData::clear() {
    blockRequest.reset();
    {
        std::lock_guard<std::mutex> guard(orderLock);
        // With no id to match, quotes that still arrive for the dropped order are treated as
        // ordinary ones.
        heldQuoteId = 0;
    }
    std::lock_guard<std::mutex> guard(rowsLock);
    rows.clear();
    orderIsHeld = false;
    heldRows.clear();
    windowStart = 0;
    windowEnd = 0;
}

void CQuotationData::subscribeBlock(juce::String blockPath, juce::String orderField, bool descending) {
    if (blockPath.isEmpty())
        return;
    clear();
    blockRequest = requestMembers(blockPath, orderField, descending);
}

void CQuotationData::requestBlockRows(juce::String blockPath, juce::String orderField, bool descending) {
    if (blockPath.isEmpty())
        return;
    // This handle is separate from the one clear drops, so the earlier request has to be cancelled
    // here.
    secondBlockRequest.reset();
    clear();
    secondBlockRequest = requestMembers(blockPath, orderField, descending);
}

Subscription CQuotationData::requestMembers(const juce::String& blockPath, const juce::String& orderField, bool descending) {
    // The request is sent first, then its id is wrapped in a handle; the caller must store that
    // handle, since dropping it unsubscribes.
    return feed.hold(feed.requestBlockMembers(blockPath.toStdString(), orderField.toStdString(), descending, adapter),
                     adapter);
}

Subscription CQuotationData::subscribeQuotes(const std::string& codes, const std::string& orderField, bool descending) {
    return feed.hold(feed.subscribeQuotes(codes, orderField, descending, adapter), adapter);
}

// The last row serves only to reject an empty range; the page size sets the end. With a page of 20
// and 100 rows, a range of 30 to 45 subscribes rows 30 to 49. A start beyond the rows yields no
// codes, and subscribeCodes then leaves the old subscription in place.
void CQuotationData::setVisibleRange(int first, int last) {
    if (first >= last)
        return;
    std::vector<std::string> codes;
    bool held = false;
    {
        std::lock_guard<std::mutex> guard(rowsLock);
        if (rows.empty())
            return;
        const int start = std::max(0, first);
        const int end = std::min(start + pageSize, static_cast<int>(rows.size()));
        windowStart = start;
        windowEnd = end;
        for (int i = start; i < end; ++i)
            codes.push_back(codeBytesOf(rows[static_cast<size_t>(i)]));
        // Noted here and acted on after the block, because quoteHeldOrder takes rowsLock itself.
        held = orderIsHeld;
    }
    // A held order waits for the quotes of the window as it now stands.
    if (held && quoteHeldOrder())
        return;
    // An ordered subscription waiting for its first reply quotes these rows too, and that reply
    // replaces them: the window is asked for once it has come (replaced now, the order never came).
    {
        std::lock_guard<std::mutex> guard(orderLock);
        if (pendingOrderedId != 0)
            return;
    }
    // Once a held order has become the rows, the list asks for its page again. If the codes equal
    // those quoteHeldOrder subscribed, in the same order, the live subscription is kept rather
    // than made anew.
    const bool justAsked = codeSubscription && joinCodes(codes, ",") == heldWindowCodes;
    // The match counts once: a later call for the same page subscribes again.
    heldWindowCodes.clear();
    if (!justAsked)
        subscribeCodes(codes);
}

bool CQuotationData::quoteHeldOrder() {
    std::vector<std::string> codes;
    {
        std::lock_guard<std::mutex> guard(rowsLock);
        if (!orderIsHeld)
            return false;
        const int size = static_cast<int>(heldRows.size());
        // The held order may be shorter than the rows on screen. With a window start of 40 and 30
        // held rows, start becomes 30, no codes are collected and the order is shown at once.
        const int start = std::min(windowStart.load(), size);
        for (int i = start; i < std::min(start + pageSize, size); ++i)
            codes.push_back(codeBytesOf(heldRows[static_cast<size_t>(i)]));
        if (codes.empty()) {
            showHeldOrder();
            tellListener([](Listener& l) { l.rowsChanged(); });
            return false;
        }
    }
    heldWindowCodes = joinCodes(codes, ",");
    {
        // Held across the subscription: a first reply that came before heldQuoteId was set would
        // pass for ordinary quotes, and the held order would keep waiting.
        std::lock_guard<std::mutex> guard(orderLock);
        codeSubscription = subscribeQuotes(heldWindowCodes, "", false);
        heldQuoteId = codeSubscription.requestId();
    }
    if (codeSubscription)
        return true;
    // Nothing will bring the quotes: the order is shown as it is.
    std::lock_guard<std::mutex> guard(rowsLock);
    showHeldOrder();
    tellListener([](Listener& l) { l.rowsChanged(); });
    return false;
}

void CQuotationData::showHeldOrder() {
    rows = std::move(heldRows);
    // A moved-from vector has unspecified contents, so it is emptied explicitly.
    heldRows.clear();
    orderIsHeld = false;
}

// Keeps the bottom of the window in place while its height changes. Rows 40 to 59 with a page of
// 20 become 30 to 59 for a page of 30, or 45 to 59 for 15. A start that would fall below 0 stops
// there, and the end is then worked out afresh. Nothing is subscribed or told here;
// setVisibleRange does the subscribing.
void CQuotationData::setPageSize(int newSize) {
    std::lock_guard<std::mutex> guard(rowsLock);
    const int difference = pageSize - newSize;
    pageSize = newSize;
    windowStart = std::max(windowStart + difference, 0);
    if (windowStart == 0)
        windowEnd = std::min(pageSize, static_cast<int>(rows.size()));
}

void CQuotationData::subscribeCodes(const std::vector<std::string>& codes) {
    if (codes.empty())
        return;
    // The subscription about to be replaced may be the held window's; a stale match would make
    // setVisibleRange skip a request it needs.
    heldWindowCodes.clear();
    codeSubscription = subscribeQuotes(joinCodes(codes, ","), "", false);
}

void CQuotationData::subscribeCodesOrdered(std::vector<std::string> codes, std::string orderField, bool descending) {
    if (codes.empty())
        return;
    std::lock_guard<std::mutex> guard(orderLock);
    codeSubscription = subscribeQuotes(joinCodes(codes, ","), orderField, descending);
    // Until the first reply clears this id, setVisibleRange makes no page subscription of its own,
    // which would replace this one. An id of 0 counts as nothing pending.
    pendingOrderedId = codeSubscription.requestId();
}

void CQuotationData::sortLocally(juce::String columnTitle, bool ascending) {
    // Sorting works on a copy, so rowsLock is not held during the key building and pinyin lookups.
    std::vector<ObjInfo> copy;
    getRows(copy);
    sortRowsLocally(copy, columnTitle, ascending);
    std::lock_guard<std::mutex> guard(rowsLock);
    rows = std::move(copy);
}

void CQuotationData::sortRowsLocally(std::vector<ObjInfo>& rowsToSort, const juce::String& title, bool ascending) {
    if (rowsToSort.empty() || title.isEmpty())
        return;
    // The direction is ignored here: A, B, C becomes C, B, A, and a second call restores it.
    if (title == utf8("序号")) {
        std::reverse(rowsToSort.begin(), rowsToSort.end());
        return;
    }
    // Keys are built once per row, so the comparison needs no text conversion.
    std::vector<std::pair<std::string, ObjInfo>> keyed;
    keyed.reserve(rowsToSort.size());
    if (title == utf8("代码")) {
        for (const auto& row : rowsToSort) {
            const auto code = codeBytesOf(row);
            // Drops the two leading bytes: "XX600000" sorts as "600000". Codes of two bytes or
            // fewer get an empty key and come first when ascending.
            keyed.emplace_back(code.size() > 2 ? code.substr(2) : std::string(), row);
        }
    } else if (title == utf8("名称")) {
        const auto& pinyin = PinyinTable::instance();
        for (const auto& row : rowsToSort)
            keyed.emplace_back(pinyin.toInitials(nameOf(row)).toUpperCase().toStdString(), row);
    } else {
        return;
    }
    std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
        // Descending swaps the operands instead of negating the result, since a negated test would
        // be true for equal keys and break the strict ordering that the sort requires. Rows with
        // equal keys keep their order in both directions.
        return ascending ? a.first < b.first : b.first < a.first;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        rowsToSort[i] = keyed[i].second;
}

void CQuotationData::getRows(std::vector<ObjInfo>& out) {
    std::lock_guard<std::mutex> guard(rowsLock);
    // With no rows the caller's vector is left as it was, not emptied.
    if (!rows.empty())
        out = rows;
}

int CQuotationData::getRowCount() {
    std::lock_guard<std::mutex> guard(rowsLock);
    return static_cast<int>(rows.size());
}

bool CQuotationData::getRow(int row, ObjInfo& out) {
    std::lock_guard<std::mutex> guard(rowsLock);
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return false;
    out = rows[static_cast<size_t>(row)];
    return true;
}

void CQuotationData::getVisibleRows(std::vector<ObjInfo>& out) {
    // The end can lie below the start after the rows have shrunk under the window; nothing is
    // visible then.
    if (windowStart > windowEnd)
        return;
    std::lock_guard<std::mutex> guard(rowsLock);
    if (rows.empty())
        return;
    // Worked out from the present row count: a start of 40 and a page of 20 over 50 rows give 40
    // to 49. The rows are appended, so the caller passes an empty vector to get just the page.
    const int end = std::min(static_cast<int>(rows.size()), windowStart + pageSize);
    windowEnd = end;
    for (int i = windowStart; i < end; ++i)
        out.push_back(rows[static_cast<size_t>(i)]);
}

// A linear search by exact bytes that gives the first match, or -1 when there is none.
int CQuotationData::indexOfCode(juce::String code) {
    const auto wanted = code.toStdString();
    std::lock_guard<std::mutex> guard(rowsLock);
    for (size_t i = 0; i < rows.size(); ++i)
        if (codeBytesOf(rows[i]) == wanted)
            return static_cast<int>(i);
    return -1;
}

bool CQuotationData::getQuote(juce::String code, Dyna& out) {
    std::lock_guard<std::mutex> guard(quoteLock);
    const auto found = quotes.find(code.toStdString());
    if (found == quotes.end())
        return false;
    // The output is written only when a quote is found; on false it keeps its old value.
    out = found->second;
    return true;
}

std::vector<std::pair<juce::String, Dyna>> CQuotationData::getQuotes(const juce::StringArray& codes) {
    std::vector<std::pair<juce::String, Dyna>> found;
    // The order is held under the rows' lock before the quotes that made it reach the cache, so
    // an order seen not held here has none of its quotes cached yet.
    std::lock_guard<std::mutex> rowsGuard(rowsLock);
    if (orderIsHeld)
        return found;
    found.reserve(static_cast<size_t>(codes.size()));
    // Taken inside rowsLock, as in getQuoteOfRow. Code that holds quoteLock must not then ask for
    // rowsLock, or the two threads could block each other.
    std::lock_guard<std::mutex> guard(quoteLock);
    for (const auto& code : codes)
        if (const auto quote = quotes.find(code.toStdString()); quote != quotes.end())
            found.emplace_back(code, quote->second);
    return found;
}

bool CQuotationData::getQuoteOfRow(int row, Dyna& out) {
    std::lock_guard<std::mutex> guard(rowsLock);
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return false;
    // rowsLock stays held during the lookup, so the row cannot be replaced between reading its
    // code and finding its quote.
    return getQuote(codeOf(rows[static_cast<size_t>(row)]), out);
}

void CQuotationData::getOrderedQuotes(std::vector<Dyna>& out) {
    std::lock_guard<std::mutex> guard(snapshotLock);
    if (!orderedSnapshot.empty())
        out = orderedSnapshot;
}

juce::String CQuotationData::getBlockPathOfCode(juce::String code) {
    if (code.isEmpty())
        return {};
    return feed.blockPathOfCode(code);
}

// Separators go between codes only: A, B, C with "," gives "A,B,C", and an empty list gives an
// empty text.
std::string CQuotationData::joinCodes(const std::vector<std::string>& codes, const std::string& separator) {
    std::string joined;
    for (size_t i = 0; i < codes.size(); ++i) {
        if (i > 0)
            joined += separator;
        joined += codes[i];
    }
    return joined;
}

// Only quotes are matched to a request by id; code names and security rows are accepted from
// whichever request brought them. Other kinds are ignored.
void CQuotationData::onQuoteData(int qid, unsigned short kind, int, const char* data, int bytes) {
    if (data == nullptr || bytes <= 0)
        return;
    if (kind == RequestKind::CodeNameList)
        takeCodeNames(data, bytes);
    else if (kind == RequestKind::SecurityRows)
        takeSecurityRows(data, bytes);
    else if (kind == RequestKind::DynaQuote)
        takeQuotes(qid, data, bytes);
}

void CQuotationData::takeCodeNames(const char* data, int bytes) {
    const int count = bytes / codeNameRecordSize;
    if (count == 0)
        return;
    // Parsed before locking, so readers of the rows wait only for the swap. A reply whose records
    // are all invalid still empties the rows.
    std::vector<ObjInfo> fresh = rowsOfCodeNames(data, count);
    std::lock_guard<std::mutex> guard(rowsLock);
    rows = std::move(fresh);
    tellListener([](Listener& l) { l.rowsChanged(); });
}

void CQuotationData::takeNewOrder(const char* data, int bytes) {
    const int count = bytes / codeNameRecordSize;
    if (count == 0)
        return;
    std::vector<ObjInfo> fresh = rowsOfCodeNames(data, count);
    {
        // Quotes asked for an order held before belong to that order's rows, not to these.
        std::lock_guard<std::mutex> guard(orderLock);
        heldQuoteId = 0;
    }
    std::lock_guard<std::mutex> guard(rowsLock);
    // Holding makes sense only with old rows to keep on screen and new ones to quote. Otherwise
    // the reply, even an empty one, takes effect at once.
    if (!rows.empty() && !fresh.empty()) {
        // A second order that arrives while one is waiting replaces it, so the latest is the one
        // shown.
        heldRows = std::move(fresh);
        orderIsHeld = true;
        tellListener([](Listener& l) { l.orderHeld(); });
        return;
    }
    rows = std::move(fresh);
    orderIsHeld = false;
    heldRows.clear();
    tellListener([](Listener& l) { l.rowsChanged(); });
}

// Records here are whole ObjInfo values, copied without the validity check. A reply too short for
// one record empties the rows, whereas takeCodeNames keeps them.
void CQuotationData::takeSecurityRows(const char* data, int bytes) {
    const int count = bytes / static_cast<int>(sizeof(ObjInfo));
    std::vector<ObjInfo> fresh(static_cast<size_t>(count));
    if (count > 0)
        std::memcpy(fresh.data(), data, static_cast<size_t>(count) * sizeof(ObjInfo));
    std::lock_guard<std::mutex> guard(rowsLock);
    rows = std::move(fresh);
    windowEnd = std::min(windowStart + pageSize, count);
    tellListener([](Listener& l) { l.rowsChanged(); });
}

void CQuotationData::takeQuotes(int qid, const char* data, int bytes) {
    const int count = bytes / static_cast<int>(sizeof(Dyna));
    if (count == 0)
        return;
    bool firstOrderedReply = false;
    bool heldOrdersQuotes = false;
    {
        std::lock_guard<std::mutex> guard(orderLock);
        // Cleared on the first match, so later replies of the same subscription update cached
        // quotes and no longer replace the rows.
        if (pendingOrderedId != 0 && pendingOrderedId == qid) {
            pendingOrderedId = 0;
            firstOrderedReply = true;
        } else if (heldQuoteId != 0 && heldQuoteId == qid) {
            heldQuoteId = 0;
            heldOrdersQuotes = true;
        }
    }
    if (firstOrderedReply) {
        std::vector<ObjInfo> fresh;
        for (int i = 0; i < count; ++i) {
            const char* record = data + static_cast<size_t>(i) * sizeof(Dyna);
            if (validRecord(record))
                fresh.push_back(rowOfRecord(record));
        }
        {
            std::lock_guard<std::mutex> guard(rowsLock);
            rows = std::move(fresh);
        }
        std::lock_guard<std::mutex> guard(snapshotLock);
        // The snapshot takes every record while the rows skip invalid ones, so their indexes agree
        // only when none was skipped.
        orderedSnapshot.resize(static_cast<size_t>(count));
        std::memcpy(orderedSnapshot.data(), data, static_cast<size_t>(count) * sizeof(Dyna));
        // Told once both the rows and the snapshot are in place, so a listener that reads them
        // afterwards finds the new order in both.
        tellListener([](Listener& l) { l.rowsChanged(); });
        return;
    }
    juce::StringArray changed;
    {
        std::lock_guard<std::mutex> guard(quoteLock);
        for (int i = 0; i < count; ++i) {
            const char* record = data + static_cast<size_t>(i) * sizeof(Dyna);
            if (!validRecord(record))
                continue;
            Dyna quote;
            // Copied into a local value because the reply's bytes need not be aligned for the
            // record.
            std::memcpy(&quote, record, sizeof(Dyna));
            const auto code = fieldBytes(quote.Obj, sizeof(quote.Obj));
            changed.add(juce::String::fromUTF8(code.data(), static_cast<int>(code.size())));
            // If a reply names a code twice, the later record stays in the cache and the code is
            // listed twice in the change.
            quotes[code] = quote;
        }
    }
    {
        std::lock_guard<std::mutex> guard(rowsLock);
        // The id was matched earlier under another lock, and clear may have dropped the order
        // since, so both conditions are needed.
        if (heldOrdersQuotes && orderIsHeld) {
            // The held order's window is quoted: it becomes the rows, shown whole with its quotes.
            showHeldOrder();
            tellListener([](Listener& l) { l.rowsChanged(); });
            return;
        }
        // Quotes that come while a new order waits are those that made it: the rows on screen
        // keep the values that placed them, and the new rows show these with theirs.
        if (orderIsHeld)
            return;
    }
    if (!changed.isEmpty())
        tellListener([&changed](Listener& l) { l.quotesChanged(changed); });
}
