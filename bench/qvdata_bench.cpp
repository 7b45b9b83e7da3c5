// The local cache against bare SQLite doing the same work in the same run:
// storing a 20,000-row code table, searching it, and looking a security up by code.
#include "cache/DataCache.h"
#include "cache/HZ2PY.h"
#include "text_util.h"

#include "bench_main.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>

namespace {

using qvdata::DataCache;

// Split evenly between the two markets, 10,000 each; lookupCode relies on that half.
constexpr int kSecurities = 20000;

// A deterministic code table: A shares of both markets with four-character Chinese names.
struct CodeTable {
    // The two lists run in parallel: times[i] holds the trading hours of objs[i], and
    // BareStore::store reads them by one shared index.
    std::vector<ObjInfo> objs;
    std::vector<TradeTimeInfo> times;

    CodeTable() {
        static const char* const kSyllables[] = {"中", "国", "银", "行", "华", "兴", "科", "技", "东", "方",
                                                 "电", "气", "平", "安", "长", "城", "海", "通", "证", "券",
                                                 "新", "能", "源", "医", "药", "金", "融", "地", "产", "信"};
        // A fixed seed gives the same names on each run with the same standard library, so results
        // can be compared between runs.
        std::mt19937 rng(20261213);
        // Both ends are included, so the range has to match the 30 syllables above; adding or
        // removing a syllable means changing the 29.
        std::uniform_int_distribution<int> pick(0, 29);
        for (int i = 0; i < kSecurities; ++i) {
            ObjInfo o;
            // Fields not set below are stored as zeros. ShowCode stays empty too, which is why the
            // bare store cuts the shown code out of Code.
            std::memset(&o, 0, sizeof o);
            const bool sh = i % 2 == 0;
            // Even positions go to SH from 600000 up, odd ones to SZ from 000000 up: 0 gives
            // SH600000, 1 gives SZ000000 and 5 gives SZ000002. Halving i keeps the numbers of each
            // market consecutive, and no code occurs twice.
            std::snprintf(o.Code, sizeof o.Code, "%s%06d", sh ? "SH" : "SZ", (sh ? 600000 : 0) + i / 2);
            std::string name;
            for (int k = 0; k < 4; ++k) name += kSyllables[pick(rng)];
            qvdata::copyText(o.CNName, name);
            o.Type = 1;
            o.SubType = 'A';
            o.SecuUnit = 100;
            o.Decimal = 2;
            o.ZuoShou = 10.0 + i % 100;
            objs.push_back(o);
            TradeTimeInfo t;
            std::memset(&t, 0, sizeof t);
            t.TradeTimeNum = 2;
            // Hours are written as hour times 100 plus minutes, a morning and an afternoon
            // session; TradeTimeNum says how many entries are filled.
            t.TradeTimes[0] = {930, 1130};
            t.TradeTimes[1] = {1300, 1500};
            times.push_back(t);
        }
    }
};

const CodeTable& codeTable() {
    static const CodeTable table;
    return table;
}

// Besides SQLITE_OK, the two results of a successful step pass: a row and the end. Other codes
// become an exception with the connection's own message, so a failing statement cannot pass for a
// fast one.
void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

// The same tables, filled with bare SQLite: one prepared statement per table, one transaction.
class BareStore {
public:
    // Each in-memory connection has a database of its own, so a new BareStore starts with empty
    // tables.
    BareStore() {
        check(sqlite3_open(":memory:", &db_), db_);
        // The key is the pair of code and text, so a security has one row per distinct text; a
        // reading that occurs twice replaces its earlier row.
        exec("CREATE TABLE `SpiritTab` ( `Code` TEXT NOT NULL, `Content` TEXT NOT NULL, `ShowCode` TEXT NOT NULL, "
             "`CNName` TEXT NOT NULL, `Seq` INTEGER NOT NULL, `Type` INTEGER, `SubType` INTEGER, "
             "PRIMARY KEY(`Code`,`Content`))");
        exec("CREATE TABLE `ObjList` ( `Code` TEXT NOT NULL UNIQUE, `ShowCode` TEXT NOT NULL, `CNName` TEXT NOT NULL, "
             "`Type` INTEGER, `SubType` INTEGER, `SecuUnit` INTEGER, `Decimal` INTEGER, `LiuTongGuBen` REAL,"
             "`ZongGuBen` REAL,`ZuoShou` REAL,`ZhangTing` REAL,`DieTing` REAL,`TradeTimeNum` INTEGER,"
             "`TradeTimes` BLOB, `ZuoChiCang` INTEGER,`ZuoJieSuan` INTEGER ,`GupiaoShuxing` INTEGER, "
             "PRIMARY KEY(`Code`) )");
    }
    // SQLite refuses to close a connection that still has statements, so whoever prepares one on
    // db() has to finalize it before the store is destroyed.
    ~BareStore() { sqlite3_close(db_); }

