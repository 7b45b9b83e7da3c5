/*
 * Stores securities with their trading periods in ObjList, and in SpiritTab the texts by which the
 * keyboard search finds them, together with function-key and formula entries. Writers commit first
 * and then clear the in-memory index, which the next plain-text search fills again from SpiritTab;
 * texts holding % or _ go to SQL instead. Both ways must give the same filter and order, so
 * categoryFilter and seqAllowed, and likewise buildSeqOrder and the ranks in readSearchIndex, have
 * to change together. getGoodsInfo keeps its two prepared statements until releaseStatements.
 */
#include "cache/SpiritTab_ObjList.h"

#include "cache/HZ2PY.h"
#include "cache/NativeStatement.h"
#include "text_util.h"

#include <algorithm>
#include <cstring>

namespace qvdata {
namespace {

// The key is code plus text, so one security has a row for each text that finds it, and equal
// texts of one code share a row.
const char* const kCreateSpiritTab =
    "CREATE TABLE IF NOT EXISTS `SpiritTab` ( `Code` TEXT NOT NULL, `Content` TEXT NOT NULL, "
    "`ShowCode` TEXT NOT NULL, `CNName` TEXT NOT NULL, `Seq` INTEGER NOT NULL, `Type` INTEGER, "
    "`SubType` INTEGER, PRIMARY KEY(`Code`,`Content`))";

const char* const kCreateObjList =
    "CREATE TABLE IF NOT EXISTS `ObjList` ( `Code` TEXT NOT NULL UNIQUE, `ShowCode` TEXT NOT NULL, "
    "`CNName` TEXT NOT NULL, `Type` INTEGER, `SubType` INTEGER, `SecuUnit` INTEGER, `Decimal` INTEGER, "
    "`LiuTongGuBen` REAL,`ZongGuBen` REAL,`ZuoShou` REAL,`ZhangTing` REAL,`DieTing` REAL,"
    "`TradeTimeNum` INTEGER,`TradeTimes` BLOB, `ZuoChiCang` INTEGER,`ZuoJieSuan` INTEGER ,"
    "`GupiaoShuxing` INTEGER, PRIMARY KEY(`Code`) )";

// SQLite numbers named parameters in order of appearance, so the bind calls in putCodeTable go by
// this list; a name added in the middle shifts all numbers after it.
const char* const kReplaceObjList =
    "REPLACE INTO ObjList( Code, ShowCode, CNName, Type, SubType, SecuUnit, Decimal,  LiuTongGuBen ,"
    "ZongGuBen ,ZuoShou ,ZhangTing ,DieTing ,TradeTimeNum ,TradeTimes ,ZuoChiCang ,ZuoJieSuan  ,"
    "GupiaoShuxing )values( :code,:showcode,:name,:type,:subtype,:unit,:decimal,:liutongguben ,"
    ":zongguben ,:zuoshou ,:zhangting ,:dieting ,:tradetimenum ,:tradetimes ,:zuochicang ,"
    ":zuojiesuan  ,:gupiaoshuxing )";

const char* const kReplaceSpiritTab =
    "REPLACE INTO SpiritTab( Code, Content, ShowCode, CNName, Seq, Type, SubType) "
    "values( :code,:content,:showcode,:name,:seq,:type,:subtype)";

// getGoodsInfo reads these columns by position, 0 to 14. The space at the end matters: the forward
// look-up appends its "from" directly.
const char* const kGoodsColumns =
    "select `Code`, `ShowCode`, `CNName`, `Type`, `SubType`, `SecuUnit`, `Decimal`, `LiuTongGuBen` ,"
    "`ZongGuBen` ,`ZuoShou` ,`ZhangTing` ,`DieTing` , `ZuoChiCang` ,`ZuoJieSuan`  ,`GupiaoShuxing` ";

constexpr int kSeqBlock = 9900;

// Rows of SpiritTab gathered for one bulk write.
struct SpiritRows {
    std::vector<std::string> code, content, showCode, name;
    std::vector<int> seq, type, subType;

