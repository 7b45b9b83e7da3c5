// The keyboard search's rows (SpiritTab: code, searched text, shown code, name, category, type
// and sub-type) held in memory, so that each keystroke is one scan of plain arrays instead of
// an SQL LIKE over the table. The table stays the store: the owner reads the rows from it after
// every change, and asks here only for texts whose meaning here and in SQL LIKE is the same
// (without the pattern characters % and _).
//
// The answer is the SQL search's: the distinct rows whose text holds the typed text (ASCII
// letters in either case), ordered by the shown code's length in characters, then by the rank
// of their category, then by code; at most `limit` of them.
//
// Not thread-safe: the owner calls it under the database lock.
#pragma once

#include "QvData2/records.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qvdata {

class SearchIndex {
public:
    struct Row {
        std::string code, content, showCode, name;
        int seq = 0;
        int type = 0;
        int subType = 0;
    };

    // The rank of a category in the order (0 for none: first, as SQL orders a missing value).
    using Rank = std::function<int(int seq)>;
    // Whether a category is searched.
    using Allowed = std::function<bool(int seq)>;

    // Takes the rows and the ranks of their categories.
    void assign(std::vector<Row> rows, const Rank& rank);
    void clear();
    bool filled() const { return filled_; }

    // Whether the text means the same here as in an SQL LIKE pattern.
    static bool plainText(const std::string& text);

    // The hits for text among the allowed categories, at most limit, in order.
    std::vector<const Row*> search(const std::string& text, int limit, const Allowed& allowed);

private:
    // The distinct rows (all but the searched text), in the answer's order: a hit's place in
    // the answer is its distinct row's index.
    std::vector<Row> distinct_;
    std::vector<std::string> folded_;  // each row's searched text, ASCII letters in lower case
    std::vector<int> distinctOf_;      // each row's distinct row
    std::vector<char> seen_;           // by distinct row, during a search
    bool filled_ = false;
};

}  // namespace qvdata
