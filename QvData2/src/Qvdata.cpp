// The exported functions: argument checks, then the cache (synchronously) or the request
// layer. No exception leaves an export.
#include "QvData2/Qvdata.h"

#include "cache/DataCache.h"
#include "export_guard.h"
#include "module_log.h"
#include "module_settings.h"
#include "module_state.h"
#include "net/maker_services.h"
#include "platform/settings.h"
#include "request/DZHYUNRequest.h"
#include "response/DZHYUNResponseInf.h"
#include "text_util.h"
#include "wall_clock.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <future>

namespace {

using qvdata::DataCache;

using qvdata::guarded;
using qvdata::guardedVoid;
using qvdata::DZHYUNRequest;
namespace query = qvdata::query;

using Receiver = std::weak_ptr<Quote_recv_callback>;

// The caller's array of initial request ids holds this many.
constexpr std::size_t kInitialIdCapacity = 100;

// Shared by the exports that do nothing but send a query. An exception from send becomes 0, the
// same value the argument checks return and one that a Subscription takes as no request made.
int request(const qvdata::Request& request, const Receiver& cb) {
    return guarded(0, [&] { return DZHYUNRequest::instance().send(request, cb); });
}

// Has no guard of its own, so an exception from send reaches the guard of the calling export and
// cuts its remaining requests short. The id is recorded right after each send, so requests made
// before such a failure can still be ended by Qvdata_freeInitRequest.
int initialRequest(const qvdata::Request& request, const Receiver& cb) {
    const int qid = DZHYUNRequest::instance().send(request, cb);
    qvdata::ModuleState::instance().addInitialRequest(qid);
    return qid;
}

// Copies the whole recorded list, not just the ids of the calling export, so after both init
// exports have run the array can hold the ids of both. At most kInitialIdCapacity entries are
// written, so the caller's array must have room for 100; entries beyond the recorded ids keep
// their old values.
void copyInitialRequests(int* qids) {
    const auto ids = qvdata::ModuleState::instance().initialRequests();
    std::copy_n(ids.begin(), std::min(ids.size(), kInitialIdCapacity), qids);
}

// Path prefix of the blocks of a block type.
std::string blockTypePrefix(short blockType) {
    switch (blockType) {
        case 1: return qvdata::customBlockPrefix(qvdata::kCustomIndustryBlocks);
        case 2: return qvdata::customBlockPrefix(qvdata::kCustomConceptBlocks);
        case 3: return qvdata::kRegionBlocks;
        // Types other than 1, 2 and 3 get an empty prefix, which the block look-ups receive as it
        // is.
        default: return {};
    }
}

}  // namespace

