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
// push-server host, any other value the second.
QVDATA_API void Qvdata_init(int pushHostFlag);

// Stops the module's threads and closes the cache.
QVDATA_API void Qvdata_fini();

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

// Deletes the cached K-line rows of the codes (all rows for an empty list).
QVDATA_API void Qvdata_cleanKCache(const std::vector<std::string>& codes);

// ---- watch lists and recently viewed securities (synchronous) ----------------------
// A null user is the empty user name.

// Stores one group's securities in list order (adds to and replaces rows of the group).
QVDATA_API void Qvdata_putMyStockInfo(const char* user, const std::string& group,
                                      const std::vector<ObjInfo>& items);

// Replaces all of the user's groups by the given ones, in their order, in one transaction:
// when the write fails the stored lists stay as they were. Returns true on success.
QVDATA_API bool Qvdata_saveMyStockInfo(const char* user,
                                       const std::vector<std::pair<std::string, std::vector<ObjInfo>>>& groups);

// Reads at most max securities of the group named exactly group, in their stored order.
// Returns the number read (also stored in count); 0 on a database error.
QVDATA_API int Qvdata_getMyStockInfoWithName(const char* user, const std::string& group,
                                             ObjInfo* out, int* count, int max);

// The user's group names in their stored order, joined by "," and NUL-terminated into out
// (capacity bytes). Returns the number of names; 0 when none or on a database error; -1
// when the names do not fit (out is left untouched).
QVDATA_API int Qvdata_getMyStockGroups(const char* user, char* out, int capacity);

// Deletes all groups of the user.
QVDATA_API void Qvdata_clearMyStockInfo(const char* user);

// Replaces the recently viewed list in one transaction; an empty list changes nothing.
QVDATA_API void Qvdata_putRecentBrowseInfo(const std::vector<ObjInfo>& items);

// Reads at most max recently viewed securities in their stored order.
// Returns 1 (count holds the number), 0 on a database error.
QVDATA_API int Qvdata_getRecentBrowse(ObjInfo* out, int* count, int max);

}  // extern "C"