    void exec(const char* sql) { check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), db_); }
    sqlite3* db() const { return db_; }

    // Search rows as the cache makes them: code, name and every initials reading.
    struct SpiritRow {
        // Content is the text searched; the other three identify and describe the security it
        // leads to.
        std::string code, content, showCode, name;
    };

    // Gives each security a row for its code, one for its name and one per initials reading. The
    // rows of one security are adjacent and the securities keep the table's order;
    // BM_Search_TightScan depends on both.
    static std::vector<SpiritRow> spiritRows(const CodeTable& table) {
        std::vector<SpiritRow> rows;
        for (const auto& o : table.objs) {
            const std::string code = o.Code, name = o.CNName, show = code.substr(2);
            rows.push_back({code, code, show, name});
            rows.push_back({code, name, show, name});
            std::u16string wide;
            qvdata::utf8ToUtf16(name, wide);
            int length = 0, count = 0;
            // The call fills in the length of a reading and how many there are. The buffer holds
            // them one after another with one character between, so with a length of 4 the second
            // starts at offset 5. Without readings only the code and name rows remain.
            const auto initials = qvdata::HZ2PY::instance().getInitials(wide.c_str(), length, count);
            for (int k = 0; k < count; ++k)
                rows.push_back({code, std::string(initials.get() + k * (length + 1), length), show, name});
        }
        return rows;
    }

    // Writes both tables in one transaction, so that SQLite commits once and not after each of the
    // many inserts. Each statement is prepared once and then bound, stepped and reset for each
    // row.
    void store(const CodeTable& table, const std::vector<SpiritRow>& spirit) {
        exec("BEGIN");
        sqlite3_stmt* obj = nullptr;
        sqlite3_stmt* row = nullptr;
        check(sqlite3_prepare_v2(db_,
                                 "REPLACE INTO ObjList(Code, ShowCode, CNName, Type, SubType, SecuUnit, Decimal, "
                                 "LiuTongGuBen, ZongGuBen, ZuoShou, ZhangTing, DieTing, TradeTimeNum, TradeTimes, "
                                 "ZuoChiCang, ZuoJieSuan, GupiaoShuxing) "
                                 "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                                 -1, &obj, nullptr),
              db_);
        check(sqlite3_prepare_v2(db_,
                                 "REPLACE INTO SpiritTab(Code, Content, ShowCode, CNName, Seq, Type, SubType) "
                                 "values(?,?,?,?,?,?,?)",
                                 -1, &row, nullptr),
              db_);
        for (std::size_t i = 0; i < table.objs.size(); ++i) {
            const auto& o = table.objs[i];
            const auto& t = table.times[i];
            const std::string code = o.Code;
            // SQLITE_TRANSIENT has SQLite take its own copy, so the binding does not depend on how
            // long the local string lives.
            sqlite3_bind_text(obj, 1, code.c_str(), -1, SQLITE_TRANSIENT);
            // Skips the market's two letters: SH600000 is shown as 600000.
            sqlite3_bind_text(obj, 2, code.c_str() + 2, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(obj, 3, o.CNName, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(obj, 4, o.Type);
            sqlite3_bind_int(obj, 5, o.SubType);
            sqlite3_bind_int(obj, 6, o.SecuUnit);
            sqlite3_bind_int(obj, 7, o.Decimal);
            sqlite3_bind_double(obj, 8, o.LiuTongGuBen);
            sqlite3_bind_double(obj, 9, o.ZongGuBen);
            sqlite3_bind_double(obj, 10, o.ZuoShou);
            sqlite3_bind_double(obj, 11, o.ZhangTing);
            sqlite3_bind_double(obj, 12, o.DieTing);
            sqlite3_bind_int(obj, 13, t.TradeTimeNum);
            // Eight bytes per session, so the two sessions of this table make a blob of 16 bytes;
            // unused entries are not stored.
            sqlite3_bind_blob(obj, 14, t.TradeTimes, t.TradeTimeNum * 8, SQLITE_TRANSIENT);
            sqlite3_bind_int(obj, 15, o.ZuoChiCang);
            sqlite3_bind_int(obj, 16, o.ZuoJieSuan);
            sqlite3_bind_int(obj, 17, o.GupiaoShuxing);
            check(sqlite3_step(obj), db_);
            // A statement that has been stepped takes new bindings only after a reset. The old
            // bindings survive it, which does no harm here because each parameter is bound again
            // for the next row.
            sqlite3_reset(obj);
        }
        for (const auto& r : spirit) {
            sqlite3_bind_text(row, 1, r.code.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(row, 2, r.content.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(row, 3, r.showCode.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(row, 4, r.name.c_str(), -1, SQLITE_TRANSIENT);
            // Sequence, type and sub-type are constants because the generated securities are all
            // of type 1 and sub-type 'A'. A more varied code table would need them in SpiritRow.
            sqlite3_bind_int(row, 5, 1);
            sqlite3_bind_int(row, 6, 1);
            sqlite3_bind_int(row, 7, 'A');
            check(sqlite3_step(row), db_);
            sqlite3_reset(row);
        }
        // Finalized here so that the destructor can close the connection.
        sqlite3_finalize(obj);
        sqlite3_finalize(row);
        exec("COMMIT");
    }

private:
    sqlite3* db_ = nullptr;
};

// ---- store ----------------------------------------------------------------------------

void BM_StoreCodeTable_Cache(benchmark::State& state) {
    const auto& table = codeTable();
    DataCache cache;
    const auto dir = std::filesystem::temp_directory_path() / "qv-bench-store";
    std::filesystem::create_directories(dir);
    for (auto _ : state) {
        state.PauseTiming();
        // Opening is kept out of the time, which leaves putCodeTable as the work measured.
        cache.open(dir.string());
        state.ResumeTiming();
        cache.putCodeTable(table.objs, table.times);
    }
    // The cache lets go of its files before their directory is removed.
    cache.close();
    std::filesystem::remove_all(dir);
    // Counts securities, not calls, so the report gives securities stored per second for this and
    // for the bare version.
    state.SetItemsProcessed(state.iterations() * kSecurities);
}
BENCHMARK(BM_StoreCodeTable_Cache)->Unit(benchmark::kMillisecond);

// The reference builds the same search rows (initials included) inside the timed region.
void BM_StoreCodeTable_BareSqlite(benchmark::State& state) {
    const auto& table = codeTable();
    for (auto _ : state) {
        state.PauseTiming();
        // A new store per iteration means each round inserts into empty tables and replaces
        // nothing from the round before; creating the tables is not timed.
        auto store = std::make_unique<BareStore>();
        state.ResumeTiming();
        store->store(table, BareStore::spiritRows(table));
        state.PauseTiming();
        // Destroyed by hand while the clock is paused. Left to the end of the loop body, closing
        // the database would fall after ResumeTiming and be counted.
        store.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSecurities);
}
BENCHMARK(BM_StoreCodeTable_BareSqlite)->Unit(benchmark::kMillisecond);

// ---- search and look-up ---------------------------------------------------------------

// Code, shown code, name, type and sub-type from the first five columns of a row.
void readHead(sqlite3_stmt* stmt, ObjInfo& r) {
    // The zeros also end the texts: strncpy writes no terminator when it stops at its limit of 15
    // or 31 bytes. The texts must not be NULL, which the tables' NOT NULL columns ensure, and they
    // are copied because SQLite's pointers hold only until the next step or reset.
    std::memset(&r, 0, sizeof r);
    std::strncpy(r.Code, reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), 15);
    std::strncpy(r.ShowCode, reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)), 15);
    std::strncpy(r.CNName, reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)), 31);
    r.Type = sqlite3_column_int(stmt, 3);
    r.SubType = sqlite3_column_int(stmt, 4);
}

