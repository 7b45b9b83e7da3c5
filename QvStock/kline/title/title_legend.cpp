/*
 * Keeps a set of text items, measures them and flows them into rows, and refreshes the indicator's
 * values from series data it merely points to. The setters change texts or create labels and then
 * call resized, which measures the items, places them and tells the listener when the total width
 * or the rows' height changed. refreshValues is the frequent path: it rewrites the value items in
 * place and asks for a layout only when their number or a width changed. A look and feel change
 * drops the cached output colours and refreshes the values asynchronously.
 */
#include "kline/title/title_legend.h"

#include <cfloat>
#include <cmath>

#include "look/skin/colour_ids.h"
#include "kline/indicator/formula_data.h"
#include "kline/indicator/gbk_display.h"
#include "kline/indicator/legend_rows.h"
#include "kline/indicator/legend_text.h"

namespace {

int textWidth(const juce::Font& font, const juce::String& text) {
    // Rounded up, so a fraction of a pixel does not cut the last character.
    return static_cast<int>(std::ceil(font.getStringWidthFloat(text)));
}

}  // namespace

Title_Legend::Title_Legend() {
    nameLabel.setFont(juce::Font(17.0f, juce::Font::plain));
    nameLabel.setJustificationType(juce::Justification::centredRight);
    periodLabel.setFont(legendFont);
    periodLabel.setJustificationType(juce::Justification::centredLeft);
    for (auto* label : {&nameLabel, &periodLabel}) {
        label->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*label);
    }
    nameLabel.setColour(juce::Label::textColourId, findColour(colour_ids::klineLegendName));
    periodLabel.setColour(juce::Label::textColourId, findColour(colour_ids::klineLegendPeriod));
}

// An update still pending from lookAndFeelChanged must not reach refreshValues once the members
// are being destroyed.
Title_Legend::~Title_Legend() { cancelPendingUpdate(); }

void Title_Legend::setSecurityName(const juce::String& name) {
    nameLabel.setText(name, juce::dontSendNotification);
    resized();
}

void Title_Legend::setPeriodName(const juce::String& name) {
    periodLabel.setText(name, juce::dontSendNotification);
    resized();
}

std::unique_ptr<QvLabel> Title_Legend::makeNameLabel() {
    auto label = makeQvLabel();
    label->setFont(legendFont);
    label->setJustificationType(juce::Justification::centredLeft);
    label->setListener(this);
    addAndMakeVisible(*label);
    return label;
}

void Title_Legend::showName(std::unique_ptr<QvLabel>& label, const juce::String& text) {
    // Name labels are made on first use and reused for later texts; removeFormula deletes them,
    // and the next name makes a new one.
    if (label == nullptr)
        label = makeNameLabel();
    label->setText(text, juce::dontSendNotification);
    resized();
}

void Title_Legend::setTradingSystemName(const juce::String& name) { showName(tradingLabel, name); }

void Title_Legend::setSelectionName(const juce::String& name) { showName(selectionLabel, name); }

void Title_Legend::setFormula(CFormula_Data* data) {
    if (data == nullptr || data->getFormula() == nullptr)
        return;
    const auto& formula = *data->getFormula();
    // For the first two types just the name is copied and the data is not kept. Every other type
    // becomes the indicator, whose data stays referenced through source.
    switch (formula.getType()) {
        case formula::kTraderType: setTradingSystemName(kline::fromGbk(formula.getName())); return;
        case formula::kSelectorType: setSelectionName(kline::fromGbk(formula.getName())); return;
        default: setIndicator(data); return;
    }
}

void Title_Legend::setIndicator(CFormula_Data* data) {
    // Null clears the source and leaves the labels in place; removeFormula(indicatorFormula) takes
    // those away.
    source = data;
    if (data == nullptr)
        return;
    juce::String text;
    // MA's values carry its names (MA5, MA10 ...).
    if (data->getFormulaName() != "MA") {
        text = kline::fromGbk(data->getFormulaName());
        if (data->getFormula() != nullptr)
            text += kline::parameterText(*data->getFormula());
    }
    // Called for MA's empty text too: resized places the value items only while the indicator
    // label exists, though an empty label itself gets no place.
    showName(indicatorLabel, text);
}

void Title_Legend::deleteValueLabels() {
    for (auto& label : valueLabels)
        removeChildComponent(label.get());
    valueLabels.clear();
}