extern "C" {

// Brings the module up in a fixed order: the logger comes before the settings check, and the cache
// is opened before the push and marketing services. An exception at one step skips those after it,
// and the caller is not told.
void Qvdata_init(int pushHostFlag) {
    guardedVoid([&] {
        qvdata::ModuleState::instance().setPushHostFlag(pushHostFlag);
        std::error_code ec;
        // The overload with an error code does not throw: if the working directory can't be read,
        // the path comes back empty and the folder is the relative "log".
        const auto folder = std::filesystem::current_path(ec) / "log";
        qvdata::setUpModuleLogger(folder.string());
        qvdata::reportSettingsProblems(platform::Settings::current());
        // Ids left from an earlier run would otherwise be copied out by the init exports and
        // unsubscribed by Qvdata_freeInitRequest along with the new ones.
        qvdata::ModuleState::instance().clearInitialRequests();
        DataCache::instance().open(std::string());
        qvdata::MakerServices::instance().open();
    });
}

// Takes the module down from its sources inwards: input closed, connections ended, response layer
// stopped, cache closed last. Keep that order when adding a step.
void Qvdata_fini() {
    guardedVoid([] {
        // First of all: a connection's thread held back by a full input queue lets go at once.
        qvdata::DZHYUNResponseInf::instance().closeInput();
        // The push channel and the gateway's dispatcher end side by side: each gives its
        // connection's closing handshake a short grace, and the end waits for the longer alone.
        auto servicesClosed = std::async(std::launch::async, [] { qvdata::MakerServices::instance().close(); });
        // Runs on the calling thread while the services close on the other one. Should it throw,
        // the destructor of the future still waits for that thread.
        DZHYUNRequest::instance().stop();
        // Waits here so that the services' close has returned before the response layer is stopped
        // and the cache closed under it. It also rethrows whatever that close threw.
        servicesClosed.get();
        qvdata::DZHYUNResponseInf::instance().stop();
        DataCache::instance().close();
        // The counts of repeated log records not yet written.
        platform::log::flush();
    });
}

// Returns true when a cache was set aside, false when none was or the query failed. Each text is
// optional: a null pointer or a size of 0 skips that one alone, so a caller can ask for the reason
// without the path, or just for the yes or no.
bool Qvdata_getSetAsideCache(char* asidePath, unsigned pathSize, char* reason, unsigned reasonSize) {
    return guarded(false, [&] {
        const auto aside = DataCache::instance().setAside();
        if (!aside) return false;
        if (asidePath && pathSize > 0) qvdata::copyText(asidePath, pathSize, aside->path.string());
        if (reason && reasonSize > 0) qvdata::copyText(reason, reasonSize, aside->reason);
        return true;
    });
}

// Returns the number of requests this call made, which can be smaller than the number of ids
// written to qids, since the array receives the whole recorded list. A null array sends nothing
// and gives 0.
int Qvdata_initCommodityInfo(int* qids, std::weak_ptr<Quote_recv_callback> cb) {
    if (!qids) return 0;
    return guarded(0, [&] {
        // Sequences run from 1 up to and including kCodeTableRequests, not from 0.
        for (int sequence = 1; sequence <= query::kCodeTableRequests; ++sequence)
            initialRequest(query::codeTable(sequence), cb);
        copyInitialRequests(qids);
        return query::kCodeTableRequests;
    });
}

// Works like Qvdata_initCommodityInfo with three fixed requests: industry blocks, concept blocks
// and regions. If one of them throws, the result is 0 and qids is not written, though the ids
// already made stay recorded.
int Qvdata_initBlockInfo(int* qids, std::weak_ptr<Quote_recv_callback> cb) {
    if (!qids) return 0;
    return guarded(0, [&] {
        initialRequest(query::blockList(qvdata::kCustomIndustryBlocks), cb);
        initialRequest(query::blockList(qvdata::kCustomConceptBlocks), cb);
        initialRequest(query::regionBlocks(), cb);
        copyInitialRequests(qids);
        // Must equal the number of initialRequest calls above; change both together.
        return 3;
    });
}

// Ends the recorded requests for this one receiver. The ids come from the module's own list, so
// the caller need not keep its qids array. The list stays as it is afterwards; Qvdata_init is what
// clears it.
void Qvdata_freeInitRequest(std::weak_ptr<Quote_recv_callback> cb) {
    guardedVoid([&] {
        for (const int qid : qvdata::ModuleState::instance().initialRequests()) DZHYUNRequest::instance().unsubscribe(qid, cb);
    });
}

// An empty path is turned away with 0 before a query is built, and cb hears nothing. The exports
// below that take a path, market or code mostly follow the same pattern, so a caller can read 0 as
// "no reply will come".
int Qvdata_initStocksWithBlock(const std::string& blockPath, std::weak_ptr<Quote_recv_callback> cb) {
    if (blockPath.empty()) return 0;
    return request(query::blockMembers(qvdata::blockPathList(blockPath)), cb);
}

int Qvdata_subscribeObjInfoByBlock(const std::string& blockPath, const std::string& orderBy, bool desc,
                                   std::weak_ptr<Quote_recv_callback> cb) {
    if (blockPath.empty()) return 0;
    return request(query::blockCodeNames(qvdata::blockPathList(blockPath), orderBy, desc), cb);
}

int Qvdata_subscribeIndexInfoWithBlock(const std::string& blockPath, std::weak_ptr<Quote_recv_callback> cb) {
    if (blockPath.empty()) return 0;
    return request(query::indexInfoWithBlock(qvdata::blockPathList(blockPath)), cb);
}

int Qvdata_subscribeRanks(const std::string& blockPath, short rankType, std::weak_ptr<Quote_recv_callback> cb) {
    if (blockPath.empty()) return 0;
    return request(query::ranks(qvdata::blockPathList(blockPath), rankType), cb);
}

// The receiver stands before desc and count here, whereas the query takes field, desc and count in
// a row; mind the order when changing either side.
int Qvdata_subscribeRankByBlock(const std::string& blockPath, const std::string& field,
                                std::weak_ptr<Quote_recv_callback> cb, bool desc, int count) {
    if (blockPath.empty()) return 0;
    return request(query::rankByBlock(qvdata::blockPathList(blockPath), field, desc, count), cb);
}

int Qvdata_subscribeRankByMarket(const std::string& market, const std::string& field,
                                 std::weak_ptr<Quote_recv_callback> cb, bool desc, int count) {
    if (market.empty()) return 0;
    return request(query::rankByMarket(market, field, desc, count), cb);
}

int Qvdata_subscribeDynaWithOrder(const std::string& codes, const std::string& orderBy, bool desc,
                                  std::weak_ptr<Quote_recv_callback> cb) {
    if (codes.empty()) return 0;
    return request(query::dyna(codes, orderBy, desc), cb);
}

int Qvdata_subscribe5Order(const std::string& code, std::weak_ptr<Quote_recv_callback> cb) {
    if (code.empty()) return 0;
    return request(query::book(code), cb);
}

// Uses klineSubscription, which takes no end time; Qvdata_getKline is the counterpart for bars up
// to a given endTime.
int Qvdata_subscribeKline(const std::string& code, short period, int split, std::weak_ptr<Quote_recv_callback> cb,
                          int count) {
    if (code.empty()) return 0;
    QVLOG_DEBUG("[1]调用=订阅K线=时间：" << qvdata::millisecondsSinceEpoch() << " #" << code << " {" << count << "}");
    return request(query::klineSubscription(code, period, split, count), cb);
}

int Qvdata_subscribeMin(const std::string& code, int prefix, int days, std::weak_ptr<Quote_recv_callback> cb) {
    if (code.empty()) return 0;
    return request(query::minutes(code, prefix, days), cb);
}

int Qvdata_subscribeTick(const std::string& code, std::weak_ptr<Quote_recv_callback> cb, int count) {
    if (code.empty()) return 0;
    return request(query::tickSubscription(code, count), cb);
}

// Takes a block code or a security code. A code beginning with "B$" has its path looked up in the
// cache; for others indexBlockPath derives the path from the code. The look-up needs the guard as
// well as the send, hence no use of request() here.
int Qvdata_subscribeBlockStatByObj(const std::string& code, std::weak_ptr<Quote_recv_callback> cb) {
    if (code.empty()) return 0;
    return guarded(0, [&] {
        const std::string path = code.compare(0, 2, "B$") == 0 ? DataCache::instance().getBlockPathByCode(code)
                                                                : qvdata::indexBlockPath(code);
        // No path is known for this code, so nothing is sent and the caller gets 0, as for an
        // empty code.
        if (path.empty()) return 0;
        return DZHYUNRequest::instance().send(query::blockStat(path), cb);
    });
}

// Ids of 0 or less are ignored, so the result of a failed request can be passed in without a
// check. The receiver goes along with the id because equal requests are joined: one id may serve
// several receivers, and just this one is to leave.
void Qvdata_unsubscribe(const int& qid, std::weak_ptr<Quote_recv_callback> cb) {
    if (qid <= 0) return;
    guardedVoid([&] { DZHYUNRequest::instance().unsubscribe(qid, cb); });
}

int Qvdata_GetBlockGoodsinfoEx(const std::string& blockPath, const std::string& orderBy, bool desc,
                               std::weak_ptr<Quote_recv_callback> cb) {
    if (blockPath.empty()) return 0;
    return request(query::blockSecurities(qvdata::blockPathList(blockPath), orderBy, desc), cb);
}

// Returns an id made by the same send as the subscriptions, so Qvdata_unsubscribe accepts it too.
int Qvdata_getKline(const std::string& code, short period, int split, int count, long long endTime,
                    std::weak_ptr<Quote_recv_callback> cb) {
    if (code.empty()) return 0;
    QVLOG_DEBUG("[1]调用=获取K线=时间：" << qvdata::millisecondsSinceEpoch() << " #" << code);
    return request(query::kline(code, period, split, count, endTime), cb);
}

int Qvdata_GetHistoryMin(const std::string& code, int date, std::weak_ptr<Quote_recv_callback> cb) {
    if (code.empty()) return 0;
    return request(query::historyMinutes(code, date), cb);
}

int Qvdata_getTick(const std::string& code, int count, long long endTime, std::weak_ptr<Quote_recv_callback> cb) {
    if (code.empty()) return 0;
    return request(query::ticks(code, count, endTime), cb);
}

int Qvdata_getTradeDate(const std::string& market, const std::string& endDate, int count,
                        std::weak_ptr<Quote_recv_callback> cb) {
    if (market.empty()) return 0;
    return request(query::tradeDates(market, endDate, count), cb);
}

int Qvdata_subscribeFin(const std::string& code, std::weak_ptr<Quote_recv_callback> cb) {
    if (code.empty()) return 0;
    return request(query::finance(code), cb);
}

// Has no argument to check, so the request goes straight to send.
int Qvdata_getNews(std::weak_ptr<Quote_recv_callback> cb) { return request(query::news(), cb); }

int Qvdata_getNewsWithObj(const std::string& code, int start, int count, std::weak_ptr<Quote_recv_callback> cb) {
    if (code.empty()) return 0;
    return request(query::securityNews(code, start, count), cb);
}

void Qvdata_regConnStatusCallback(std::weak_ptr<Quote_conn_callback> cb) {
    guardedVoid([&] { DZHYUNRequest::instance().regConnStatusCallback(cb); });
}

// Adds entries to a category, or overwrites those with the same code; the category's other entries
// stay. Returns 1 on success, which includes empty lists, where nothing is written, and 0 when the
// write failed.
int Qvdata_updateFunctionKeyInfo(const std::vector<std::string>& codes, const std::vector<std::string>& names,
                                 int category) {
    return guarded(0, [&] { return DataCache::instance().spiritTab().updateFunctionKeyInfo(codes, names, category) ? 1 : 0; });
}

// Unlike Qvdata_updateFunctionKeyInfo, this replaces the category: its old entries are deleted
// before the new ones are written, so codes must hold the full list.
int Qvdata_updateFormulaInfo(const std::vector<std::string>& codes, const std::vector<std::string>& names,
                             int category) {
    return guarded(0, [&] { return DataCache::instance().spiritTab().updateFormulaInfo(codes, names, category) ? 1 : 0; });
}

// Tells failure (-1) from nothing to search (0). A negative limit is raised to 0, for which
// SpiritTab_ObjList::search delivers no rows but still answers the receiver.
int Qvdata_SpiritChange(const std::string& text, int limit, std::weak_ptr<Quote_recv_callback> cb, int categoryMask) {
    if (text.empty()) return 0;
    return guarded(-1, [&] { return DataCache::instance().search(text, limit < 0 ? 0 : limit, categoryMask, cb); });
}

// A search in disguise: "SH" looks for "SH00" and "SZ" for "SZ39", with up to 1000 rows. The mask
// 32 is the 0x20 bit of SpiritTab_ObjList::categoryFilter, which keeps rows of Seq 3, the number
// getSeq gives to type 0 with subtype 0.
int Qvdata_getIndexOfMarket(const std::string& market, std::weak_ptr<Quote_recv_callback> cb) {
    const std::string text = market == "SH" ? "SH00" : market == "SZ" ? "SZ39" : "";
    return Qvdata_SpiritChange(text, 1000, std::move(cb), 32);
}

// Returns 1 when a row was found, 0 when none was or an argument is missing, -1 on failure. A step
// of 0 asks for the code itself, a positive one for later codes and a negative one for earlier
// codes.
int Qvdata_GetGoodsinfo(ObjInfo* out, const std::string& code, int step) {
    if (!out || code.empty()) return 0;
    return guarded(-1, [&] { return DataCache::instance().spiritTab().getGoodsInfo(out, code, step); });
}

// A result of 1 means the query ran, not that the code has a row: for an unknown code out is all
// zero.
int Qvdata_GetTradeTimes(TradeTimeInfo* out, const std::string& code) {
    if (!out || code.empty()) return 0;
    return guarded(-1, [&] { return DataCache::instance().spiritTab().getTradeTimes(out, code); });
}

// Picks the index by the code's prefix. "SH600001" gives "SH000001"; otherwise the digits after
// the market decide: "SZ300001" gives "SZ399006", "SZ002001" gives "SZ399005", and "SZ000001" or a
// code of two characters or fewer gives "SZ399001".
void Qvdata_getIndexStockWithCode(const std::string& code, char* out) {
    if (code.empty() || !out) return;
    std::string index;
    if (code.compare(0, 2, "SH") == 0) {
        index = "SH000001";
    } else {
        const std::string rest = code.size() > 2 ? code.substr(2) : std::string();
        index = rest.compare(0, 2, "30") == 0 ? "SZ399006" : rest.compare(0, 3, "002") == 0 ? "SZ399005" : "SZ399001";
    }
    // The buffer must hold at least 16 bytes, as no size is passed. Zeroing all of them terminates
    // the 8 characters copied next.
    std::memset(out, 0, 16);
    std::memcpy(out, index.data(), index.size());
}

int Qvdata_GetBlockInfoCountWithType(short blockType) {
    return guarded(0, [&] { return DataCache::instance().blockData().getBlockInfoCount(blockTypePrefix(blockType)); });
}

int Qvdata_GetBlockInfoWithType(short blockType, BlockInfo* out, int* count, int capacity) {
    if (!out) return 0;
    return guarded(0, [&] {
        return DataCache::instance().blockData().getBlockInfo(blockTypePrefix(blockType), out, count, capacity);
    });
}

// The code is not checked here, so an empty one reaches the look-up too.
int Qvdata_getRelationBlockWithObj(const std::string& code, std::weak_ptr<Quote_recv_callback> cb) {
    return guarded(0, [&] { return DataCache::instance().getRelationBlocks(code, cb); });
}

bool Qvdata_getBlockPathByObj(const std::string& code, char* out, unsigned size) {
    if (!out) return false;
    return guarded(false, [&] {
        const auto path = DataCache::instance().getBlockPathByCode(code);
        // The terminator needs room as well: a path of 10 characters takes a size of 11 or more. A
        // shorter buffer is left untouched and the path is not cut off.
        if (size < path.size() + 1) return false;
        std::memset(out, 0, size);
        std::memcpy(out, path.data(), path.size());
        return true;
    });
}

bool Qvdata_cleanKCache(const std::vector<std::string>& codes) {
    return guarded(false, [&] { return DataCache::instance().klineOper().cleanKCache(codes); });
}

void Qvdata_putMyStockInfo(const char* user, const std::string& group, const std::vector<ObjInfo>& items) {
    if (group.empty()) return;
    guardedVoid([&] { DataCache::instance().myStock().putMyStockInfo(qvdata::textOrEmpty(user), group, items); });
}

// An exception gives false too, and then error may not have been filled in.
bool Qvdata_saveMyStockInfo(const char* user,
                            const std::vector<std::pair<std::string, std::vector<ObjInfo>>>& groups,
                            std::string* error) {
    return guarded(false, [&] {
        return DataCache::instance().myStock().saveMyStockInfo(qvdata::textOrEmpty(user), groups, error);
    });
}

int Qvdata_getMyStockInfoWithName(const char* user, const std::string& group, ObjInfo* out, int* count, int max) {
    if (group.empty() || !out) return 0;
    return guarded(0, [&] {
        return DataCache::instance().myStock().getMyStockInfoWithName(qvdata::textOrEmpty(user), group, out, count, max);
    });
}

// Failure returns kGroupsUnreadable and not 0, so that it can be told from the 0 given for a null
// out.
int Qvdata_getMyStockGroups(const char* user, char* out, int capacity) {
    if (!out) return 0;
    return guarded(qvdata::MyStock::kGroupsUnreadable,
                   [&] { return DataCache::instance().myStock().getMyStockGroups(qvdata::textOrEmpty(user), out, capacity); });
}

void Qvdata_clearMyStockInfo(const char* user) {
    guardedVoid([&] { DataCache::instance().myStock().clearMyStockInfo(qvdata::textOrEmpty(user)); });
}

// An empty list is dropped here and never reaches the store, so it can't be used to clear the
// history. Qvdata_putUserRecentBrowse keeps the same rule.
void Qvdata_putRecentBrowseInfo(const std::vector<ObjInfo>& items) {
    if (items.empty()) return;
    guardedVoid([&] { DataCache::instance().recentBrowse().putRecentBrowseInfo(items); });
}

int Qvdata_getRecentBrowse(ObjInfo* out, int* count, int max) {
    if (!out) return 0;
    return guarded(0, [&] { return DataCache::instance().recentBrowse().getRecentBrowse(out, count, max); });
}

void Qvdata_putUserRecentBrowse(const char* user, const std::vector<ObjInfo>& items) {
    if (items.empty()) return;
    guardedVoid([&] { DataCache::instance().recentBrowse().putUserRecentBrowse(qvdata::textOrEmpty(user), items); });
}

int Qvdata_getUserRecentBrowse(const char* user, ObjInfo* out, int* count, int max) {
    if (!out) return 0;
    return guarded(0, [&] {
        return DataCache::instance().recentBrowse().getUserRecentBrowse(qvdata::textOrEmpty(user), out, count, max);
    });
}

}  // extern "C"
