// Base of the cache's table objects: each owns its tables and SQL texts and runs every
// operation under its database's lock, turning database errors into failure values.
#pragma once

#include "cache/Database.h"
#include "cache/noncopyable.h"
#include "module_log.h"

#include <soci/soci.h>

#include <mutex>
#include <string>
#include <vector>

namespace qvdata {

// A table a table object relies on in the file database, and its columns.
struct TableShape {
    std::string name;
    std::vector<std::string> columns;
    // Exactly these columns (a table the module writes), or at least these (an older
    // table it only reads).
    bool exact = true;
};

// Size of the vectors a bulk read fetches into for at most n rows. SOCI's sqlite3 backend
// fetches no row into vectors of one element, so they hold at least two; the statement's
// LIMIT keeps the real bound.
inline std::size_t bulkRows(int n) { return n < 2 ? 2 : static_cast<std::size_t>(n); }

class TableOper : noncopyable {
public:
    explicit TableOper(Database& db) : db_(db) {}
    virtual ~TableOper() = default;

    // Creates the table object's fixed tables; runs under the lock while the cache opens.
    virtual void createTable() = 0;

    // The file tables the object relies on: a file that holds one of them with other
    // columns was written by something else, and the object could not keep its rows there.
    virtual std::vector<TableShape> fileTableShapes() const { return {}; }

    // Drops statements prepared on the session; runs under the lock before it closes.
    virtual void releaseStatements() {}

protected:
    // Runs body(session) under the database lock. A closed database or a database error is
    // logged and gives failure, its text put in error when given.
    template <typename Result, typename Body>
    Result run(Result failure, Body&& body, std::string* error = nullptr) {
        std::lock_guard<std::mutex> lock(db_.mutex());
        const auto fail = [&](const std::string& why) {
            QVLOG_ERROR(why);
            if (error != nullptr) *error = why;
            return failure;
        };
        if (!db_.isOpen()) return fail("cache database is not open");
        try {
            return body(db_.session());
        } catch (const soci::soci_error& e) {
            return fail(e.what());
        }
    }

    Database& db_;
};

}  // namespace qvdata
