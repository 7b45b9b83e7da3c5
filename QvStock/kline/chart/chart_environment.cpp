/*
 * Hands out formula blocks wired to this environment's store and cache, and looks formulas up by
 * name.
 */
#include "kline/chart/chart_environment.h"

#include "formula/gbk_text.h"
#include "kline/indicator/formula_block.h"

std::unique_ptr<CFormulaBlock> ChartEnvironment::makeBlock(bool overlay) const {
    auto block = std::make_unique<CFormulaBlock>();
    block->setOverlay(overlay);
    block->setHistorySource(history);
    block->setFormulaStore(formulas);
    return block;
}

const formula::CFormulaMgr& ChartEnvironment::store() const {
    return formulas != nullptr ? *formulas : *formula::CFormulaMgr::getInstance();
}

formula::FormulaPtr ChartEnvironment::findFormula(const juce::String& name) const {
    if (name.isEmpty())
        return nullptr;
    // The store is searched by GBK names while JUCE strings are Unicode, so the name is converted
    // first.
    return store().findFormula(formula::utf8ToGbk(name.toStdString()));
}
