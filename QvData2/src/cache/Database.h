// One SQLite database of the cache: its SOCI session and the lock that serialises every use
// of that session, shared by the table objects that live on it.
#pragma once

#include "cache/noncopyable.h"

#include <soci/soci.h>

#include <mutex>
#include <string>
#include <vector>

namespace qvdata {

class Database : noncopyable {
public:
    // Opens the database at path (":memory:" for an in-memory one). Throws soci::soci_error.
    void open(const std::string& path);
    void close();
    bool isOpen() const { return open_; }

    soci::session& session() { return session_; }
    std::mutex& mutex() { return mutex_; }

    // Whether a table of that name exists (the session must be open).
    bool tableExists(const std::string& name);
    // The table's column names in their order; none when it does not exist.
    std::vector<std::string> tableColumns(const std::string& name);

private:
    soci::session session_;
    std::mutex mutex_;
    bool open_ = false;
};

}  // namespace qvdata
