// The users' watch-list groups in the file database (table t_MyStock_v2; an older
// t_MyStock is migrated once and dropped).
#pragma once

#include "cache/TableOper.h"
#include "QvData2/records.h"

#include <string>
#include <utility>
#include <vector>

namespace qvdata {

class MyStock : public TableOper {
public:
    using Group = std::pair<std::string, std::vector<ObjInfo>>;

    using TableOper::TableOper;

    void createTable() override;
    std::vector<TableShape> fileTableShapes() const override;

    // Adds the securities of one group in list order (rows of the group with the same code
    // are replaced). One transaction.
    bool putMyStockInfo(const std::string& user, const std::string& group, const std::vector<ObjInfo>& items);
    // Replaces all of the user's groups by these, in order, in one transaction; on failure
    // error (when given) takes the database's reason.
    bool saveMyStockInfo(const std::string& user, const std::vector<Group>& groups, std::string* error = nullptr);
    bool clearMyStockInfo(const std::string& user);

    // At most max securities of the group named exactly group, in stored order.
    // Returns the number copied (also into count); 0 on a database error (count untouched).
    int getMyStockInfoWithName(const std::string& user, const std::string& group, ObjInfo* out, int* count,
                               int max);
    // The user's group names in stored order, joined by "," and NUL-terminated into out.
    // Returns their number; 0 when none; -1 when they do not fit; kGroupsUnreadable on a
    // database error (so that a caller never takes a failed read for a user without groups).
    static constexpr int kGroupsUnreadable = -2;
    int getMyStockGroups(const std::string& user, char* out, int capacity);

private:
    void migrateOldTable(soci::session& sql);
};

}  // namespace qvdata
