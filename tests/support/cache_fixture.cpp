/*
 * Builds zero-filled instrument records, keeps copies of callback deliveries for later inspection,
 * and runs SQL text on a database file. Deliveries are written and read under one mutex, so they
 * may arrive on another thread than the test's.
 */
#include "cache_fixture.h"

#include <sqlite3.h>

#include <cstring>

namespace qvtest {

ObjInfo makeObj(const std::string& code, const std::string& name, int type, int subType) {
    ObjInfo o;
    std::memset(&o, 0, sizeof o);
    // Copying one byte less than the field holds keeps the zero from memset as terminator, even
    // for a code that is too long.
    std::strncpy(o.Code, code.c_str(), sizeof o.Code - 1);
    std::strncpy(o.CNName, name.c_str(), sizeof o.CNName - 1);
    // Drops the first two characters: "SH600000" gives "600000".
    if (code.size() > 2) std::strncpy(o.ShowCode, code.c_str() + 2, sizeof o.ShowCode - 1);
    o.Type = type;
    o.SubType = subType;
    o.Decimal = 2;
    o.SecuUnit = 100;
    return o;
}

void RecordingReceiver::recv(int qid, unsigned short kind, int param, const char* data, int bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    Delivery d{qid, kind, param, data == nullptr, {}};
    if (data && bytes > 0) d.bytes.assign(data, data + bytes);
    deliveries_.push_back(std::move(d));
}

std::vector<RecordingReceiver::Delivery> RecordingReceiver::deliveries() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return deliveries_;
}

bool execSql(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it must be closed too.
        sqlite3_close(db);
        return false;
    }
    char* error = nullptr;
    const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK;
    sqlite3_free(error);
    sqlite3_close(db);
    return ok;
}

}  // namespace qvtest
