/*
 * Stores each user's securities by group, one row for each security, with GroupIndex holding its
 * place in the list. Writers turn the records into parallel columns in Rows and write these in
 * bulk inside a transaction; readers turn the stored texts back with readStored. getMyStockGroups
 * first moves the rows of an older table across, and it alone does so: groups held only there are
 * not seen by the other methods until it has run.
 */
#include "cache/MyStock.h"

#include "cache/record_fields.h"

namespace qvdata {
namespace {

const char* const kReplace =
    "REPLACE INTO t_MyStock_v2(UserName, GroupName, Code, Name, GroupIndex) values(?,?,?,?,?)";
const char* const kOldTable = "t_MyStock";

// Rows of t_MyStock_v2 gathered for one bulk write.
struct Rows {
    std::vector<std::string> user, group, code, name;
    std::vector<int> index;

    void add(const std::string& u, const std::string& g, const ObjInfo& o, int i) {
        user.push_back(u);
        group.push_back(g);
        code.push_back(storedCode(o));
        name.push_back(storedName(o));
        index.push_back(i);
    }

    void write(soci::session& sql) {
        // SOCI refuses a bulk write with empty vectors, so no rows means no statement.
        if (user.empty()) return;
        sql << kReplace, soci::use(user), soci::use(group), soci::use(code), soci::use(name), soci::use(index);
    }
};

}  // namespace

void MyStock::createTable() {
    // The key lets REPLACE overwrite a security already in the group, while the same code can
    // still stand in other groups and under other users.
    db_.session() << "CREATE TABLE IF NOT EXISTS `t_MyStock_v2` (`UserName` TEXT NOT NULL, `GroupName` TEXT NOT "
                     "NULL, `Code` TEXT NOT NULL, `Name` TEXT NOT NULL, `GroupIndex` INTEGER NOT NULL, PRIMARY "
                     "KEY(`UserName`,`GroupName`,`Code`))";
}

std::vector<TableShape> MyStock::fileTableShapes() const {
    return {{"t_MyStock_v2", {"UserName", "GroupName", "Code", "Name", "GroupIndex"}, true},
            {kOldTable, {"UserName", "GroupName", "Code", "Name"}, false}};
}

bool MyStock::putMyStockInfo(const std::string& user, const std::string& group, const std::vector<ObjInfo>& items) {
    if (items.empty()) return true;
    Rows rows;
    for (std::size_t i = 0; i < items.size(); ++i) rows.add(user, group, items[i], static_cast<int>(i));
    return run(false, [&](soci::session& sql) {
        soci::transaction tr(sql);
        rows.write(sql);
        tr.commit();
        return true;
    });
}

bool MyStock::saveMyStockInfo(const std::string& user, const std::vector<Group>& groups, std::string* error) {
    Rows rows;
    // Positions restart at 0 in each group. A code given twice in a group keeps its last place:
    // for A, B, A the third row replaces the first, leaving B at 1 and A at 2. A group without
    // items leaves no row and so does not exist afterwards.
    for (const auto& [group, items] : groups)
        for (std::size_t i = 0; i < items.size(); ++i) rows.add(user, group, items[i], static_cast<int>(i));
    return run(false, [&](soci::session& sql) {
        soci::transaction tr(sql);
        sql << "DELETE FROM `t_MyStock_v2` WHERE UserName=?", soci::use(user);
        rows.write(sql);
        tr.commit();
        return true;
    }, error);
}

bool MyStock::clearMyStockInfo(const std::string& user) {
    return run(false, [&](soci::session& sql) {
        sql << "DELETE FROM `t_MyStock_v2` WHERE UserName=?", soci::use(user);
        return true;
    });
}

int MyStock::getMyStockInfoWithName(const std::string& user, const std::string& group, ObjInfo* out, int* count,
                                    int max) {
    if (max <= 0) {
        if (count) *count = 0;
        return 0;
    }
    return run(0, [&](soci::session& sql) {
        std::vector<std::string> code(bulkRows(max)), name(bulkRows(max));
        // Calls of putMyStockInfo each count from 0, so equal positions can occur; rowid then puts
        // the row written first ahead.
        sql << "SELECT Code,Name FROM t_MyStock_v2 WHERE UserName=? AND GroupName=? "
               "ORDER BY GroupIndex, rowid LIMIT ?",
            soci::into(code), soci::into(name), soci::use(user), soci::use(group), soci::use(max);
        // SOCI shrinks the vectors to the rows fetched, so their size is the result count.
        const int n = static_cast<int>(code.size());
        for (int i = 0; i < n; ++i) readStored(out[i], code[i], name[i]);
        if (count) *count = n;
        return n;
    });
}

void MyStock::migrateOldTable(soci::session& sql) {
    if (!db_.tableExists(kOldTable)) return;
    {
        // Copying and dropping share one transaction: after a failure the old table is still there
        // and the next call tries again.
        soci::transaction tr(sql);
        soci::rowset<soci::row> old =
            (sql.prepare << std::string("SELECT UserName, GroupName, Code, Name FROM ") + kOldTable);
        Rows rows;
        int index = 0;
        for (const auto& row : old) {
            ObjInfo o{};
            const auto code = row.get_indicator(2) == soci::i_ok ? row.get<std::string>(2) : std::string();
            const auto name = row.get_indicator(3) == soci::i_ok ? row.get<std::string>(3) : std::string();
            rows.user.push_back(row.get_indicator(0) == soci::i_ok ? row.get<std::string>(0) : std::string());
            rows.group.push_back(row.get_indicator(1) == soci::i_ok ? row.get<std::string>(1) : std::string());
            readStored(o, code, name);
            rows.code.push_back(storedCode(o));
            rows.name.push_back(storedName(o));
            // One count runs over all users and groups; a group may get 0, 3 and 7, which is
            // enough as only the order matters.
            rows.index.push_back(index++);
        }
        rows.write(sql);
        sql << std::string("DROP TABLE ") + kOldTable;
        tr.commit();
    }
    if (!db_.tableExists(kOldTable)) QVLOG_INFO("自选股数据迁移成功（v2）");
}

int MyStock::getMyStockGroups(const std::string& user, char* out, int capacity) {
    return run(kGroupsUnreadable, [&](soci::session& sql) {
        migrateOldTable(sql);
        std::vector<std::string> names;
        // A group stands where its earliest remaining row was written, which after saveMyStockInfo
        // is the order of its list.
        soci::rowset<std::string> groups =
            (sql.prepare << "SELECT GroupName FROM t_MyStock_v2 WHERE UserName=? GROUP BY GroupName "
                            "ORDER BY MIN(rowid)",
             soci::use(user));
        for (const auto& g : groups) names.push_back(g);
        if (names.empty()) return 0;
        const auto joined = joinTexts(names, ",");
        // The extra byte is for the closing zero: "A,B" needs 4 bytes, so a capacity of 3 gives -1
        // and leaves out untouched.
        if (capacity <= 0 || joined.size() + 1 > static_cast<std::size_t>(capacity)) {
            QVLOG_ERROR("watch-list group names need " << joined.size() + 1 << " bytes, the buffer holds "
                                                       << capacity);
            return -1;
        }
        std::memcpy(out, joined.c_str(), joined.size() + 1);
        return static_cast<int>(names.size());
    });
}

}  // namespace qvdata