    void add(const std::string& c, const std::string& text, const std::string& show, const std::string& n,
             int s, int t, int st) {
        code.push_back(c);
        content.push_back(text);
        showCode.push_back(show);
        name.push_back(n);
        seq.push_back(s);
        type.push_back(t);
        subType.push_back(st);
    }

    void write(soci::session& sql) const {
        if (code.empty()) return;
        sql << kReplaceSpiritTab, soci::use(code), soci::use(content), soci::use(showCode), soci::use(name),
            soci::use(seq), soci::use(type), soci::use(subType);
    }
};

// Every pinyin-initials string of a UTF-8 name, spaces removed.
std::vector<std::string> initialsOf(const std::string& name) {
    std::u16string wide;
    // A name that cannot be converted gives no initials; its security still gets its rows for code
    // and name.
    if (!utf8ToUtf16(name, wide)) return {};
    wide.erase(std::remove(wide.begin(), wide.end(), u' '), wide.end());
    int length = 0, count = 0;
    const auto buffer = HZ2PY::instance().getInitials(wide.c_str(), length, count);
    std::vector<std::string> strings;
    strings.reserve(count);
    // Each string is followed by a zero byte: with length 3, string 2 starts at 2 * 4 = 8.
    for (int k = 0; k < count; ++k) strings.emplace_back(buffer.get() + k * (length + 1), length);
    return strings;
}

std::string joinInts(const std::set<int>& values) {
    std::vector<std::string> texts;
    for (int v : values) texts.push_back(std::to_string(v));
    return joinTexts(texts, ",");
}

}  // namespace

// A prepared security look-up, kept for the life of the session.
struct SpiritTab_ObjList::Lookup {
    // Both forms start at the code itself and use the offset for the distance, forward in rising
    // and backward in falling code order.
    Lookup(soci::session& sql, bool forward)
        : statement(sql, std::string(kGoodsColumns) +
                             (forward ? "from ObjList where Code like ? escape '\\' and Code>=? order by Code asc limit 1 offset ?"
                                      : " from ObjList where Code like ? escape '\\' and Code<=? order by Code desc limit 1 offset ?")) {}

