// K-line tables that earlier runs may have left in the file database; only cleaned.
#pragma once

#include "cache/TableOper.h"

#include <string>
#include <vector>

namespace qvdata {

class KlineOper : public TableOper {
public:
    using TableOper::TableOper;

    void createTable() override {}

    // The 81 possible table names: KLINE_<market>_<period>_<split> for SH, SZ, B$,
    // periods 0..8 and splits 0..2, in that order.
    static std::vector<std::string> tableNames();

    // Deletes the rows of the codes (all rows for an empty list) from every K-line table
    // present; a failure on one table is logged and the next is tried. True when every table
    // present was cleaned (also when none is); false when the database is closed or a table
    // failed.
    bool cleanKCache(const std::vector<std::string>& codes);
};

}  // namespace qvdata
