/*
 * Stores securities in two tables: ObjList has one row per code with its figures, SpiritTab one
 * row for each text a code can be found by. putCodeTable fills both in one transaction, while
 * registerEntries adds function keys and formulas to SpiritTab alone. The Seq number ties writing
 * to searching: it is set by getSeq or by the entry's category, and search filters and orders by
 * it. getGoodsInfo steps through ObjList with two prepared statements that belong to the session,
 * so releaseStatements must run before that session goes.
 */
#include "SpiritTab_ObjList.h"

#include "HZ2PY.h"
#include "text_util.h"

#include <algorithm>
#include <cstring>

namespace qvdata {
namespace {

// The key is code plus text, so one code can have several rows, and writing the same pair again
// replaces the row.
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

// SOCI binds unnamed values by position, so the order of the soci::use calls in putCodeTable must
// follow this list; the placeholder names don't help.
const char* const kReplaceObjList =
    "REPLACE INTO ObjList( Code, ShowCode, CNName, Type, SubType, SecuUnit, Decimal,  LiuTongGuBen ,"
    "ZongGuBen ,ZuoShou ,ZhangTing ,DieTing ,TradeTimeNum ,TradeTimes ,ZuoChiCang ,ZuoJieSuan  ,"
    "GupiaoShuxing )values( :code,:showcode,:name,:type,:subtype,:unit,:decimal,:liutongguben ,"
    ":zongguben ,:zuoshou ,:zhangting ,:dieting ,:tradetimenum ,:tradetimes ,:zuochicang ,"
    ":zuojiesuan  ,:gupiaoshuxing )";

const char* const kReplaceSpiritTab =
    "REPLACE INTO SpiritTab( Code, Content, ShowCode, CNName, Seq, Type, SubType) "
    "values( :code,:content,:showcode,:name,:seq,:type,:subtype)";

// Lookup binds its outputs by position: a column added or moved here needs the same change in the
// order of its soci::into calls.
const char* const kGoodsColumns =
    "select `Code`, `ShowCode`, `CNName`, `Type`, `SubType`, `SecuUnit`, `Decimal`, `LiuTongGuBen` ,"
    "`ZongGuBen` ,`ZuoShou` ,`ZhangTing` ,`DieTing` , `ZuoChiCang` ,`ZuoJieSuan`  ,`GupiaoShuxing` ";

// The Seq of blocks; search also reports it as the Type of a block's record.
constexpr int kSeqBlock = 9900;

// Rows of SpiritTab gathered for one bulk write.
struct SpiritRows {
    // Parallel columns: index i is one row across all seven vectors. Rows go in through add, which
    // keeps the lengths equal, as SOCI requires for a bulk write.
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
        // SOCI rejects vectors of size 0 in a bulk statement, so an empty set has to stop here.
        if (code.empty()) return;
        sql << kReplaceSpiritTab, soci::use(code), soci::use(content), soci::use(showCode), soci::use(name),
            soci::use(seq), soci::use(type), soci::use(subType);
    }
};

// Every pinyin-initials string of a UTF-8 name, spaces removed.
std::vector<std::string> initialsOf(const std::string& name) {
    std::u16string wide;
    // A name that is not valid UTF-8 gives no initials; putCodeTable then still stores the rows
    // for the code and the name.
    if (!utf8ToUtf16(name, wide)) return {};
    wide.erase(std::remove(wide.begin(), wide.end(), u' '), wide.end());
    int length = 0, count = 0;
    const auto buffer = HZ2PY::instance().getInitials(wide.c_str(), length, count);
    std::vector<std::string> strings;
    strings.reserve(count);
    // The strings lie back to back, each of the same length plus a terminator: with length 4 they
    // start at 0, 5 and 10.
    for (int k = 0; k < count; ++k) strings.emplace_back(buffer.get() + k * (length + 1), length);
    return strings;
}

std::string joinInts(const std::set<int>& values) {
    std::vector<std::string> texts;
    for (int v : values) texts.push_back(std::to_string(v));
    return joinTexts(texts, ",");
}

}  // namespace

