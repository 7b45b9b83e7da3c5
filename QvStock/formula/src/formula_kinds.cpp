/*
 * Defines what the indicator, selector and trading-system kinds add to the base formula, and the
 * factory that makes an object from a type number. The copyFrom() overloads copy the base part
 * first and then their own fields, which they take just when the source is of the same class.
 */
#include "formula/formula.h"

#include "text_helpers.h"

namespace formula {

CIndicator::CIndicator() : CFormula(kIndicatorType) {}

void CIndicator::copyFrom(const CFormula& other) {
    if (&other == this) return;
    CFormula::copyFrom(other);
    const auto* indicator = dynamic_cast<const CIndicator*>(&other);
    if (!indicator) return;
    ids_ = indicator->ids_;
    // Makes a separate ConditionParam, so that changing the condition of one indicator does not
    // reach the other. A source without one clears the target's.
    condition_ = indicator->condition_ ? std::make_unique<ConditionParam>(*indicator->condition_) : nullptr;
}

// Selectors and trading systems start with the main-chart flag on and the K-line flag off.
CSelector::CSelector() : CFormula(kSelectorType) { restoreDisplayFlags(true, false); }

CTrader::CTrader() : CFormula(kTraderType) { restoreDisplayFlags(true, false); }

void CTrader::copyFrom(const CFormula& other) {
    if (&other == this) return;
    CFormula::copyFrom(other);
    // A source of another kind has no signal fields, so the target keeps its own styles, colours
    // and stop.
    const auto* trader = dynamic_cast<const CTrader*>(&other);
    if (!trader) return;
    std::copy(std::begin(trader->signalStyles), std::end(trader->signalStyles), signalStyles);
    std::copy(std::begin(trader->signalColours), std::end(trader->signalColours), signalColours);
    stopSet = trader->stopSet;
}

std::int32_t CTrader::getSignalStyle(std::string_view word) const { return signalStyles[signalIndex(word)]; }

std::uint32_t CTrader::getSignalColour(std::string_view word) const { return signalColours[signalIndex(word)]; }

// The colour K-line kind needs no extra fields and is a plain CFormula. Any other unknown number
// gives null, which clone() passes on to its caller.
std::unique_ptr<CFormula> makeFormula(std::int32_t type) {
    switch (type) {
        case kIndicatorType: return std::make_unique<CIndicator>();
        case kSelectorType: return std::make_unique<CSelector>();
        case kTraderType: return std::make_unique<CTrader>();
        case kColourKLineType: return std::make_unique<CFormula>(kColourKLineType);
        default: return nullptr;
    }
}

}  // namespace formula
