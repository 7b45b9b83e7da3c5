// What a K-line chart and its panes draw on outside themselves: the data module's K-line
// service, the formula store and the cache of other series. The program's defaults stand when
// nothing is set; tests set stand-ins of their own. Not owned; they outlive the chart.
#pragma once

#include <memory>

#include <juce_core/juce_core.h>

#include "formula/formula_store.h"
#include "kline/model/kline_service.h"
#include "kline/news/news_service.h"

class CK_HistoryDataMgr;
class CFormulaBlock;

struct ChartEnvironment {
    std::shared_ptr<KLineService> klines = dataModuleKLineService();
    std::shared_ptr<NewsService> news = dataModuleNewsService();
    // Null: the program's store and cache.
    const formula::CFormulaMgr* formulas = nullptr;
    CK_HistoryDataMgr* history = nullptr;

    // A block that reads its formulas from the store and its other series from the cache.
    std::unique_ptr<CFormulaBlock> makeBlock(bool overlay) const;
    // The formula of the name in the store; null for none.
    formula::FormulaPtr findFormula(const juce::String& name) const;
    const formula::CFormulaMgr& store() const;
};
