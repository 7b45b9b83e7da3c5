/*
 * Opens, closes and inspects one SQLite session. The methods take no lock themselves, so callers
 * hold mutex() around them.
 */
#include "cache/Database.h"

#include <soci/sqlite3/soci-sqlite3.h>

namespace qvdata {

void Database::open(const std::string& path) {
    close();
    // Quoted, so that a path with spaces stays one value of the connection text.
    std::string quoted = "db=\"";
    for (char c : path) {
        // A quote inside the value is doubled: a"b is passed as "a""b".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += "\"";
    session_.open(soci::sqlite3, quoted);
    // Set only after a successful open, so close() skips a session whose open threw.
    open_ = true;
}

void Database::close() {
    if (open_) session_.close();
    open_ = false;
}

bool Database::tableExists(const std::string& name) {
    int count = 0;
    session_ << "SELECT count(*) from sqlite_master where type='table' and name=?", soci::into(count),
        soci::use(name);
    return count != 0;
}

std::vector<std::string> Database::tableColumns(const std::string& name) {
    std::vector<std::string> columns;
    soci::rowset<std::string> rows = (session_.prepare << "SELECT name FROM pragma_table_info(?) ORDER BY cid", soci::use(name));
    for (const auto& column : rows) columns.push_back(column);
    return columns;
}

}  // namespace qvdata