    NativeStatement statement;
};

SpiritTab_ObjList::SpiritTab_ObjList(Database& db) : TableOper(db) {}

SpiritTab_ObjList::~SpiritTab_ObjList() = default;

void SpiritTab_ObjList::releaseStatements() {
    // Statements belong to the connection that prepared them and must be finalized before it
    // closes; the next look-up prepares new ones.
    forward_.reset();
    backward_.reset();
}

void SpiritTab_ObjList::createTable() {
    releaseStatements();
    searchIndex_.clear();
    db_.session() << kCreateSpiritTab;
    db_.session() << kCreateObjList;
}

int SpiritTab_ObjList::getSeq(const std::string& code, int type, int subType) {
    // The prefix decides before the type. Results 1, 2, 3 and kSeqBlock have mask bits of their
    // own in categoryFilter; 100, 200, 300 and 10000 pass only a full mask, unless registered as a
    // category.
    if (code.compare(0, 2, "B$") == 0) return kSeqBlock;
    switch (type) {
        case 1: return subType == 'A' ? 1 : subType == 'B' ? 2 : 10000;
        case 0: return subType == 0 ? 3 : 10000;
        case 14: return 100;
        case 7: return 200;
        case 3: return 300;
        default: return 10000;
    }
}

bool SpiritTab_ObjList::putCodeTable(const std::vector<ObjInfo>& objs, const std::vector<TradeTimeInfo>& times) {
    if (objs.empty() || times.empty()) return true;
    const auto n = std::min(objs.size(), times.size());
    return run(false, [&](soci::session& sql) {
        soci::transaction tr(sql);
        // Declared after the transaction, the statements are finalized before it ends when an
        // exception leaves this block.
        NativeStatement obj(sql, kReplaceObjList);
        NativeStatement spirit(sql, kReplaceSpiritTab);
        auto addSpirit = [&](const std::string& code, const std::string& content, const std::string& show,
                             const std::string& name, int seq, int type, int subType) {
            // SQLite refuses new values for a statement that was stepped and not reset.
            spirit.reset();
            spirit.bind(1, code).bind(2, content).bind(3, show).bind(4, name).bind(5, seq).bind(6, type).bind(7, subType);
            spirit.step();
        };
        for (std::size_t i = 0; i < n; ++i) {
            const auto& o = objs[i];
            const auto& t = times[i];
            const auto code = fieldText(o.Code);
            // The two-character prefix is not shown: SH600000 becomes 600000, and a code of two
            // characters or fewer gives an empty text.
            const auto show = code.size() > 2 ? code.substr(2) : std::string();
            const auto name = fieldText(o.CNName);
            // The blob holds no more periods than the array has, while column 13 takes the number
            // as received; getTradeTimes therefore also limits its copy by the blob's size.
            const int periods = std::clamp<int>(t.TradeTimeNum, 0, TradeTimeInfo::kMaxPeriods);
            obj.reset();
            obj.bind(1, code).bind(2, show).bind(3, name).bind(4, o.Type).bind(5, o.SubType).bind(6, o.SecuUnit);
            obj.bind(7, o.Decimal).bind(8, o.LiuTongGuBen).bind(9, o.ZongGuBen).bind(10, o.ZuoShou);
            obj.bind(11, o.ZhangTing).bind(12, o.DieTing).bind(13, static_cast<int>(t.TradeTimeNum));
            obj.bindBlob(14, t.TradeTimes, periods * static_cast<int>(sizeof(TradeTimeInfo::TradeTime)));
            obj.bind(15, o.ZuoChiCang).bind(16, o.ZuoJieSuan).bind(17, o.GupiaoShuxing);
            obj.step();

            const int seq = getSeq(code, o.Type, o.SubType);
            // Code, name and each initials string become separate rows with the same shown data,
            // so a hit on any of them gives the same answer row.
            addSpirit(code, code, show, name, seq, o.Type, o.SubType);
            addSpirit(code, name, show, name, seq, o.Type, o.SubType);
            for (const auto& initials : initialsOf(name)) addSpirit(code, initials, show, name, seq, o.Type, o.SubType);
        }
        tr.commit();
        // Cleared only after the commit: a failed write leaves the table and the index as they
        // were.
        searchIndex_.clear();
        return true;
    });
}

bool SpiritTab_ObjList::registerEntries(const std::vector<std::string>& codes, const std::vector<std::string>& names,
                                        int category, bool replaceCategory) {
    if (codes.empty() || names.empty()) return true;
    SpiritRows rows;
    const auto n = std::min(codes.size(), names.size());
    // The code alone is the searched text here, the name is only shown, and the category fills
    // Seq, Type and SubType.
    for (std::size_t i = 0; i < n; ++i) rows.add(codes[i], codes[i], codes[i], names[i], category, category, category);
    return run(false, [&](soci::session& sql) {
        soci::transaction tr(sql);
        // Deleting first removes formulas that are not in the new list; function keys are only
        // added or overwritten.
        if (replaceCategory) sql << "DELETE FROM SpiritTab WHERE Seq=?", soci::use(category);
        rows.write(sql);
        tr.commit();
        (replaceCategory ? formulaCategories_ : functionKeyCategories_).insert(category);
        searchIndex_.clear();
        return true;
    });
}

bool SpiritTab_ObjList::updateFunctionKeyInfo(const std::vector<std::string>& codes,
                                              const std::vector<std::string>& names, int category) {
    return registerEntries(codes, names, category, false);
}

bool SpiritTab_ObjList::updateFormulaInfo(const std::vector<std::string>& codes,
                                          const std::vector<std::string>& names, int category) {
    return registerEntries(codes, names, category, true);
}

std::string SpiritTab_ObjList::buildSeqOrder() const {
    // With function keys {5} and formulas {7}, Seq 5 sorts as 1, 9900 as 2, 1 to 3 as 3 and 7 as
    // 4. There is no else: another Seq gives NULL, which SQLite sorts first. An empty set is
    // skipped.
    std::string parts;
    if (!functionKeyCategories_.empty()) parts += " when Seq in (" + joinInts(functionKeyCategories_) + " ) then 1 ";
    parts += " when Seq in ( " + std::to_string(kSeqBlock) + " ) then 2 ";
    parts += " when Seq in ( 1,2,3 ) then 3 ";
    if (!formulaCategories_.empty()) parts += " when Seq in (" + joinInts(formulaCategories_) + " ) then 4 ";
    return " case " + parts + " end ";
}

std::string SpiritTab_ObjList::categoryFilter(int mask) const {
    // All six bits mean no filter, which also admits Seq values without a bit, such as 100 or
    // 10000. Mask 0x09 limits the search to Seq 9900 and 1.
    if ((mask & 0x3f) == 0x3f) return {};
    std::vector<std::string> values;
    if (mask & 0x08) values.push_back(std::to_string(kSeqBlock));
    if (mask & 0x02)
        for (int c : functionKeyCategories_) values.push_back(std::to_string(c));
    if (mask & 0x04)
        for (int c : formulaCategories_) values.push_back(std::to_string(c));
    if (mask & 0x01) values.push_back("1");
    if (mask & 0x10) values.push_back("2");
    if (mask & 0x20) values.push_back("3");
    return " AND Seq IN(" + joinTexts(values, ",") + ")";
}

bool SpiritTab_ObjList::seqAllowed(int mask, int seq) const {
    if ((mask & 0x3f) == 0x3f) return true;
    return ((mask & 0x08) && seq == kSeqBlock) || ((mask & 0x02) && functionKeyCategories_.count(seq)) ||
           ((mask & 0x04) && formulaCategories_.count(seq)) || ((mask & 0x01) && seq == 1) ||
           ((mask & 0x10) && seq == 2) || ((mask & 0x20) && seq == 3);
}

void SpiritTab_ObjList::readSearchIndex(soci::session& sql) {
    std::vector<SearchIndex::Row> rows;
    soci::rowset<soci::row> table = (sql.prepare << "SELECT Code, Content, ShowCode, CNName, Seq, Type, SubType FROM SpiritTab");
    for (const soci::row& r : table) {
        SearchIndex::Row row;
        row.code = r.get<std::string>(0);
        row.content = r.get<std::string>(1);
        row.showCode = r.get<std::string>(2);
        row.name = r.get<std::string>(3);
        row.seq = r.get<int>(4);
        // Type and SubType are the nullable columns of this table; NULL is read as 0, as in
        // sqlSearch.
        row.type = r.get_indicator(5) == soci::i_ok ? r.get<int>(5) : 0;
        row.subType = r.get_indicator(6) == soci::i_ok ? r.get<int>(6) : 0;
        rows.push_back(std::move(row));
    }
    // The rank of the order fixed with the first search (the categories known then).
    const auto& ranked = *rankedCategories_;
    // The tests run in the order of the CASE in buildSeqOrder, so a Seq that fits two branches
    // gets the same rank in both; 0 stands for NULL and sorts first. rankedCategories_ must be set
    // before this method is called, which search does.
    searchIndex_.assign(std::move(rows), [&ranked](int seq) {
        if (ranked.functionKeys.count(seq)) return 1;
        if (seq == kSeqBlock) return 2;
        if (seq >= 1 && seq <= 3) return 3;
        if (ranked.formulas.count(seq)) return 4;
        return 0;
    });
}

int SpiritTab_ObjList::search(const std::string& text, int limit, int categoryMask,
                              const std::weak_ptr<Quote_recv_callback>& cb) {
    return run(-1, [&](soci::session& sql) {
        // The order is fixed at the first search together with the sets it was built from.
        // Categories registered later pass the filter but get no rank of their own, in memory as
        // in SQL.
        if (!seqOrder_) {
            seqOrder_ = buildSeqOrder();
            rankedCategories_ = RankedCategories{functionKeyCategories_, formulaCategories_};
        }
        // With a limit of 0 or less one row is still looked for: the result then says 1 or 0 for
        // whether there is a match, and no record is delivered.
        const int fetch = limit > 0 ? limit : 1;
        std::vector<ObjInfo> records;
        int found = 0;
        if (SearchIndex::plainText(text)) {
            if (!searchIndex_.filled()) readSearchIndex(sql);
            const auto hits = searchIndex_.search(text, fetch, [&](int seq) { return seqAllowed(categoryMask, seq); });
            found = static_cast<int>(hits.size());
            records.resize(static_cast<std::size_t>(std::min(limit > 0 ? limit : 0, found)));
            for (std::size_t i = 0; i < records.size(); ++i) {
                const SearchIndex::Row& h = *hits[i];
                auto& r = records[i];
                // Whole records go to the receiver as raw bytes, so fields not set below must be
                // zero.
                std::memset(&r, 0, sizeof r);
                copyText(r.Code, h.code);
                copyText(r.ShowCode, h.showCode);
                copyText(r.CNName, h.name);
                r.Type = h.seq == kSeqBlock ? kSeqBlock : h.type;
                r.SubType = h.seq == kSeqBlock ? 0 : h.subType;
            }
        } else {
            found = sqlSearch(sql, text, limit, categoryMask, records);
        }
        // The receiver may be gone by now; the count is returned all the same. The records live
        // only for this call, so a receiver must copy what it keeps. Having no records is reported
        // too, with a null pointer and size 0.
        if (auto receiver = cb.lock()) {
            if (!records.empty())
                receiver->recv(0, RequestKind::SecurityRows, -1, reinterpret_cast<const char*>(records.data()),
                               static_cast<int>(records.size() * sizeof(ObjInfo)));
            else
                receiver->recv(0, RequestKind::SecurityRows, -1, nullptr, 0);
        }
        // This is not the number of all matches: with 35 matches and a limit of 20 it is 20.
        return found;
    });
}

int SpiritTab_ObjList::sqlSearch(soci::session& sql, const std::string& text, int limit, int categoryMask,
                                 std::vector<ObjInfo>& records) {
    const int fetch = limit > 0 ? limit : 1;
    const std::string query = "SELECT DISTINCT Code, ShowCode, CNName, Type, SubType, Seq FROM SpiritTab "
                              "WHERE `Content` LIKE :content " +
                              categoryFilter(categoryMask) + " ORDER BY LENGTH(ShowCode)," + *seqOrder_ +
                              ",Code ASC LIMIT :limit OFFSET :offset";
    // % and _ in the text keep their LIKE meaning: typing 6%1 finds 600001.
    const std::string pattern = "%" + text + "%";
    const int offset = 0;
    std::vector<std::string> code(bulkRows(fetch)), showCode(bulkRows(fetch)), name(bulkRows(fetch));
    std::vector<int> type(bulkRows(fetch)), subType(bulkRows(fetch)), seq(bulkRows(fetch));
    // SOCI throws on a NULL read without an indicator, so the two nullable columns have one.
    std::vector<soci::indicator> typeInd(bulkRows(fetch)), subTypeInd(bulkRows(fetch));
    sql << query, soci::into(code), soci::into(showCode), soci::into(name), soci::into(type, typeInd),
        soci::into(subType, subTypeInd), soci::into(seq), soci::use(pattern), soci::use(fetch), soci::use(offset);

    const int found = static_cast<int>(code.size());
    const int delivered = std::min(limit > 0 ? limit : 0, found);
    records.resize(static_cast<std::size_t>(delivered));
    for (int i = 0; i < delivered; ++i) {
        auto& r = records[i];
        std::memset(&r, 0, sizeof r);
        copyText(r.Code, code[i]);
        copyText(r.ShowCode, showCode[i]);
        copyText(r.CNName, name[i]);
        if (seq[i] == kSeqBlock) {
            r.Type = kSeqBlock;
        } else {
            r.Type = typeInd[i] == soci::i_ok ? type[i] : 0;
            r.SubType = subTypeInd[i] == soci::i_ok ? subType[i] : 0;
        }
    }
    return found;
}

int SpiritTab_ObjList::getGoodsInfo(ObjInfo* out, const std::string& code, int step) {
    std::memset(out, 0, sizeof *out);
    return run(-1, [&](soci::session& sql) {
        auto& lookup = step >= 0 ? forward_ : backward_;
        if (!lookup) lookup = std::make_unique<Lookup>(sql, step >= 0);
        auto& q = lookup->statement;
        q.reset();
        // The escaped prefix keeps the walk among codes with the same first two characters. Given
        // SH600000, SH600004 and SH600006, step 2 from the first finds SH600006 and step -1 from
        // SH600004 finds SH600000; past the end there is no row and the result is 0. A code that
        // is not stored starts at its neighbour: step 0 from SH600001 finds SH600004.
        q.bind(1, escapeLike(code.substr(0, 2)) + "%").bind(2, code).bind(3, step >= 0 ? step : -step);
        if (!q.step()) return 0;
        // The views point into SQLite's current row, so the texts are copied before another step
        // or reset.
        const auto found = q.view(0);
        if (found.empty()) return 0;
        copyText(out->Code, found);
        copyText(out->ShowCode, q.view(1));
        copyText(out->CNName, q.view(2));
        out->Type = static_cast<std::int32_t>(q.integer(3));
        out->SubType = static_cast<std::int32_t>(q.integer(4));
        out->SecuUnit = static_cast<std::int32_t>(q.integer(5));
        out->Decimal = static_cast<std::int32_t>(q.integer(6));
        out->LiuTongGuBen = q.real(7);
        out->ZongGuBen = q.real(8);
        out->ZuoShou = q.real(9);
        out->ZhangTing = q.real(10);
        out->DieTing = q.real(11);
        out->ZuoChiCang = static_cast<std::int32_t>(q.integer(12));
        out->ZuoJieSuan = static_cast<std::int32_t>(q.integer(13));
        out->GupiaoShuxing = static_cast<std::int32_t>(q.integer(14));
        return 1;
    });
}

int SpiritTab_ObjList::getTradeTimes(TradeTimeInfo* out, const std::string& code) {
    std::memset(out, 0, sizeof *out);
    return run(-1, [&](soci::session& sql) {
        NativeStatement q(sql, "select `TradeTimeNum` ,`TradeTimes` from ObjList where Code = ?");
        q.bind(1, code);
        // An unknown code also gives 1, with out all zero; -1 is for database errors.
        if (!q.step()) return 1;
        const auto count = q.integer(0);
        out->TradeTimeNum = static_cast<std::int16_t>(count);
        const auto blob = q.text(1);
        const auto wanted = static_cast<std::size_t>(std::max<std::int64_t>(0, count)) * sizeof(TradeTimeInfo::TradeTime);
        // The smallest of three sizes wins: the periods counted, the bytes stored and the room in
        // out. A negative count copies nothing.
        std::memcpy(out->TradeTimes, blob.data(), std::min({wanted, blob.size(), sizeof out->TradeTimes}));
        return 1;
    });
}

}  // namespace qvdata
