/*
 * Shows formula names and output values in one strip. setFormula writes the name into the label
 * that suits the formula's type, and keeps the data as source only for an indicator. refreshValues
 * then reads source at a single bar and writes one value item per output, or an error text in the
 * first item. Both call resized themselves when a text needs other room, because the strip's own
 * bounds do not change then. A name must be set before values appear, since refreshValues does
 * nothing while the indicator label is hidden.
 */
#include "kline/indicator/legend.h"

#include <cfloat>
#include <cmath>

#include "look/skin/colour_ids.h"
#include "kline/indicator/formula_data.h"
#include "kline/indicator/gbk_display.h"
#include "kline/indicator/legend_rows.h"
#include "kline/indicator/legend_text.h"

CLegend::CLegend() {
    setInterceptsMouseClicks(false, false);
    for (auto* label : {&indicatorLabel, &tradingLabel, &selectionLabel}) {
        prepareLabel(*label);
        addChildComponent(*label);
    }
    indicatorLabel.setColour(juce::Label::textColourId, findColour(colour_ids::klineAxisLabel));
    tradingLabel.setColour(juce::Label::textColourId, juce::Colours::yellow);
    selectionLabel.setColour(juce::Label::textColourId, juce::Colours::yellowgreen);
}

// A refresh posted by lookAndFeelChanged may still be waiting; it must not reach a legend that is
// being destroyed.
CLegend::~CLegend() { cancelPendingUpdate(); }

void CLegend::prepareLabel(juce::Label& label) const {
    label.setFont(legendFont);
    label.setJustificationType(juce::Justification::centredLeft);
    label.setInterceptsMouseClicks(false, false);
    label.setBorderSize({0, 0, 0, 0});
}

void CLegend::showName(juce::Label& label, const juce::String& text) {
    // Every run names the formula again: the same name on show changes nothing.
    if (label.isVisible() && label.getText() == text)
        return;
    label.setText(text, juce::dontSendNotification);
    label.setVisible(true);
    resized();
}

void CLegend::setTradingSystemName(const juce::String& text) { showName(tradingLabel, text); }

void CLegend::setSelectionName(const juce::String& text) { showName(selectionLabel, text); }

// Null leaves everything as it is, while data without a formula clears the names and hides the
// values.
void CLegend::setFormula(CFormula_Data* data) {
    if (data == nullptr)
        return;
    const auto& formula = data->getFormula();
    if (formula == nullptr) {
        // No such formula: nothing of the formula shown before stays.
        source = nullptr;
        for (auto* label : {&indicatorLabel, &tradingLabel, &selectionLabel})
            label->setVisible(false);
        ensureValueLabels(0);
        return;
    }
    // These two types return before source is set, so an indicator shown earlier keeps its name
    // and goes on supplying the values beside the new name.
    switch (formula->getType()) {
        case formula::kTraderType: setTradingSystemName(kline::fromGbk(formula->getName())); return;
        case formula::kSelectorType: setSelectionName(kline::fromGbk(formula->getName())); return;
        default: break;
    }
    source = data;
    showName(indicatorLabel, indicatorNameOf(*data, *formula));
}

// Returns the cached text while name and parameters are the same. If MACD's last parameter goes
// from 9 to 10, sameParams fails at i = 2 and the text becomes "MACD(12,26,10)". The reference is
// to a member that the next rebuild overwrites.
const juce::String& CLegend::indicatorNameOf(const CFormula_Data& data, const formula::CFormula& formula) {
    const auto& params = formula.params();
    const auto sameParams = [&] {
        // The sizes are compared first, so the loop below never reads past indicatorParams.
        if (params.size() != indicatorParams.size())
            return false;
        for (std::size_t i = 0; i < params.size(); ++i)
            if (static_cast<double>(params[i].getValue()) != indicatorParams[i])
                return false;
        return true;
    };
    if (data.getFormulaName() == indicatorName && sameParams() && indicatorNameText.isNotEmpty())
        return indicatorNameText;
    indicatorName = data.getFormulaName();
    indicatorParams.clear();
    for (const auto& param : params)
        indicatorParams.push_back(static_cast<double>(param.getValue()));
    indicatorNameText = kline::fromGbk(indicatorName) + kline::parameterText(formula);
    return indicatorNameText;
}

void CLegend::setFormulaAndRefresh(CFormula_Data* data) {
    setFormula(data);
    refreshValues();
}

