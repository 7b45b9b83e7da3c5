/*
 * Answers substring searches from memory. assign sorts the rows into the final answer order once
 * and merges those that differ only in their searched text, so a hit is just the number of its
 * distinct row and search need only sort numbers. folded_ and distinctOf_ follow the order of the
 * given rows, distinct_ and seen_ that of the answer.
 */
#include "cache/SearchIndex.h"

#include <algorithm>
#include <tuple>

namespace qvdata {
namespace {

std::string folded(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Characters of a UTF-8 text, as SQL LENGTH counts them.
int characters(const std::string& text) {
    int n = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted: E6 8B 9B 61 gives 2.
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

}  // namespace

void SearchIndex::assign(std::vector<Row> rows, const Rank& rank) {
    struct Keyed {
        int showLength;
        int rank;
        std::size_t row;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) keyed.push_back({characters(rows[i].showCode), rank(rows[i].seq), i});
    const auto tuple = [&rows](const Keyed& k) {
        const Row& r = rows[k.row];
        // The first three keys are the answer's order; the others bring equal rows together, so
        // that comparing neighbours finds all duplicates.
        return std::tie(k.showLength, k.rank, r.code, r.showCode, r.name, r.type, r.subType, r.seq);
    };
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) { return tuple(a) < tuple(b); });

    distinct_.clear();
    folded_.assign(rows.size(), std::string());
    distinctOf_.assign(rows.size(), 0);
    for (std::size_t k = 0; k < keyed.size(); ++k) {
        const std::size_t i = keyed[k].row;
        if (k == 0 || tuple(keyed[k - 1]) != tuple(keyed[k])) distinct_.push_back(rows[i]);
        distinctOf_[i] = static_cast<int>(distinct_.size()) - 1;
        folded_[i] = folded(rows[i].content);
    }
    seen_.assign(distinct_.size(), 0);
    filled_ = true;
}

void SearchIndex::clear() {
    distinct_.clear();
    folded_.clear();
    distinctOf_.clear();
    seen_.clear();
    filled_ = false;
}

bool SearchIndex::plainText(const std::string& text) { return text.find_first_of("%_") == std::string::npos; }

std::vector<const SearchIndex::Row*> SearchIndex::search(const std::string& text, int limit, const Allowed& allowed) {
    const std::string wanted = folded(text);
    std::vector<int> hits;
    for (std::size_t i = 0; i < folded_.size(); ++i) {
        const int d = distinctOf_[i];
        if (seen_[static_cast<std::size_t>(d)] || folded_[i].find(wanted) == std::string::npos) continue;
        seen_[static_cast<std::size_t>(d)] = 1;
        hits.push_back(d);
    }
    // Undoing only the marks set leaves seen_ all zero for the next search without clearing the
    // whole array.
    for (const int d : hits) seen_[static_cast<std::size_t>(d)] = 0;
    hits.erase(std::remove_if(hits.begin(), hits.end(),
                              [&](int d) { return !allowed(distinct_[static_cast<std::size_t>(d)].seq); }),
               hits.end());
    const std::size_t kept = std::min(hits.size(), static_cast<std::size_t>(std::max(limit, 0)));
    std::partial_sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(kept), hits.end());
    // The pointers lead into distinct_ and hold only until the next assign or clear.
    std::vector<const Row*> out;
    out.reserve(kept);
    for (std::size_t k = 0; k < kept; ++k) out.push_back(&distinct_[static_cast<std::size_t>(hits[k])]);
    return out;
}

}  // namespace qvdata
