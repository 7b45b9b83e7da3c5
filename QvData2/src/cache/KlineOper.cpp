/*
 * Empties K-line tables found in the database: it goes through all names the naming scheme can
 * produce and deletes, in one transaction for each table, from those that exist.
 */
#include "cache/KlineOper.h"

namespace qvdata {

std::vector<std::string> KlineOper::tableNames() {
    std::vector<std::string> names;
    for (const char* market : {"SH", "SZ", "B$"})
        for (int period = 0; period <= 8; ++period)
            for (int split = 0; split <= 2; ++split)
                names.push_back(std::string("KLINE_") + market + "_" + std::to_string(period) + "_" +
                                std::to_string(split));
    return names;
}

bool KlineOper::cleanKCache(const std::vector<std::string>& codes) {
    bool cleaned = true;
    for (const auto& name : tableNames()) {
        // run stands left of && so that it is called even after an earlier failure; with the
        // operands swapped, the first failed table would keep all later ones from being cleaned.
        cleaned = run(false, [&](soci::session& sql) {
            if (!db_.tableExists(name)) return true;
            // The name is one of ours; the codes are bound values.
            const std::string table = "\"" + name + "\"";
            soci::transaction tr(sql);
            if (codes.empty())
                sql << "DELETE FROM " + table;
            else
                sql << "DELETE FROM " + table + " WHERE Obj = ?", soci::use(codes);
            tr.commit();
            return true;
        }) && cleaned;
    }
    return cleaned;
}

}  // namespace qvdata
