// The exported interface of the market-data module. Every export has C linkage, returns
// at once (cache exports answer synchronously on the caller's thread) and never throws.
// Call Qvdata_init first and Qvdata_fini last.
#pragma once

#include "QvData2/callbacks.h"
#include "QvData2/export.h"
#include "QvData2/records.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

extern "C" {

// ---- set-up and tear-down -------------------------------------------------------------

// Sets up the module's logger (folder "log/" under the current directory) and opens the
// local cache (".static.dat" in the current directory). pushHostFlag 0 selects the first
// push-server host, any other value the second. A settings file that cannot be used is
// logged with its path and reason, and the module then connects to no service; one that
// other users may read is warned about.
QVDATA_API void Qvdata_init(int pushHostFlag);

// Stops the module's threads and closes the cache. Network input still waiting is dropped:
// the end never waits for the worker to get through a flood.
QVDATA_API void Qvdata_fini();

// After Qvdata_init: when the local cache file was damaged or held tables laid out by
// something else, Qvdata_init renamed it aside (it is never deleted or overwritten) and
// started a fresh one, so the user's watch lists and recently viewed securities of that file
// are not shown. Copies the path the file now has and the reason into the caller's buffers
// (each NUL-terminated and cut to fit at a whole UTF-8 character; a null buffer or size 0
// is skipped). True when a file was set aside; false otherwise, the buffers untouched.
QVDATA_API bool Qvdata_getSetAsideCache(char* asidePath, unsigned pathSize, char* reason, unsigned reasonSize);

// ---- code tables and search (synchronous) -------------------------------------------

// Makes the program's function keys (codes and names of the same length) searchable by code
// under the given category.
QVDATA_API int Qvdata_updateFunctionKeyInfo(const std::vector<std::string>& codes,
                                            const std::vector<std::string>& names, int category);
// Makes formula names searchable; replaces the formulas of the category as a whole.
QVDATA_API int Qvdata_updateFormulaInfo(const std::vector<std::string>& codes,
                                        const std::vector<std::string>& names, int category);

// Keyboard search: the found rows reach cb (kind 4, qid 0) before the call returns.
// Returns the number of rows found, -1 on a database error, 0 for an empty text.
// Category mask bits: 0x01 A shares, 0x02 function keys, 0x04 formulas, 0x08 blocks,
// 0x10 B shares, 0x20 indexes.
QVDATA_API int Qvdata_SpiritChange(const std::string& text, int limit,
                                   std::weak_ptr<Quote_recv_callback> cb, int categoryMask);

// The indexes of the market "SH" or "SZ", through the search; 0 for any other market.
QVDATA_API int Qvdata_getIndexOfMarket(const std::string& market, std::weak_ptr<Quote_recv_callback> cb);

// One security of the code table, or its neighbour step places on within its market.
// Returns 1 found, 0 not found, -1 on a database error.
QVDATA_API int Qvdata_GetGoodsinfo(ObjInfo* out, const std::string& code, int step);

// Trading periods of a security; 1 (an unknown code leaves out zeroed), -1 on a database error.
QVDATA_API int Qvdata_GetTradeTimes(TradeTimeInfo* out, const std::string& code);

// The board index of a security into out (16 bytes, zero-padded).
QVDATA_API void Qvdata_getIndexStockWithCode(const std::string& code, char* out);

// Block types: 1 custom industry blocks, 2 custom concept blocks, 3 region blocks, other all.
QVDATA_API int Qvdata_GetBlockInfoCountWithType(short blockType);
// Writes at most capacity blocks of the type into out and their number into count.
// Returns the number written; 0 when none, for a null out or on a database error.
QVDATA_API int Qvdata_GetBlockInfoWithType(short blockType, BlockInfo* out, int* count, int capacity);

// The blocks that hold the security (at most 20) reach cb (kind 13, qid 0) before the call
// returns. Returns their number.
QVDATA_API int Qvdata_getRelationBlockWithObj(const std::string& code, std::weak_ptr<Quote_recv_callback> cb);

// The block path of a block code ("B$..."); any other code has the empty path. False when
// out is null or the path and its terminating zero do not fit in size bytes.
QVDATA_API bool Qvdata_getBlockPathByObj(const std::string& code, char* out, unsigned size);

// Deletes the cached K-line rows of the codes (all rows for an empty list). True when every
// cached K-line table was cleaned; false when the cache is not open or a table failed (logged).
QVDATA_API bool Qvdata_cleanKCache(const std::vector<std::string>& codes);

// ---- watch lists and recently viewed securities (synchronous) ----------------------
// A null user is the empty user name.

// Stores one group's securities in list order (adds to and replaces rows of the group).
QVDATA_API void Qvdata_putMyStockInfo(const char* user, const std::string& group,
                                      const std::vector<ObjInfo>& items);

// Replaces all of the user's groups by the given ones, in their order, in one transaction:
// when the write fails the stored lists stay as they were. Returns true on success; on
// failure error (when given) takes the database's reason ("database or disk is full" ...).
QVDATA_API bool Qvdata_saveMyStockInfo(const char* user,
                                       const std::vector<std::pair<std::string, std::vector<ObjInfo>>>& groups,
                                       std::string* error = nullptr);

// Reads at most max securities of the group named exactly group, in their stored order.
// Returns the number read (also stored in count); 0 on a database error.
QVDATA_API int Qvdata_getMyStockInfoWithName(const char* user, const std::string& group,
                                             ObjInfo* out, int* count, int max);

// The user's group names in their stored order, joined by "," and NUL-terminated into out
// (capacity bytes). Returns the number of names; 0 when none (or for a null out); -1 when
// the names do not fit (out is left untouched); -2 on a database error.
QVDATA_API int Qvdata_getMyStockGroups(const char* user, char* out, int capacity);

// Deletes all groups of the user.
QVDATA_API void Qvdata_clearMyStockInfo(const char* user);

// Replaces the recently viewed list in one transaction; an empty list changes nothing.
QVDATA_API void Qvdata_putRecentBrowseInfo(const std::vector<ObjInfo>& items);

// Reads at most max recently viewed securities in their stored order.
// Returns 1 (count holds the number), 0 on a database error.
QVDATA_API int Qvdata_getRecentBrowse(ObjInfo* out, int* count, int max);

// The same for the recently viewed list of one user (a null name is the empty one); the lists of
// other users, and the list above, stay as they are.
QVDATA_API void Qvdata_putUserRecentBrowse(const char* user, const std::vector<ObjInfo>& items);
QVDATA_API int Qvdata_getUserRecentBrowse(const char* user, ObjInfo* out, int* count, int max);

// ---- push channel and marketing posts -----------------------------------------------
// Server hosts and ports come from the settings file ("push.hosts", "push.port",
// "marketing.host", "marketing.port"). Form values are percent-encoded.

// Connects the push channel with the login's category id and tokens (a new call replaces
// the connection and the receiver). Every pushed text reaches cb on the response worker;
// the channel reconnects every 3 seconds while it is down. Does nothing after Qvdata_fini.
QVDATA_API void Qvdata_subscribeHalvorMsg(const std::string& catId, const std::string& sToken,
                                          const std::string& token,
                                          const std::weak_ptr<Halvor_recv_callback>& cb);

// Asks the marketing interface for the landing pages; returns at once. The reply body reaches
// cb on a thread of its own, an empty text when the request failed.
QVDATA_API void Qvdata_getLandingPage(const std::string& deviceId, const std::string& catId,
                                      const std::weak_ptr<Halvor_recv_callback>& cb);

// Tells the marketing interface which landing pages not to offer again; returns at once.
QVDATA_API void Qvdata_postLandingPagePreference(const std::string& deviceId,
                                                 const std::vector<std::string>& ids);

// Sends the read flags of the user's messages; returns at once.
QVDATA_API void Qvdata_setRead(const std::string& noRead, const std::string& userId);

// ---- requests --------------------------------------------------------------------------
// Every request export returns at once with the request id (odd for a one-shot request,
// even for a subscription) and answers later through cb on the module's response thread.
// An empty key argument (code, block path, market or code list) makes no request and gives
// 0. A request whose frame would be longer than the gateway takes (8,192 bytes with its id
// and token; a long code list, for one) is refused: it gives -1, nothing is sent, cb hears
// nothing and the module's log says why. A one-shot request is answered exactly once: its
// records, or an empty reply (null, 0) when it fails or no answer comes in time. A subscription
// whose frame gets no reply in that time (30 s) is asked for again by the module, its receiver
// told first (Quote_recv_callback::firstReplyLate, then resent) and the log saying so. A block
// path may name several blocks joined by " or block=".

// The five code-table requests (kind 0). Appends their ids to the module's initial request
// list and copies the list (at most 100 ids) into qids. Returns 5; 0 for a null qids.
QVDATA_API int Qvdata_initCommodityInfo(int* qids, std::weak_ptr<Quote_recv_callback> cb);
// The three block-list requests (kind 1): custom industry, custom concept and region blocks;
// ids appended and the list copied as above. Returns 3; 0 for a null qids.
QVDATA_API int Qvdata_initBlockInfo(int* qids, std::weak_ptr<Quote_recv_callback> cb);
// Unsubscribes cb from every request of the initial request list.
QVDATA_API void Qvdata_freeInitRequest(std::weak_ptr<Quote_recv_callback> cb);
// The member codes of a block (kind 2).
QVDATA_API int Qvdata_initStocksWithBlock(const std::string& blockPath, std::weak_ptr<Quote_recv_callback> cb);

// Subscriptions.
QVDATA_API int Qvdata_subscribeObjInfoByBlock(const std::string& blockPath, const std::string& orderBy, bool desc,
                                              std::weak_ptr<Quote_recv_callback> cb);
QVDATA_API int Qvdata_subscribeIndexInfoWithBlock(const std::string& blockPath, std::weak_ptr<Quote_recv_callback> cb);
// rankType 0 to 10; any other gives 0.
QVDATA_API int Qvdata_subscribeRanks(const std::string& blockPath, short rankType, std::weak_ptr<Quote_recv_callback> cb);
QVDATA_API int Qvdata_subscribeRankByBlock(const std::string& blockPath, const std::string& field,
                                           std::weak_ptr<Quote_recv_callback> cb, bool desc, int count);
QVDATA_API int Qvdata_subscribeRankByMarket(const std::string& market, const std::string& field,
                                            std::weak_ptr<Quote_recv_callback> cb, bool desc, int count);
// codes: comma-separated.
QVDATA_API int Qvdata_subscribeDynaWithOrder(const std::string& codes, const std::string& orderBy, bool desc,
                                             std::weak_ptr<Quote_recv_callback> cb);
QVDATA_API int Qvdata_subscribe5Order(const std::string& code, std::weak_ptr<Quote_recv_callback> cb);
// period 0 (1 minute) to 8 (month); any other gives 0. The receiver sees the period as param.
QVDATA_API int Qvdata_subscribeKline(const std::string& code, short period, int split,
                                     std::weak_ptr<Quote_recv_callback> cb, int count);
QVDATA_API int Qvdata_subscribeMin(const std::string& code, int prefix, int days, std::weak_ptr<Quote_recv_callback> cb);
QVDATA_API int Qvdata_subscribeTick(const std::string& code, std::weak_ptr<Quote_recv_callback> cb, int count);
// Statistics of a block code's block or of an index's constituent block; 0 when the code
// has none.
QVDATA_API int Qvdata_subscribeBlockStatByObj(const std::string& code, std::weak_ptr<Quote_recv_callback> cb);
// Removes cb from the request; its last receiver ends the request.
QVDATA_API void Qvdata_unsubscribe(const int& qid, std::weak_ptr<Quote_recv_callback> cb);

// One-shot requests.
QVDATA_API int Qvdata_GetBlockGoodsinfoEx(const std::string& blockPath, const std::string& orderBy, bool desc,
                                          std::weak_ptr<Quote_recv_callback> cb);
// At least 78 bars ending at endTime (seconds since 1970).
QVDATA_API int Qvdata_getKline(const std::string& code, short period, int split, int count, long long endTime,
                               std::weak_ptr<Quote_recv_callback> cb);
// date: yyyymmdd.
QVDATA_API int Qvdata_GetHistoryMin(const std::string& code, int date, std::weak_ptr<Quote_recv_callback> cb);
QVDATA_API int Qvdata_getTick(const std::string& code, int count, long long endTime, std::weak_ptr<Quote_recv_callback> cb);
QVDATA_API int Qvdata_getTradeDate(const std::string& market, const std::string& endDate, int count,
                                   std::weak_ptr<Quote_recv_callback> cb);
// Financial figures; a one-shot request in spite of its name.
QVDATA_API int Qvdata_subscribeFin(const std::string& code, std::weak_ptr<Quote_recv_callback> cb);
QVDATA_API int Qvdata_getNews(std::weak_ptr<Quote_recv_callback> cb);
QVDATA_API int Qvdata_getNewsWithObj(const std::string& code, int start, int count, std::weak_ptr<Quote_recv_callback> cb);

// ---- connection status -----------------------------------------------------------------

// cb hears when the gateway connection drops (2 failed, 3 closed) and when it is back (1);
// subscriptions made before the drop go on after it: the module sends them again itself, each
// receiver told first (Quote_recv_callback::resent), so their users neither cancel nor make
// them again. Also starts the daily code-table refresh.
QVDATA_API void Qvdata_regConnStatusCallback(std::weak_ptr<Quote_conn_callback> cb);

}  // extern "C"