// Discards the reply, so that the search is timed without a receiver's own work; touching the byte
// count keeps the call from being optimized away.
class NullReceiver : public Quote_recv_callback {
public:
    void recv(int, unsigned short, int, const char*, int bytes) override { benchmark::DoNotOptimize(bytes); }
};

struct Filled {
    // The directory is initialized first because it is declared first, and it has to exist before
    // the cache opens in it. Cache and bare store are then filled from the same table, so both
    // sides search the same securities.
    Filled() : dir(std::filesystem::temp_directory_path() / "qv-bench-search") {
        std::filesystem::create_directories(dir);
        cache.open(dir.string());
        cache.putCodeTable(codeTable().objs, codeTable().times);
        bare.store(codeTable(), BareStore::spiritRows(codeTable()));
    }
    std::filesystem::path dir;
    DataCache cache;
    BareStore bare;
};

// Filled on first use, ahead of the timed loop of the benchmark that asks for it, and then shared
// by the searches and look-ups, which only read it.
Filled& filled() {
    static Filled f;
    return f;
}

// Picked by the benchmark's argument: 0 is a piece of a code, 1 the initials of a name. "600"
// alone matches the thousand codes from SH600000 to SH600999, far more than the 100 results asked
// for.
const char* const kSearchTexts[] = {"600", "zgyh"};