void Title_Legend::refreshValues() {
    if (source == nullptr)
        return;
    if (const juce::String failure = kline::runFailureText(*source); failure.isNotEmpty()) {
        // The formula was stopped or refused: the place of its values says so.
        if (valueLabels.size() == 1 && valueLabels[0]->getText() == failure)
            return;
        deleteValueLabels();
        outputNames.clear();
        auto label = std::make_unique<LegendValue>(legendFont, juce::BorderSize<int>(1, 5, 1, 5));
        label->setText(failure);
        label->setTextColour(juce::Colours::red);
        addAndMakeVisible(*label);
        // A rebuilt item follows the name's visibility, so a refresh does not bring back values
        // that setIndicatorVisible has hidden.
        label->setVisible(indicatorLabel == nullptr || indicatorLabel->isVisible());
        valueLabels.push_back(std::move(label));
        resized();
        return;
    }
    const std::vector<CFormula_Data::OutputName>& names = source->getOutputNames();
    if (source->getVisibleCount() < 1 || names.empty()) {
        deleteValueLabels();
        resized();
        return;
    }
    // outputNames, outputNameTexts and valueLabels are matched by index, so the texts are rebuilt
    // in the order of the names.
    if (names != outputNames) {
        outputNames = names;
        outputNameTexts.clear();
        for (const auto& named : outputNames)
            outputNameTexts.push_back(kline::fromGbk(named.name));
    }
    // The items are placed again only when they are new or one of them changed its width.
    bool moved = valueLabels.size() != outputNames.size();
    // Items are recreated when their number differs; with an equal number they are reused by
    // position and take the new names below.
    if (moved) {
        deleteValueLabels();
        const bool visible = indicatorLabel == nullptr || indicatorLabel->isVisible();
        for (std::size_t i = 0; i < outputNames.size(); ++i) {
            // The margins of the title row's labels.
            auto label = std::make_unique<LegendValue>(legendFont, juce::BorderSize<int>(1, 5, 1, 5));
            addChildComponent(*label);
            label->setVisible(visible);
            valueLabels.push_back(std::move(label));
        }
    }
    const int offset = source->getCrosshairOffset();
    // A negative offset means no crosshair and selects the end bar. Otherwise the offset counts
    // from the first visible bar: with bars 100 to 180, an offset of 5 reads bar 105 and -1 reads
    // bar 180.
    const int bar = offset < 0 ? source->getEndIndex() : offset + source->getBeginIndex();
    const int decimals = source->getDecimals();
    const kline::ValueForm form = kline::valueFormOf(*source);
    for (std::size_t i = 0; i < outputNames.size(); ++i) {
        LegendValue& label = *valueLabels[i];
        const int output = outputNames[i].output;
        const double value = source->getLineValue(output, bar);
        // showValue stands left of || on purpose: with moved first, short-circuiting would skip
        // the update of every item after the first one that moved.
        moved = label.showValue(outputNameTexts[i], value, decimals, form) || moved;
        const double colour = colours.of(*source, output);
        // At -DBL_MAX the item keeps the text colour it has.
        if (colour > -DBL_MAX)
            label.setTextColour(juce::Colour(static_cast<juce::uint32>(colour)));
    }
    if (moved)
        resized();
}

void Title_Legend::setOverlayLabels(const std::vector<OverlayEntry>& overlays) {
    for (auto& label : overlayLabels)
        removeChildComponent(label.get());
    overlayLabels.clear();
    // The entries are kept for their colour ids, which lookAndFeelChanged looks up again in the
    // new skin.
    overlayEntries = overlays;
    for (const auto& entry : overlayEntries) {
        auto label = std::make_unique<juce::Label>();
        label->setColour(juce::Label::textColourId, findColour(entry.colourId));
        label->setText(entry.name, juce::dontSendNotification);
        label->setFont(legendFont);
        label->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*label);
        overlayLabels.push_back(std::move(label));
    }
    resized();
}

void Title_Legend::setIndicatorVisible(bool visible) {
    if (source == nullptr)
        return;
    if (indicatorLabel != nullptr)
        indicatorLabel->setVisible(visible);
    for (auto& label : valueLabels)
        label->setVisible(visible);
}

void Title_Legend::removeFormula(int formulaType) {
    switch (formulaType) {
        case indicatorFormula:
            // Cleared together with the labels, so a refresh that comes later returns at once
            // instead of reading data whose owner is gone.
            source = nullptr;
            indicatorLabel.reset();
            deleteValueLabels();
            break;
        case selectionFormula: selectionLabel.reset(); break;
        case tradingSystem: tradingLabel.reset(); break;
        default: break;
    }
    resized();
}

void Title_Legend::setLite(bool lite) {
    if (!lite)
        return;
    // Without mouse clicks a label gets neither hover nor press, so its close cross does not
    // appear.
    for (auto* label : {tradingLabel.get(), selectionLabel.get(), indicatorLabel.get()})
        if (label != nullptr)
            label->setInterceptsMouseClicks(false, false);
}

