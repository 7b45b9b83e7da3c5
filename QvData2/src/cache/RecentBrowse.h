// The recently viewed securities in the file database: each user's list (table
// t_RecentBrowse_v2, in stored order), and the older list of the installation as a whole
// (table t_RecentBrowse), which belongs to no user.
#pragma once

#include "cache/TableOper.h"
#include "QvData2/records.h"

#include <vector>

namespace qvdata {

class RecentBrowse : public TableOper {
public:
    using TableOper::TableOper;

    void createTable() override;
    std::vector<TableShape> fileTableShapes() const override {
        return {{"t_RecentBrowse", {"Code", "Name"}, true},
                {"t_RecentBrowse_v2", {"UserName", "Code", "Name", "Position"}, true}};
    }

    // Replaces the stored list, in one transaction; an empty list changes nothing.
    bool putRecentBrowseInfo(const std::vector<ObjInfo>& items);
    // At most max entries in stored order; returns 1 (count holds the number), 0 on an error.
    int getRecentBrowse(ObjInfo* out, int* count, int max);

    // The same for the list of one user (an empty name is a user too); other users' lists stay.
    bool putUserRecentBrowse(const std::string& user, const std::vector<ObjInfo>& items);
    int getUserRecentBrowse(const std::string& user, ObjInfo* out, int* count, int max);
};

}  // namespace qvdata
