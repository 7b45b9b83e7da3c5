// The exported functions: argument checks, then the cache (synchronously) or the request
// layer. No exception leaves an export.
#include "QvData2/Qvdata.h"

#include "DataCache.h"
#include "module_log.h"
#include "module_state.h"
#include "text_util.h"

#include <cstring>
#include <filesystem>

namespace {

using qvdata::DataCache;

template <typename Result, typename Body>
Result guarded(Result failure, Body&& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        QVLOG_ERROR(e.what());
    } catch (...) {
        QVLOG_ERROR("unknown exception");
    }
    return failure;
}

template <typename Body>
void guardedVoid(Body&& body) {
    guarded(0, [&] {
        body();
        return 0;
    });
}

// Path prefix of the blocks of a block type.
std::string blockTypePrefix(short blockType) {
    switch (blockType) {
        case 1: return qvdata::customBlockPrefix(qvdata::kCustomIndustryBlocks);
        case 2: return qvdata::customBlockPrefix(qvdata::kCustomConceptBlocks);
        case 3: return qvdata::kRegionBlocks;
        default: return {};
    }
}

}  // namespace

extern "C" {

void Qvdata_init(int pushHostFlag) {
    guardedVoid([&] {
        qvdata::ModuleState::instance().setPushHostFlag(pushHostFlag);
        std::error_code ec;
        const auto folder = std::filesystem::current_path(ec) / "log";
        qvdata::setUpModuleLogger(folder.string());
        DataCache::instance().open(std::string());
    });
}

void Qvdata_fini() {
    guardedVoid([] { DataCache::instance().close(); });
}

int Qvdata_updateFunctionKeyInfo(const std::vector<std::string>& codes, const std::vector<std::string>& names,
                                 int category) {
    return guarded(0, [&] { return DataCache::instance().spiritTab().updateFunctionKeyInfo(codes, names, category) ? 1 : 0; });
}

int Qvdata_updateFormulaInfo(const std::vector<std::string>& codes, const std::vector<std::string>& names,
                             int category) {
    return guarded(0, [&] { return DataCache::instance().spiritTab().updateFormulaInfo(codes, names, category) ? 1 : 0; });
}

int Qvdata_SpiritChange(const std::string& text, int limit, std::weak_ptr<Quote_recv_callback> cb, int categoryMask) {
    if (text.empty()) return 0;
    return guarded(-1, [&] { return DataCache::instance().search(text, limit < 0 ? 0 : limit, categoryMask, cb); });
}

int Qvdata_getIndexOfMarket(const std::string& market, std::weak_ptr<Quote_recv_callback> cb) {
    const std::string text = market == "SH" ? "SH00" : market == "SZ" ? "SZ39" : "";
    return Qvdata_SpiritChange(text, 1000, std::move(cb), 32);
}

int Qvdata_GetGoodsinfo(ObjInfo* out, const std::string& code, int step) {
    if (!out || code.empty()) return 0;
    return guarded(-1, [&] { return DataCache::instance().spiritTab().getGoodsInfo(out, code, step); });
}

int Qvdata_GetTradeTimes(TradeTimeInfo* out, const std::string& code) {
    if (!out || code.empty()) return 0;
    return guarded(-1, [&] { return DataCache::instance().spiritTab().getTradeTimes(out, code); });
}

void Qvdata_getIndexStockWithCode(const std::string& code, char* out) {
    if (code.empty() || !out) return;
    std::string index;
    if (code.compare(0, 2, "SH") == 0) {
        index = "SH000001";
    } else {
        const std::string rest = code.size() > 2 ? code.substr(2) : std::string();
        index = rest.compare(0, 2, "30") == 0 ? "SZ399006" : rest.compare(0, 3, "002") == 0 ? "SZ399005" : "SZ399001";
    }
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

int Qvdata_getRelationBlockWithObj(const std::string& code, std::weak_ptr<Quote_recv_callback> cb) {
    return guarded(0, [&] { return DataCache::instance().getRelationBlocks(code, cb); });
}

bool Qvdata_getBlockPathByObj(const std::string& code, char* out, unsigned size) {
    if (!out) return false;
    return guarded(false, [&] {
        const auto path = DataCache::instance().getBlockPathByCode(code);
        if (size < path.size() + 1) return false;
        std::memset(out, 0, size);
        std::memcpy(out, path.data(), path.size());
        return true;
    });
}

void Qvdata_cleanKCache(const std::vector<std::string>& codes) {
    guardedVoid([&] { DataCache::instance().klineOper().cleanKCache(codes); });
}

void Qvdata_putMyStockInfo(const char* user, const std::string& group, const std::vector<ObjInfo>& items) {
    if (group.empty()) return;
    guardedVoid([&] { DataCache::instance().myStock().putMyStockInfo(qvdata::textOrEmpty(user), group, items); });
}

bool Qvdata_saveMyStockInfo(const char* user,
                            const std::vector<std::pair<std::string, std::vector<ObjInfo>>>& groups) {
    return guarded(false, [&] { return DataCache::instance().myStock().saveMyStockInfo(qvdata::textOrEmpty(user), groups); });
}

int Qvdata_getMyStockInfoWithName(const char* user, const std::string& group, ObjInfo* out, int* count, int max) {
    if (group.empty() || !out) return 0;
    return guarded(0, [&] {
        return DataCache::instance().myStock().getMyStockInfoWithName(qvdata::textOrEmpty(user), group, out, count, max);
    });
}

int Qvdata_getMyStockGroups(const char* user, char* out, int capacity) {
    if (!out) return 0;
    return guarded(0, [&] { return DataCache::instance().myStock().getMyStockGroups(qvdata::textOrEmpty(user), out, capacity); });
}

void Qvdata_clearMyStockInfo(const char* user) {
    guardedVoid([&] { DataCache::instance().myStock().clearMyStockInfo(qvdata::textOrEmpty(user)); });
}

void Qvdata_putRecentBrowseInfo(const std::vector<ObjInfo>& items) {
    if (items.empty()) return;
    guardedVoid([&] { DataCache::instance().recentBrowse().putRecentBrowseInfo(items); });
}

int Qvdata_getRecentBrowse(ObjInfo* out, int* count, int max) {
    if (!out) return 0;
    return guarded(0, [&] { return DataCache::instance().recentBrowse().getRecentBrowse(out, count, max); });
}

}  // extern "C"
