/*
 * Wraps one SQLite statement from preparation to finalizing and turns error codes into exceptions.
 * A run binds values (parameters count from 1), steps until false, reads columns (counted from 0)
 * after each step that gave a row, and calls reset before binding again. The session must outlive
 * the object.
 */
#include "cache/NativeStatement.h"

namespace qvdata {

using namespace sqlite_api;

NativeStatement::NativeStatement(soci::session& session, const std::string& sql) {
    if (!session.get_backend() || session.get_backend_name() != "sqlite3")
        throw soci::soci_error("the session is not an open SQLite session");
    auto* backend = static_cast<soci::sqlite3_session_backend*>(session.get_backend());
    db_ = backend->conn_;
    // If preparing fails, SQLite leaves stmt_ null, so nothing leaks although a constructor that
    // throws gets no destructor call.
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) fail();
}

NativeStatement::~NativeStatement() { sqlite3_finalize(stmt_); }

void NativeStatement::fail() const { throw soci::soci_error(sqlite3_errmsg(db_)); }

NativeStatement& NativeStatement::bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may go before step.
    if (sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail();
    return *this;
}

NativeStatement& NativeStatement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail();
    return *this;
}

NativeStatement& NativeStatement::bind(int index, double value) {
    if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) fail();
    return *this;
}

NativeStatement& NativeStatement::bindBlob(int index, const void* data, int bytes) {
    if (sqlite3_bind_blob(stmt_, index, data, bytes, SQLITE_TRANSIENT) != SQLITE_OK) fail();
    return *this;
}

bool NativeStatement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail();
}

void NativeStatement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::string NativeStatement::text(int column) const { return std::string(view(column)); }

std::string_view NativeStatement::view(int column) const {
    // The length is asked after the text, since fetching the text may convert the value; a NULL
    // column gives an empty view.
    const auto* p = sqlite3_column_text(stmt_, column);
    return p ? std::string_view(reinterpret_cast<const char*>(p), sqlite3_column_bytes(stmt_, column))
             : std::string_view();
}

std::int64_t NativeStatement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

double NativeStatement::real(int column) const { return sqlite3_column_double(stmt_, column); }

}  // namespace qvdata