void BM_Search_Cache(benchmark::State& state) {
    auto& f = filled();
    auto receiver = std::make_shared<NullReceiver>();
    const std::string text = kSearchTexts[state.range(0)];
    for (auto _ : state) benchmark::DoNotOptimize(f.cache.search(text, 100, 0x3f, receiver));
}
BENCHMARK(BM_Search_Cache)->Arg(0)->Arg(1)->ArgName("code0_initials1")->Unit(benchmark::kMicrosecond);

void BM_Search_BareSqlite(benchmark::State& state) {
    auto& f = filled();
    // The leading % finds the text anywhere in Content, and it also means no index can narrow the
    // search: SQLite has to look at each row.
    const std::string pattern = std::string("%") + kSearchTexts[state.range(0)] + "%";
    sqlite3_stmt* stmt = nullptr;
    // DISTINCT merges a security found through several of its texts, as Content is not among the
    // selected columns. Seq is 1 throughout this table, so the case yields 3 for each row and the
    // order comes down to code length, then code.
    check(sqlite3_prepare_v2(f.bare.db(),
                             "SELECT DISTINCT Code, ShowCode, CNName, Type, SubType, Seq FROM SpiritTab "
                             "WHERE `Content` LIKE ?  ORDER BY LENGTH(ShowCode), case  when Seq in ( 9900 ) then 2 "
                             " when Seq in ( 1,2,3 ) then 3  end ,Code ASC LIMIT ? OFFSET 0",
                             -1, &stmt, nullptr),
          f.bare.db());
    // As long as the LIMIT bound below, so n cannot run past the end; raising one means raising
    // the other.
    std::vector<ObjInfo> records(100);
    for (auto _ : state) {
        // SQLITE_STATIC saves a copy and is allowed because the pattern outlives the loop.
        sqlite3_bind_text(stmt, 1, pattern.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int(stmt, 2, 100);
        int n = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            readHead(stmt, records[n++]);
        }
        sqlite3_reset(stmt);
        benchmark::DoNotOptimize(n);
    }
    sqlite3_finalize(stmt);
}
BENCHMARK(BM_Search_BareSqlite)->Arg(0)->Arg(1)->ArgName("code0_initials1")->Unit(benchmark::kMicrosecond);

// The tight scan: the same search rows as plain arrays (each text with its ASCII letters folded
// to lower case, the security it belongs to), one pass over them collecting the securities whose
// text holds the typed text, then the first 100 by shown code length and code. All securities
// here have the same category, so the rank adds nothing to the order.
void BM_Search_TightScan(benchmark::State& state) {
    const auto rows = BareStore::spiritRows(codeTable());
    std::vector<std::string> texts;
    std::vector<int> owner;
    std::vector<std::pair<std::size_t, std::string>> keys;  // by security: shown code length, code
    for (const auto& r : rows) {
        // Turns "SH600000" into "sh600000"; the bytes of Chinese characters lie outside A to Z and
        // stay as they are. The typed texts are already lower case, so a plain find ignores case
        // as LIKE does.
        std::string t = r.content;
        for (char& c : t)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        texts.push_back(std::move(t));
        // A change of code starts a new security, which works because spiritRows keeps a
        // security's rows together. Its number here therefore equals its index in
        // codeTable().objs, and the results are read from there by that number.
        if (keys.empty() || keys.back().second != r.code) keys.emplace_back(r.showCode.size(), r.code);
        owner.push_back(static_cast<int>(keys.size()) - 1);
    }
    std::vector<int> order(keys.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)]; });
    // The inverse of order: order[k] is the security at place k, placeOf[s] the place of security
    // s. As SH sorts before SZ, security 2 (SH600001) has place 1 and security 1 (SZ000000) has
    // place 10,000.
    std::vector<int> placeOf(keys.size());
    for (std::size_t k = 0; k < order.size(); ++k) placeOf[static_cast<std::size_t>(order[k])] = static_cast<int>(k);
    // One flag per security, kept across iterations so that the loop need not allocate it again;
    // it has to be all zero when an iteration begins.
    std::vector<char> seen(keys.size());
    const std::string text = kSearchTexts[state.range(0)];
    std::vector<ObjInfo> records(100);
    const auto& objs = codeTable().objs;
    for (auto _ : state) {
        std::vector<int> hits;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const auto s = static_cast<std::size_t>(owner[i]);
            // The flag is tested first, so once a security is found its other texts are not
            // searched and it is listed once.
            if (!seen[s] && texts[i].find(text) != std::string::npos) {
                seen[s] = 1;
                // Storing the place instead of the security lets the sort below compare plain
                // numbers.
                hits.push_back(placeOf[s]);
            }
        }
        // Clears only the flags that were set, which is cheaper than wiping the whole array.
        // Without it the next iteration would find nothing.
        for (const int h : hits) seen[static_cast<std::size_t>(order[static_cast<std::size_t>(h)])] = 0;
        // With fewer than 100 hits all of them are sorted and copied, and partial_sort never gets
        // a middle beyond the end.
        const std::size_t kept = std::min<std::size_t>(hits.size(), 100);
        std::partial_sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(kept), hits.end());
        for (std::size_t k = 0; k < kept; ++k)
            records[k] = objs[static_cast<std::size_t>(order[static_cast<std::size_t>(hits[k])])];
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_Search_TightScan)->Arg(0)->Arg(1)->ArgName("code0_initials1")->Unit(benchmark::kMicrosecond);