// The pool grows but never shrinks: with 5 items and n = 3, items 3 and 4 are hidden and kept for
// later. New items start hidden, and the caller shows them.
void CLegend::ensureValueLabels(int n) {
    while (static_cast<int>(valueLabels.size()) < n) {
        auto label = std::make_unique<LegendValue>(legendFont, juce::BorderSize<int>());
        addChildComponent(*label);
        valueLabels.push_back(std::move(label));
    }
    // A negative n counts as 0. Cast directly to size_t it would become a huge index and nothing
    // would be hidden.
    for (std::size_t i = static_cast<std::size_t>(std::max(n, 0)); i < valueLabels.size(); ++i)
        valueLabels[i]->setVisible(false);
}

void CLegend::refreshValues() {
    const juce::String failure = source != nullptr ? kline::runFailureText(*source) : juce::String();
    if (failure.isNotEmpty() && indicatorLabel.isVisible()) {
        // The formula was stopped or refused: its place says so instead of values.
        outputNames.clear();
        ensureValueLabels(1);
        auto& label = *valueLabels[0];
        // setText also makes the item forget its last output value, so the next good run writes
        // its value even when the number is the same as before.
        label.setText(failure);
        label.setTextColour(juce::Colours::red);
        label.setVisible(true);
        resized();
        return;
    }
    // Without bars or a visible indicator name the items stay as they are.
    if (source == nullptr || source->getCount() < 1 || !indicatorLabel.isVisible())
        return;
    const int offset = source->getCrosshairOffset();
    // The crosshair offset counts from the first visible bar: with begin index 100 and offset 7
    // the bar is 107. A negative offset selects the end index.
    const int bar = offset < 0 ? source->getEndIndex() : offset + source->getBeginIndex();
    const std::vector<CFormula_Data::OutputName>& names = source->getOutputNames();
    if (names.empty()) {
        // No outputs (no bars yet): the values shown before go with them.
        outputNames.clear();
        ensureValueLabels(0);
        return;
    }
    // outputNames, outputNameTexts and valueLabels share the index i in the loop below, so names
    // and texts are replaced together.
    if (names != outputNames) {
        outputNames = names;
        outputNameTexts.clear();
        for (const auto& named : outputNames)
            outputNameTexts.push_back(kline::fromGbk(named.name));
    }
    const int decimals = source->getDecimals();
    const kline::ValueForm form = kline::valueFormOf(*source);
    const std::size_t labelsBefore = valueLabels.size();
    ensureValueLabels(static_cast<int>(outputNames.size()));
    // The items are placed again only when one of them changed its width.
    bool moved = valueLabels.size() != labelsBefore;
    for (std::size_t i = 0; i < outputNames.size(); ++i) {
        const int output = outputNames[i].output;
        const double value = source->getLineValue(output, bar);
        LegendValue& label = *valueLabels[i];
        // showValue stands left of the || so that it runs for each output; the other way round,
        // the first moved item would stop the later ones from being updated.
        moved = label.showValue(outputNameTexts[i], value, decimals, form) || moved;
        const double colour = colours.of(*source, output);
        // Without a colour above -DBL_MAX the item keeps its colour and visibility, so one hidden
        // by ensureValueLabels stays hidden.
        if (colour > -DBL_MAX) {
            label.setTextColour(juce::Colour(static_cast<juce::uint32>(colour)));
            label.setVisible(true);
        }
    }
    if (moved)
        resized();
}

void CLegend::resized() {
    kline::LegendRows rows(getWidth(), getHeight());
    for (auto* label : {&tradingLabel, &selectionLabel, &indicatorLabel})
        if (label->isVisible())
            rows.place(*label, static_cast<int>(std::ceil(legendFont.getStringWidthFloat(label->getText()))) + 10);
    if (indicatorLabel.isVisible())
        for (auto& label : valueLabels)
            if (label->getText().isNotEmpty())
                rows.place(*label, label->getTextWidth() + 10);
}

void CLegend::paint(juce::Graphics& g) { kline::paintBackdrops(g, *this); }

void CLegend::lookAndFeelChanged() {
    indicatorLabel.setColour(juce::Label::textColourId, findColour(colour_ids::klineLegendName));
    colours.forget();
    // The refresh is posted rather than run here, so several look changes in a row end in one
    // refresh, which asks for each output's colour again.
    triggerAsyncUpdate();
}

void CLegend::handleAsyncUpdate() { refreshValues(); }
