// A statement prepared directly on a session's SQLite connection, for the cache's hot paths
// (storing code tables, looking securities up) where SOCI's per-value conversions cost more
// than the query itself. Errors throw soci::soci_error like the rest of the cache.
#pragma once

#include "cache/noncopyable.h"

#include <soci/soci.h>
// SOCI declares SQLite's interface inside namespace sqlite_api; use it from there.
#include <soci/sqlite3/soci-sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace qvdata {

class NativeStatement : noncopyable {
public:
    NativeStatement(soci::session& session, const std::string& sql);
    ~NativeStatement();

    NativeStatement& bind(int index, const std::string& text);
    NativeStatement& bind(int index, std::int64_t value);
    NativeStatement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    NativeStatement& bind(int index, double value);
    NativeStatement& bindBlob(int index, const void* data, int bytes);

    // Steps once: true when a row is available, false when the statement is done.
    bool step();
    // Makes the statement ready to run again with new values.
    void reset();

    std::string text(int column) const;
    // The column's bytes, valid until the next step or reset.
    std::string_view view(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;

private:
    [[noreturn]] void fail() const;

    sqlite_api::sqlite3* db_ = nullptr;
    sqlite_api::sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace qvdata