// A prepared security look-up with its bound values, kept for the life of the session.
struct SpiritTab_ObjList::Lookup {
    // Outputs are bound in the order of kGoodsColumns, inputs in the order of the question marks:
    // market, from, offset. SOCI keeps the addresses of these members, so a Lookup must stay where
    // it was built; the owner holds it by pointer and sets new inputs in place before each
    // execute.
    Lookup(soci::session& sql, bool forward) : statement(sql) {
        // The texts have indicators so that a null can be fetched; without one SOCI throws on
        // null. The numbers below have none and rely on putCodeTable writing each of those
        // columns.
        statement.exchange(soci::into(code, codeInd));
        statement.exchange(soci::into(showCode, showCodeInd));
        statement.exchange(soci::into(name, nameInd));
        statement.exchange(soci::into(record.Type));
        statement.exchange(soci::into(record.SubType));
        statement.exchange(soci::into(record.SecuUnit));
        statement.exchange(soci::into(record.Decimal));
        statement.exchange(soci::into(record.LiuTongGuBen));
        statement.exchange(soci::into(record.ZongGuBen));
        statement.exchange(soci::into(record.ZuoShou));
        statement.exchange(soci::into(record.ZhangTing));
        statement.exchange(soci::into(record.DieTing));
        statement.exchange(soci::into(record.ZuoChiCang));
        statement.exchange(soci::into(record.ZuoJieSuan));
        statement.exchange(soci::into(record.GupiaoShuxing));
        statement.exchange(soci::use(market));
        statement.exchange(soci::use(from));
        statement.exchange(soci::use(offset));
        statement.alloc();
        statement.prepare(std::string(kGoodsColumns) +
                          (forward ? "from ObjList where Code like ? escape '\\' and Code>=? order by Code asc limit 1 offset ?"
                                   : " from ObjList where Code like ? escape '\\' and Code<=? order by Code desc limit 1 offset ?"));
        statement.define_and_bind();
    }

    soci::statement statement;
    std::string code, showCode, name;
    soci::indicator codeInd = soci::i_ok, showCodeInd = soci::i_ok, nameInd = soci::i_ok;
    ObjInfo record{};
    std::string market, from;
    int offset = 0;
};

SpiritTab_ObjList::SpiritTab_ObjList(Database& db) : TableOper(db) {}

SpiritTab_ObjList::~SpiritTab_ObjList() = default;

// A prepared statement must not outlive its session. The next getGoodsInfo prepares what it needs
// again.
void SpiritTab_ObjList::releaseStatements() {
    forward_.reset();
    backward_.reset();
}

// Drops the old statements before touching the session, which may be a new one. Existing tables
// and their rows are kept.
void SpiritTab_ObjList::createTable() {
    releaseStatements();
    db_.session() << kCreateSpiritTab;
    db_.session() << kCreateObjList;
}

