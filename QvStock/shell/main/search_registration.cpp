/*
 * Builds two lists of searchable entries and hands each to the data module under its own category
 * number. Codes and titles are parallel vectors: index i of one belongs to index i of the other,
 * so code that adds an entry must push to both. The function keys come from a fixed table, while
 * the formulas are read from the store at the moment of the call, so the store has to be loaded
 * before they are registered.
 */
#include "shell/main/search_registration.h"

#include <stdexcept>

#include "QvData2/Qvdata.h"
#include "formula/formula_store.h"
#include "formula/gbk_text.h"

namespace search_registration {

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const Entries& functionKeys() {
    static const Entries keys = [] {
        // Codes are text, not numbers: "3" opens 上证B股报价 while "03" opens 上证指数走势.
        const std::pair<const char*, const char*> table[] = {
            {"1", "沪深A股报价"},    {"2", "上证A股报价"},    {"3", "上证B股报价"},    {"4", "深证A股报价"},
            {"5", "深证B股报价"},    {"6", "中小板报价"},     {"7", "创业板报价"},     {"60", "沪深A股涨幅排行"},
            {"61", "上证A股涨幅排行"}, {"62", "上证B股涨幅排行"}, {"63", "深证A股涨幅排行"}, {"64", "深证B股涨幅排行"},
            {"65", "中小板涨幅排行"},  {"66", "创业板涨幅排行"},  {"80", "沪深A股综合排名"}, {"81", "上证A股综合排名"},
            {"82", "上证B股综合排名"}, {"83", "深证A股综合排名"}, {"84", "深证B股综合排名"}, {"802", "中小板综合排名"},
            {"803", "创业板综合排名"}, {"03", "上证指数走势"},    {"04", "深证成指走势"},    {"05", "F5功能切换"},
            {"06", "自选股"},         {"10", "个股资料"},       {"K", "K线图"},          {"91", "1分钟K线"},
            {"92", "5分钟K线"},       {"93", "15分钟K线"},      {"94", "30分钟K线"},     {"95", "60分钟K线"},
            {"96", "日K线"},          {"97", "周K线"},          {"98", "月K线"},         {"615", "热点板块"},
            {"998", "深证指数系列"},   {"999", "上证指数系列"},
        };
        Entries entries;
        for (const auto& [code, title] : table) {
            entries.codes.emplace_back(code);
            entries.titles.emplace_back(title);
        }
        return entries;
    }();
    return keys;
}

Entries formulaEntries(formula::CFormulaMgr& store, bool featuredIndicatorsOnly) {
    formula::FormulaList formulas;
    store.getAllFormulas(formulas);
    Entries entries;
    for (const auto& f : formulas) {
        // The filter touches indicator groups only; other formulas pass even with the flag set.
        // The featured list is asked with the name as stored, before its conversion to UTF-8.
        if (featuredIndicatorsOnly && f->isIndicatorGroup() && !store.isFeaturedFormula(kFeaturedKind, f->getName()))
            continue;
        // Converted before either push, so a name that throws leaves both vectors the same length.
        std::string name;
        try {
            name = formula::gbkToUtf8(f->getName());
        } catch (const std::runtime_error&) {
            // A name that is no GBK text cannot be shown in the search; leave it out.
            continue;
        }
        entries.codes.push_back(f->getShortcutCode());
        entries.titles.push_back(std::move(name));
    }
    return entries;
}

void registerFunctionKeys() {
    const auto& keys = functionKeys();
    Qvdata_updateFunctionKeyInfo(keys.codes, keys.titles, kFunctionKeyCategory);
}

void registerFormulas(formula::CFormulaMgr& store, bool featuredIndicatorsOnly) {
    const auto entries = formulaEntries(store, featuredIndicatorsOnly);
    Qvdata_updateFormulaInfo(entries.codes, entries.titles, kFormulaCategory);
}

}  // namespace search_registration
