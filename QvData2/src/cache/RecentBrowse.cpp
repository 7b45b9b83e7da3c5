/*
 * Keeps two kinds of recently viewed lists, one without an owner and one for each user. A write
 * replaces the whole list by deleting and inserting in one transaction, so a failure leaves the
 * former list. The table without an owner has no position column and relies on rowid for its
 * order, while the user table numbers its rows.
 */
#include "cache/RecentBrowse.h"

#include "cache/record_fields.h"

namespace qvdata {

void RecentBrowse::createTable() {
    db_.session() << "CREATE TABLE IF NOT EXISTS `t_RecentBrowse` (`Code` TEXT NOT NULL, `Name` TEXT NOT NULL, "
                     "PRIMARY KEY(`Code`))";
    db_.session() << "CREATE TABLE IF NOT EXISTS `t_RecentBrowse_v2` (`UserName` TEXT NOT NULL, `Code` TEXT NOT "
                     "NULL, `Name` TEXT NOT NULL, `Position` INTEGER NOT NULL, PRIMARY KEY(`UserName`,`Code`))";
}

bool RecentBrowse::putRecentBrowseInfo(const std::vector<ObjInfo>& items) {
    if (items.empty()) return true;
    std::vector<std::string> code, name;
    for (const auto& o : items) {
        code.push_back(storedCode(o));
        name.push_back(storedName(o));
    }
    return run(false, [&](soci::session& sql) {
        soci::transaction tr(sql);
        sql << "DELETE FROM t_RecentBrowse";
        sql << "REPLACE INTO t_RecentBrowse(Code, Name) values(?,?)", soci::use(code), soci::use(name);
        tr.commit();
        return true;
    });
}

int RecentBrowse::getRecentBrowse(ObjInfo* out, int* count, int max) {
    // Asking for nothing is a success with count 0 and does not touch the database.
    if (max <= 0) {
        if (count) *count = 0;
        return 1;
    }
    return run(0, [&](soci::session& sql) {
        std::vector<std::string> code(bulkRows(max)), name(bulkRows(max));
        sql << "SELECT Code, Name FROM t_RecentBrowse ORDER BY rowid LIMIT ?", soci::into(code), soci::into(name),
            soci::use(max);
        // SOCI has cut the vectors to the rows fetched; on a failed query this is not reached and
        // count keeps its value.
        const int n = static_cast<int>(code.size());
        for (int i = 0; i < n; ++i) readStored(out[i], code[i], name[i]);
        if (count) *count = n;
        return 1;
    });
}

bool RecentBrowse::putUserRecentBrowse(const std::string& user, const std::vector<ObjInfo>& items) {
    if (items.empty()) return true;
    // Bulk binding needs columns of equal length, so the user name is repeated for each item.
    std::vector<std::string> users(items.size(), user), code, name;
    std::vector<int> position;
    for (const auto& o : items) {
        code.push_back(storedCode(o));
        name.push_back(storedName(o));
        // The size before the push is the position, so items get 0, 1, 2; of a code given twice
        // only the later row stays.
        position.push_back(static_cast<int>(position.size()));
    }
    return run(false, [&](soci::session& sql) {
        soci::transaction tr(sql);
        // Without this, securities of the user that are missing from the new list would stay.
        sql << "DELETE FROM t_RecentBrowse_v2 WHERE UserName=?", soci::use(user);
        sql << "REPLACE INTO t_RecentBrowse_v2(UserName, Code, Name, Position) values(?,?,?,?)", soci::use(users),
            soci::use(code), soci::use(name), soci::use(position);
        tr.commit();
        return true;
    });
}

int RecentBrowse::getUserRecentBrowse(const std::string& user, ObjInfo* out, int* count, int max) {
    if (max <= 0) {
        if (count) *count = 0;
        return 1;
    }
    return run(0, [&](soci::session& sql) {
        std::vector<std::string> code(bulkRows(max)), name(bulkRows(max));
        sql << "SELECT Code, Name FROM t_RecentBrowse_v2 WHERE UserName=? ORDER BY Position, rowid LIMIT ?",
            soci::into(code), soci::into(name), soci::use(user), soci::use(max);
        const int n = static_cast<int>(code.size());
        for (int i = 0; i < n; ++i) readStored(out[i], code[i], name[i]);
        if (count) *count = n;
        return 1;
    });
}

}  // namespace qvdata