// Gives the Seq that search sorts and filters by. The "B$" prefix wins over the type. Type 1 with
// subtype 'A' gives 1, with 'B' 2, and type 0 with subtype 0 gives 3. These and the block number
// have mask bits in categoryFilter; 100, 200, 300 and 10000 have none and are found with the full
// mask.
int SpiritTab_ObjList::getSeq(const std::string& code, int type, int subType) {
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

// Pairs objs[i] with times[i] by index. If the lists differ in length, the surplus of the longer
// one is ignored; if either is empty, nothing is written and the result is true.
bool SpiritTab_ObjList::putCodeTable(const std::vector<ObjInfo>& objs, const std::vector<TradeTimeInfo>& times) {
    if (objs.empty() || times.empty()) return true;
    const auto n = std::min(objs.size(), times.size());

    std::vector<std::string> code(n), showCode(n), name(n), tradeTimes(n);
    std::vector<int> type(n), subType(n), unit(n), decimal(n), tradeTimeNum(n), zuoChiCang(n), zuoJieSuan(n),
        shuXing(n);
    std::vector<double> liuTong(n), zongGuBen(n), zuoShou(n), zhangTing(n), dieTing(n);
    SpiritRows spirit;
    for (std::size_t i = 0; i < n; ++i) {
        const auto& o = objs[i];
        code[i] = fieldText(o.Code);
        // The display code is the code without its two-character market: "SH600001" gives
        // "600001". Codes of two characters or fewer get an empty one.
        showCode[i] = code[i].size() > 2 ? code[i].substr(2) : std::string();
        name[i] = fieldText(o.CNName);
        type[i] = o.Type;
        subType[i] = o.SubType;
        unit[i] = o.SecuUnit;
        decimal[i] = o.Decimal;
        liuTong[i] = o.LiuTongGuBen;
        zongGuBen[i] = o.ZongGuBen;
        zuoShou[i] = o.ZuoShou;
        zhangTing[i] = o.ZhangTing;
        dieTing[i] = o.DieTing;
        zuoChiCang[i] = o.ZuoChiCang;
        zuoJieSuan[i] = o.ZuoJieSuan;
        shuXing[i] = o.GupiaoShuxing;
        // Keeps the copy below within the TradeTimes array whatever count the record carries; a
        // negative count gives an empty blob.
        const int periods = std::clamp<int>(times[i].TradeTimeNum, 0, TradeTimeInfo::kMaxPeriods);
        tradeTimeNum[i] = times[i].TradeTimeNum;
        tradeTimes[i].assign(reinterpret_cast<const char*>(times[i].TradeTimes),
                             periods * sizeof(TradeTimeInfo::TradeTime));

        const int seq = getSeq(code[i], o.Type, o.SubType);
        // Each security becomes findable by its code, its name and its initials. Where two of
        // these texts are equal, the table's key leaves a single row.
        spirit.add(code[i], code[i], showCode[i], name[i], seq, o.Type, o.SubType);
        spirit.add(code[i], name[i], showCode[i], name[i], seq, o.Type, o.SubType);
        for (const auto& initials : initialsOf(name[i]))
            spirit.add(code[i], initials, showCode[i], name[i], seq, o.Type, o.SubType);
    }

    // Both tables change together: if a statement throws, the transaction rolls back on its way
    // out and the result is false.
    return run(false, [&](soci::session& sql) {
        soci::transaction tr(sql);
        sql << kReplaceObjList, soci::use(code), soci::use(showCode), soci::use(name), soci::use(type),
            soci::use(subType), soci::use(unit), soci::use(decimal), soci::use(liuTong), soci::use(zongGuBen),
            soci::use(zuoShou), soci::use(zhangTing), soci::use(dieTing), soci::use(tradeTimeNum),
            soci::use(tradeTimes), soci::use(zuoChiCang), soci::use(zuoJieSuan), soci::use(shuXing);
        spirit.write(sql);
        tr.commit();
        return true;
    });
}

// Stores the category as Seq, Type and SubType alike, and the code as both search text and display
// code. The name is shown but can't be searched for, since no row has it as Content.
bool SpiritTab_ObjList::registerEntries(const std::vector<std::string>& codes, const std::vector<std::string>& names,
                                        int category, bool replaceCategory) {
    // Returns before the delete as well, so empty lists do not clear a category.
    if (codes.empty() || names.empty()) return true;
    SpiritRows rows;
    const auto n = std::min(codes.size(), names.size());
    for (std::size_t i = 0; i < n; ++i) rows.add(codes[i], codes[i], codes[i], names[i], category, category, category);
    return run(false, [&](soci::session& sql) {
        soci::transaction tr(sql);
        // Removes entries missing from the new list. It goes by Seq alone, so a category must not
        // equal a number that getSeq gives, or those securities would be deleted with it.
        if (replaceCategory) sql << "DELETE FROM SpiritTab WHERE Seq=?", soci::use(category);
        rows.write(sql);
        // The category is remembered after the commit, so a failed write adds nothing to the sets
        // that the filter and the order are built from.
        tr.commit();
        (replaceCategory ? formulaCategories_ : functionKeyCategories_).insert(category);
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

// Builds the CASE that ranks function keys first, then blocks, then Seq 1 to 3, then formulas. The
// first matching branch wins, so a category in both sets ranks as a function key. Other Seq
// numbers match no branch and get null. A set without categories is left out.
std::string SpiritTab_ObjList::buildSeqOrder() const {
    std::string parts;
    if (!functionKeyCategories_.empty()) parts += " when Seq in (" + joinInts(functionKeyCategories_) + " ) then 1 ";
    parts += " when Seq in ( " + std::to_string(kSeqBlock) + " ) then 2 ";
    parts += " when Seq in ( 1,2,3 ) then 3 ";
    if (!formulaCategories_.empty()) parts += " when Seq in (" + joinInts(formulaCategories_) + " ) then 4 ";
    return " case " + parts + " end ";
}

std::string SpiritTab_ObjList::categoryFilter(int mask) const {
    // With all six bits set there is no condition at all, which also lets through Seq numbers that
    // have no bit, such as 100 or 10000.
    if ((mask & 0x3f) == 0x3f) return {};
    std::vector<std::string> values;
    // Each bit adds its Seq numbers: mask 9 is 0x08 and 0x01 and gives " AND Seq IN(9900,1)".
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

// Answers the receiver during the call, before returning. The result is the number of rows
// fetched, which the limit caps, not the total number of matches; -1 means failure.
int SpiritTab_ObjList::search(const std::string& text, int limit, int categoryMask,
                              const std::weak_ptr<Quote_recv_callback>& cb) {
    return run(-1, [&](soci::session& sql) {
        if (!seqOrder_) seqOrder_ = buildSeqOrder();
        // The vectors below can't have size 0, so a limit of 0 still fetches one row. The result
        // can then be 1 while no record is delivered.
        const int fetch = limit > 0 ? limit : 1;
        // DISTINCT leaves Content out, so a security whose code and name both match comes back
        // once. Shorter display codes come first; the rank and then the code settle ties.
        const std::string query = "SELECT DISTINCT Code, ShowCode, CNName, Type, SubType, Seq FROM SpiritTab "
                                  "WHERE `Content` LIKE :content " +
                                  categoryFilter(categoryMask) + " ORDER BY LENGTH(ShowCode)," + *seqOrder_ +
                                  ",Code ASC LIMIT :limit OFFSET :offset";
        const std::string pattern = "%" + text + "%";
        const int offset = 0;
        std::vector<std::string> code(fetch), showCode(fetch), name(fetch);
        std::vector<int> type(fetch), subType(fetch), seq(fetch);
        std::vector<soci::indicator> typeInd(fetch), subTypeInd(fetch);
        sql << query, soci::into(code), soci::into(showCode), soci::into(name), soci::into(type, typeInd),
            soci::into(subType, subTypeInd), soci::into(seq), soci::use(pattern), soci::use(fetch), soci::use(offset);

        // SOCI shrinks the vectors to the rows it fetched, so their size is the row count.
        const int found = static_cast<int>(code.size());
        const int delivered = std::min(limit > 0 ? limit : 0, found);
        std::vector<ObjInfo> records(delivered);
        for (int i = 0; i < delivered; ++i) {
            auto& r = records[i];
            // The records go out as raw bytes, so fields not set below must be zero.
            std::memset(&r, 0, sizeof r);
            copyText(r.Code, code[i]);
            copyText(r.ShowCode, showCode[i]);
            copyText(r.CNName, name[i]);
            // For a block the stored type is passed over: Type becomes 9900 and SubType stays 0.
            if (seq[i] == kSeqBlock) {
                r.Type = kSeqBlock;
            } else {
                r.Type = typeInd[i] == soci::i_ok ? type[i] : 0;
                r.SubType = subTypeInd[i] == soci::i_ok ? subType[i] : 0;
            }
        }
        // The records live until this block ends, so a receiver that needs them later must copy
        // them during recv. No rows are reported with a null pointer and length 0; a receiver that
        // has gone gets nothing, and the count is still returned.
        if (auto receiver = cb.lock()) {
            if (delivered > 0)
                receiver->recv(0, RequestKind::SecurityRows, -1, reinterpret_cast<const char*>(records.data()),
                               delivered * static_cast<int>(sizeof(ObjInfo)));
            else
                receiver->recv(0, RequestKind::SecurityRows, -1, nullptr, 0);
        }
        return found;
    });
}

// Walks the codes of one market in order. With SH01, SH02 and SH03 stored and SH02 given, step 0
// returns SH02, 1 returns SH03 and -1 returns SH01. If the given code is not stored, step 0
// returns the next higher one. Past either end the result is 0 and out stays zeroed.
int SpiritTab_ObjList::getGoodsInfo(ObjInfo* out, const std::string& code, int step) {
    std::memset(out, 0, sizeof *out);
    return run(-1, [&](soci::session& sql) {
        // Each direction has its own statement, prepared on first use, because the comparison and
        // the sort order are part of its text.
        auto& lookup = step >= 0 ? forward_ : backward_;
        if (!lookup) lookup = std::make_unique<Lookup>(sql, step >= 0);
        // Keeps the walk within the code's first two characters, "SH%" for example. The escaping
        // pairs with the escape clause of the statement.
        lookup->market = escapeLike(code.substr(0, 2)) + "%";
        lookup->from = code;
        lookup->offset = step >= 0 ? step : -step;
        // Clears what the previous look-up left, so that an empty code after execute means no row.
        lookup->code.clear();
        if (!lookup->statement.execute(true) || lookup->code.empty()) return 0;
        *out = lookup->record;
        // The statement fills just the numbers of the record; the texts arrive in the strings
        // bound beside it and are copied in below.
        std::memset(out->Code, 0, sizeof out->Code);
        std::memset(out->CNName, 0, sizeof out->CNName);
        std::memset(out->ShowCode, 0, sizeof out->ShowCode);
        std::memset(out->LeiXingMingCheng, 0, sizeof out->LeiXingMingCheng);
        out->reserved = 0;
        copyText(out->Code, lookup->code);
        copyText(out->ShowCode, lookup->showCodeInd == soci::i_ok ? lookup->showCode : std::string());
        copyText(out->CNName, lookup->nameInd == soci::i_ok ? lookup->name : std::string());
        return 1;
    });
}

// Zeroes out first and returns 1 even for a code without a row, so a caller tells that case by
// TradeTimeNum being 0.
int SpiritTab_ObjList::getTradeTimes(TradeTimeInfo* out, const std::string& code) {
    std::memset(out, 0, sizeof *out);
    return run(-1, [&](soci::session& sql) {
        int count = 0;
        std::string blob;
        soci::indicator countInd = soci::i_null, blobInd = soci::i_null;
        sql << "select `TradeTimeNum` ,`TradeTimes` from ObjList where Code = ?", soci::into(count, countInd),
            soci::into(blob, blobInd), soci::use(code);
        if (!sql.got_data()) return 1;
        if (countInd == soci::i_ok) out->TradeTimeNum = static_cast<std::int16_t>(count);
        if (blobInd == soci::i_ok && !blob.empty()) {
            const auto wanted = std::max(0, count) * sizeof(TradeTimeInfo::TradeTime);
            // Takes the smallest of what the count asks for, what the blob holds and what the
            // array fits, so a count that disagrees with the blob reads or writes nothing out of
            // bounds.
            const auto bytes = std::min({wanted, blob.size(), sizeof out->TradeTimes});
            std::memcpy(out->TradeTimes, blob.data(), bytes);
        }
        return 1;
    });
}

}  // namespace qvdata
