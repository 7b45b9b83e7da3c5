#include "cache/Database.h"

#include <soci/sqlite3/soci-sqlite3.h>

namespace qvdata {

void Database::open(const std::string& path) {
    close();
    // Quoted, so that a path with spaces stays one value of the connection text.
    std::string quoted = "db=\"";
    for (char c : path) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += "\"";
    session_.open(soci::sqlite3, quoted);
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

}  // namespace qvdata