// Steps through the SH codes in a scattered order: 0 gives SH600000, 1 gives SH607919, and 2 gives
// 15838 % 10000, so SH605838. As 7919 shares no factor with 10,000, each code comes up once before
// one repeats, and each exists in the table.
std::string lookupCode(int i) {
    char code[16];
    std::snprintf(code, sizeof code, "SH%06d", 600000 + (i * 7919) % (kSecurities / 2));
    return code;
}

void BM_Lookup_Cache(benchmark::State& state) {
    auto& f = filled();
    ObjInfo out;
    int i = 0;
    // Building the code string is timed here and in the bare version alike, so it does not favour
    // either side.
    for (auto _ : state) benchmark::DoNotOptimize(f.cache.spiritTab().getGoodsInfo(&out, lookupCode(i++), 0));
}
BENCHMARK(BM_Lookup_Cache)->Unit(benchmark::kMicrosecond);

void BM_Lookup_BareSqlite(benchmark::State& state) {
    auto& f = filled();
    sqlite3_stmt* stmt = nullptr;
    // Asks for the first code of the market at or after the given one. The code looked up exists,
    // so with offset 0 that first row is the security itself.
    check(sqlite3_prepare_v2(f.bare.db(),
                             "select `Code`, `ShowCode`, `CNName`, `Type`, `SubType`, `SecuUnit`, `Decimal`, "
                             "`LiuTongGuBen` ,`ZongGuBen` ,`ZuoShou` ,`ZhangTing` ,`DieTing` , `ZuoChiCang` ,"
                             "`ZuoJieSuan`  ,`GupiaoShuxing` from ObjList where Code like ? escape '\\' and Code>=? "
                             "order by Code asc limit 1 offset ?",
                             -1, &stmt, nullptr),
          f.bare.db());
    ObjInfo out;
    int i = 0;
    for (auto _ : state) {
        const auto code = lookupCode(i++);
        // SH605838 gives the pattern "SH%", which keeps the answer within the same market.
        const std::string market = code.substr(0, 2) + "%";
        sqlite3_bind_text(stmt, 1, market.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, code.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt, 3, 0);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            // Comes before the other fields because readHead zeroes the whole record. The column
            // numbers below follow the order of the select list and have to change with it.
            readHead(stmt, out);
            out.SecuUnit = sqlite3_column_int(stmt, 5);
            out.Decimal = sqlite3_column_int(stmt, 6);
            out.LiuTongGuBen = sqlite3_column_double(stmt, 7);
            out.ZongGuBen = sqlite3_column_double(stmt, 8);
            out.ZuoShou = sqlite3_column_double(stmt, 9);
            out.ZhangTing = sqlite3_column_double(stmt, 10);
            out.DieTing = sqlite3_column_double(stmt, 11);
            out.ZuoChiCang = sqlite3_column_int(stmt, 12);
            out.ZuoJieSuan = sqlite3_column_int(stmt, 13);
            out.GupiaoShuxing = sqlite3_column_int(stmt, 14);
        }
        // Ends the read and makes the statement ready for the next code's bindings.
        sqlite3_reset(stmt);
        benchmark::DoNotOptimize(out);
    }
    sqlite3_finalize(stmt);
}
BENCHMARK(BM_Lookup_BareSqlite)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