void Title_Legend::closeClicked(QvLabel* label) {
    if (listener == nullptr)
        return;
    // The label is recognised by its address. Nothing is removed here; the name stays until
    // removeFormula is called.
    if (label == tradingLabel.get())
        listener->closeFormula(tradingSystem);
    else if (label == selectionLabel.get())
        listener->closeFormula(selectionFormula);
    else if (label == indicatorLabel.get())
        listener->closeFormula(indicatorFormula);
}

juce::Rectangle<int> Title_Legend::valuesArea() const {
    juce::Rectangle<int> area;
    // The first label's bounds replace the empty start rectangle, so the origin does not become
    // part of the union.
    for (const auto& label : valueLabels)
        area = area.isEmpty() ? label->getBounds() : area.getUnion(label->getBounds());
    return area;
}

// Also called directly whenever a text changes, not just on a new size. Each item's width is its
// text plus a margin: a text 40 wide takes 55 as a name and 50 as a value, period or overlay.
void Title_Legend::resized() {
    // The items in the order they read; the name's width is that of its own font.
    std::vector<std::pair<juce::Component*, int>> items;
    if (nameLabel.isVisible())
        items.emplace_back(&nameLabel, textWidth(nameLabel.getFont(), nameLabel.getText()) + 15);
    if (periodLabel.isVisible())
        items.emplace_back(&periodLabel, textWidth(legendFont, periodLabel.getText()) + 10);
    // Visibility is not checked for the formula names and values, so an indicator hidden by
    // setIndicatorVisible keeps its room and the other items stay where they are.
    for (auto* label : {tradingLabel.get(), selectionLabel.get()})
        if (label != nullptr)
            items.emplace_back(label, textWidth(legendFont, label->getText()) + 15);
    if (indicatorLabel != nullptr) {
        if (indicatorLabel->getText().isNotEmpty())
            items.emplace_back(indicatorLabel.get(), textWidth(legendFont, indicatorLabel->getText()) + 15);
        for (auto& label : valueLabels)
            if (label->getText().isNotEmpty())
                items.emplace_back(label.get(), label->getTextWidth() + 10);
    }
    for (auto& label : overlayLabels)
        items.emplace_back(label.get(), textWidth(legendFont, label->getText()) + 10);

    kline::LegendRows rows(getWidth(), getHeight());
    int width = 0;
    for (const auto& [item, itemWidth] : items) {
        rows.place(*item, itemWidth);
        // Summed regardless of wrapping: items of 55, 50 and 50 need 155, even when they end up in
        // two rows.
        width += itemWidth;
    }
    const bool changed = width != neededWidth || rows.height() != rowsHeight;
    // Both sizes are stored before the listener hears of the change, so its getters return the new
    // values. If it answers by resizing the legend, this method runs again, and an unchanged
    // result ends the exchange.
    neededWidth = width;
    rowsHeight = rows.height();
    if (changed && listener != nullptr)
        listener->legendSizeChanged();
}

bool Title_Legend::hitTest(int x, int y) {
    // Below the title row the legend lies over the price pane, which keeps its clicks but on a
    // formula's name.
    if (y < kline::legendRowHeight)
        return true;
    // A hidden name takes no clicks, although it still has its bounds.
    for (const auto* label : {tradingLabel.get(), selectionLabel.get(), indicatorLabel.get()})
        if (label != nullptr && label->isVisible() && label->getBounds().contains(x, y))
            return true;
    return false;
}

void Title_Legend::paint(juce::Graphics& g) { kline::paintBackdrops(g, *this); }

void Title_Legend::lookAndFeelChanged() {
    nameLabel.setColour(juce::Label::textColourId, findColour(colour_ids::klineLegendName));
    periodLabel.setColour(juce::Label::textColourId, findColour(colour_ids::klineLegendPeriod));
    if (indicatorLabel != nullptr)
        indicatorLabel->setColour(juce::Label::textColourId, findColour(colour_ids::klineLegendName));
    for (std::size_t i = 0; i < overlayLabels.size() && i < overlayEntries.size(); ++i)
        overlayLabels[i]->setColour(juce::Label::textColourId, findColour(overlayEntries[i].colourId));
    // The output colours are looked up anew after a skin change. The refresh is posted rather than
    // run here, and several changes in a row end in one refresh.
    colours.forget();
    triggerAsyncUpdate();
}

void Title_Legend::handleAsyncUpdate() { refreshValues(); }
