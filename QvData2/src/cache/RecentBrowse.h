// The recently viewed securities in the file database (table t_RecentBrowse).
#pragma once

#include "cache/TableOper.h"
#include "QvData2/records.h"

#include <vector>

namespace qvdata {

class RecentBrowse : public TableOper {
public:
    using TableOper::TableOper;

    void createTable() override;
    std::vector<TableShape> fileTableShapes() const override { return {{"t_RecentBrowse", {"Code", "Name"}, true}}; }

    // Replaces the stored list, in one transaction; an empty list changes nothing.
    bool putRecentBrowseInfo(const std::vector<ObjInfo>& items);
    // At most max entries in stored order; returns 1 (count holds the number), 0 on an error.
    int getRecentBrowse(ObjInfo* out, int* count, int max);
};

}  // namespace qvdata
