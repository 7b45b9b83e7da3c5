/*
 * Turns the UTF-8 source records into one GBK table, built on first use and kept until the program
 * ends, and serves two lookups from it. The lookup by text hashes views into the table; the lookup
 * by id sorts pointers to its records, so the table's own order, which decides between equal
 * texts, stays untouched. Both return pointers into the shared table, which callers must not free.
 */
#include "inner_functions.h"

#include "formula/gbk_text.h"
#include "inner_function_table.h"

#include <cstdlib>
#include <stdexcept>
#include <unordered_map>

namespace formula {

namespace {

std::vector<InnerFuncDef> buildTable() {
    const auto toGbk = [](const char* utf8) { return utf8ToGbk(utf8 ? utf8 : ""); };
    std::vector<InnerFuncDef> table;
    table.reserve(detail::kInnerFuncTextCount + 1);
    for (std::size_t i = 0; i < detail::kInnerFuncTextCount; ++i) {
        const detail::InnerFuncText& t = detail::kInnerFuncTexts[i];
        table.push_back({t.id, t.name, t.alias ? t.alias : "", toGbk(t.title), toGbk(t.help), t.argCount,
                         t.category});
    }
    // The source records lack a terminator, so it is added here; the index of CInnerFuncInfo needs
    // this extra entry.
    table.push_back({kNotCallableId, "", "", "", "", 0, 0});
    return table;
}

int compareById(const void* a, const void* b) {
    return (*static_cast<const InnerFuncDef* const*>(a))->id - (*static_cast<const InnerFuncDef* const*>(b))->id;
}

}  // namespace

const std::vector<InnerFuncDef>& innerFunctionTable() {
    static const std::vector<InnerFuncDef> table = buildTable();
    return table;
}

const InnerFuncDef* findInnerFunction(std::string_view identifier) {
    // Every callable record under its name, title and alias; a text that several records carry
    // stays with the first of them in table order. The keys view the table's own texts.
    static const std::unordered_map<std::string_view, const InnerFuncDef*> byText = [] {
        std::unordered_map<std::string_view, const InnerFuncDef*> index;
        for (const InnerFuncDef& f : innerFunctionTable()) {
            if (f.id == kNotCallableId) continue;
            // emplace leaves an existing key alone, which gives the earlier record precedence.
            // Titles are GBK here, so identifier must be GBK to match one.
            index.emplace(f.name, &f);
            index.emplace(f.title, &f);
            if (!f.alias.empty()) index.emplace(f.alias, &f);
        }
        return index;
    }();
    const auto found = byText.find(identifier);
    return found == byText.end() ? nullptr : found->second;
}

std::string innerCategoryName(int category) {
    static const char* const names[kInnerCategoryCount] = {
        "行情函数", "动态行情", "财务数据",   "扩展数据", "时间函数", "引用函数", "逻辑函数",
        "数学函数", "统计函数", "期权函数",   "指标函数", "常数函数", "字符串函数", "协方差函数",
        "易理函数", "绘图函数", "解盘函数",   "其他函数", "系统参数", "线型描述", "控制语句"};
    // Categories count from 1: 1 gives names[0], 0 gives the dashes.
    if (category < 1 || category > kInnerCategoryCount) return "----";
    return utf8ToGbk(names[category - 1]);
}

CInnerFuncInfo::CInnerFuncInfo() : index_(new const InnerFuncDef*[kInnerFuncIndexCount]), count_(kInnerFuncIndexCount) {
    const std::vector<InnerFuncDef>& table = innerFunctionTable();
    // Positions are not checked, so the table must hold at least kInnerFuncIndexCount records.
    for (int i = 0; i < count_; ++i) index_[i] = &table[static_cast<std::size_t>(i)];
    std::qsort(index_.get(), static_cast<std::size_t>(count_), sizeof(const InnerFuncDef*), compareById);
}

CInnerFuncInfo::~CInnerFuncInfo() = default;

const InnerFuncDef* CInnerFuncInfo::at(int i) const {
    if (i < 0 || i >= count_) return nullptr;
    return index_[i];
}

const InnerFuncDef* CInnerFuncInfo::findById(int id) const {
    int lo = 0;
    int hi = count_ - 1;
    // With ids 10, 20, 30, 40, 50, a search for 35 tries 30, then 40, leaves hi below lo and gives
    // null.
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int midId = index_[mid]->id;
        if (id == midId) return index_[mid];
        if (id < midId)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return nullptr;
}

}  // namespace formula
