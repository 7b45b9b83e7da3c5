// Code tables of the in-memory database: ObjList (one row per security) and SpiritTab
// (the keyboard-search index: code, name and pinyin initials of every security, plus the
// program's function keys and formulas).
#pragma once

#include "cache/SearchIndex.h"
#include "cache/TableOper.h"
#include "QvData2/callbacks.h"
#include "QvData2/records.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qvdata {

class SpiritTab_ObjList : public TableOper {
public:
    explicit SpiritTab_ObjList(Database& db);
    ~SpiritTab_ObjList() override;

    void createTable() override;
    void releaseStatements() override;

    // Stores one code-table reply; times[i] belongs to objs[i]. One transaction.
    // Returns false when nothing was stored because of a database error.
    bool putCodeTable(const std::vector<ObjInfo>& objs, const std::vector<TradeTimeInfo>& times);

    // Rows found, -1 on a database error; the records go to cb (kind 4, qid 0). The rows are
    // searched in memory (read from the table on the first search after a change); a text with
    // a pattern character (% or _) goes to SQL.
    int search(const std::string& text, int limit, int categoryMask, const std::weak_ptr<Quote_recv_callback>& cb);

    bool updateFunctionKeyInfo(const std::vector<std::string>& codes, const std::vector<std::string>& names,
                               int category);
    bool updateFormulaInfo(const std::vector<std::string>& codes, const std::vector<std::string>& names,
                           int category);

    // 1 found, 0 not found, -1 on a database error.
    int getGoodsInfo(ObjInfo* out, const std::string& code, int step);
    // 1, or -1 on a database error.
    int getTradeTimes(TradeTimeInfo* out, const std::string& code);

    // Search category of a security.
    static int getSeq(const std::string& code, int type, int subType);

private:
    struct Lookup;

    // The categories the search's order ranked when it was fixed.
    struct RankedCategories {
        std::set<int> functionKeys;
        std::set<int> formulas;
    };

    bool registerEntries(const std::vector<std::string>& codes, const std::vector<std::string>& names,
                         int category, bool replaceCategory);
    bool seqAllowed(int mask, int seq) const;
    void readSearchIndex(soci::session& sql);
    int sqlSearch(soci::session& sql, const std::string& text, int limit, int categoryMask,
                  std::vector<ObjInfo>& records);
    std::string buildSeqOrder() const;
    std::string categoryFilter(int mask) const;

    std::set<int> functionKeyCategories_;
    std::set<int> formulaCategories_;
    std::optional<std::string> seqOrder_;
    std::optional<RankedCategories> rankedCategories_;
    SearchIndex searchIndex_;
    std::unique_ptr<Lookup> forward_;   // prepared look-ups, made on first use after open
    std::unique_ptr<Lookup> backward_;
};

}  // namespace qvdata
