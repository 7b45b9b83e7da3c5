/*
 * Numbers distinct literals in a map; the search precedes the limit check, so a known literal
 * still gets its index when the table is full.
 */
#include "literal_table.h"

namespace formula::compiler {

int LiteralTable::add(std::string_view literal) {
    std::string key(literal);
    const auto it = indexes_.find(key);
    if (it != indexes_.end()) return it->second;
    if (count() >= kMaxLiterals) return -1;
    const int index = count();
    joined_ += key;
    joined_ += '\xFF';
    indexes_.emplace(std::move(key), index);
    return index;
}

}  // namespace formula::compiler
