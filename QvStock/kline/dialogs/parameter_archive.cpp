/*
 * Saves formula parameters per user and puts them back into the shared formula objects. Both
 * directions use the formula name, converted from GBK, as the key and match values to parameters
 * by position, so reordering a formula's parameters would reassign kept values.
 */
#include "kline/dialogs/parameter_archive.h"

#include <cfloat>
#include <cmath>

#include "look/settings/custom_mgr.h"
#include "kline/indicator/gbk_display.h"

namespace parameter_archive {

namespace {

juce::var storedValues(const formula::CFormula& formula) {
    juce::Array<juce::var> values;
    // -FLT_MAX marks an unset parameter and is stored as null, which keptValue turns back into
    // -FLT_MAX.
    for (const auto& param : formula.params())
        values.add(param.currentValue == -FLT_MAX ? juce::var() : juce::var(static_cast<double>(param.currentValue)));
    return values;
}

// The value kept for the parameter: within its limits, else unset.
float keptValue(const formula::FormulaParam& param, const juce::var& stored) {
    if (!stored.isDouble() && !stored.isInt() && !stored.isInt64())
        return -FLT_MAX;
    const auto value = static_cast<float>(static_cast<double>(stored));
    return std::isfinite(value) && value >= param.minValue && value <= param.maxValue ? value : -FLT_MAX;
}

}  // namespace

void remember(const formula::CFormula& formula) {
    auto* settings = CustomMgr::getInstance();
    juce::var kept;
    settings->getArchive(kArchiveName, kept);
    // The whole archive is read, one entry replaced and everything written back, so the other
    // formulas keep their values.
    if (kept.getDynamicObject() == nullptr)
        kept = new juce::DynamicObject();
    kept.getDynamicObject()->setProperty(kline::fromGbk(formula.getName()), storedValues(formula));
    settings->setArchive(kArchiveName, kept);
}

void restore(const formula::CFormulaMgr& store) {
    juce::var kept;
    CustomMgr::getInstance()->getArchive(kArchiveName, kept);
    formula::FormulaList formulas;
    store.getAllFormulas(formulas);
    for (const auto& formula : formulas) {
        const juce::var values = kept.getProperty(kline::fromGbk(formula->getName()), {});
        bool changed = false;
        auto& params = formula->params();
        for (size_t i = 0; i < params.size(); ++i) {
            const auto* array = values.getArray();
            // A missing entry or a short array unsets the rest: [5, null] for three parameters
            // gives 5, unset, unset.
            const float value = array != nullptr && static_cast<int>(i) < array->size()
                                    ? keptValue(params[i], array->getReference(static_cast<int>(i)))
                                    : -FLT_MAX;
            if (params[i].currentValue != value) {
                params[i].currentValue = value;
                changed = true;
            }
        }
        // Noted once per formula, and not at all when nothing differs, which spares its charts a
        // rerun.
        if (changed)
            formula->noteParamsChanged();
    }
}

}  // namespace parameter_archive
