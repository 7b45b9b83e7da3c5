/*
 * Runs a lower indicator pane by feeding one formula's results to three children: a value axis,
 * the lines and a title strip. New data goes through refresh, which recomputes the formula, then
 * the axis, then the points; a resize goes through relayout, which leaves the formula alone. The
 * title reads the same formulaData, either at the crosshair minute or, with -1, at the newest.
 */
#include "minute/pane/second_block.h"

#include "look/skin/colour_ids.h"
#include "look/text/shown_numbers.h"

#include "minute/axes/basic_y_coordinate.h"
#include "minute/axes/x_coordinate.h"
#include "look/text/utf8.h"

namespace {

const char* const blanks = "   ";

}  // namespace

ViewTitle::ViewTitle(MinFormulaData& formulaData_) : formulaData(formulaData_) {
    setInterceptsMouseClicks(false, false);
}

ViewTitle::~ViewTitle() = default;

void ViewTitle::update(std::int64_t time) {
    const auto params = formulaData.getParams();
    name = formulaData.getFormulaName();
    // Chosen while name is still the bare formula name: once the parameters are appended,
    // MACD(12,26,9) no longer equals MACD and would fall to 2 decimals.
    decimals = (name == "VOL" || name == "CJE") ? 0 : name == "MACD" ? 3 : 2;
    if (!params.empty()) {
        juce::StringArray texts;
        for (const auto p : params)
            texts.add(juce::String(p));
        name << "(" << texts.joinIntoString(",") << ")";
    }
    values = formulaData.valuesAt(time);
    repaint();
}

juce::String ViewTitle::valueText(double value) const {
    // Volumes in lots and amounts as the tips and the quote lists write them.
    if (name == "VOL")
        return shown::lotsText(value);
    if (name == "CJE")
        return shown::amountText(value, 2, false);
    return shown::amountText(value, decimals, true);
}

std::vector<ViewTitle::Part> ViewTitle::parts() const {
    std::vector<Part> out;
    const auto captionColour = findColour(colour_ids::minuteLegendName);
    if (name == "VOL")
        out.push_back({utf8("成交量"), captionColour});
    else if (name == "CJE")
        out.push_back({utf8("成交额"), captionColour});
    else
        out.push_back({name + blanks, captionColour});
    const int lineColours[] = {colour_ids::minuteLowerLine1, colour_ids::minuteLowerLine2, colour_ids::minuteLowerLine3};
    for (std::size_t i = 0; i < values.items.size(); ++i) {
        const auto& item = values.items[i];
        juce::Colour colour;
        // A line's own colour wins over the skin; -1 marks a line without one, and the first three
        // positions then have a skin colour to fall back on.
        if (item.colour != -1)
            colour = juce::Colour(static_cast<juce::uint32>(item.colour));
        else if (i < 3)
            colour = findColour(lineColours[i]);
        out.push_back({item.name + ":" + valueText(item.value), colour});
    }
    return out;
}

void ViewTitle::paint(juce::Graphics& g) {
    juce::AttributedString text;
    text.setJustification(juce::Justification::centredLeft);
    text.setWordWrap(juce::AttributedString::none);
    bool first = true;
    for (const auto& part : parts()) {
        text.append(part.text, font, part.colour);
        // The gap follows each value but not the caption, which brings its own blanks unless it is
        // one of the two fixed ones.
        if (!first)
            text.append(blanks, font, juce::Colours::transparentBlack);
        first = false;
    }
    text.draw(g, getLocalBounds().reduced(2, 0).toFloat());
}

SecondBlock::SecondBlock(Min_Data& data, XCoordinate& timeAxis_)
    : timeAxis(timeAxis_),
      formulaData(&data, false),
      valueAxis(formulaData, BasicYCoodinate::leftSide),
      lineView(formulaData, timeAxis_, valueAxis),
      title(formulaData) {
    // Later children lie on top, so the title is added last: resized places it over the lines.
    addAndMakeVisible(valueAxis);
    addAndMakeVisible(lineView);
    addAndMakeVisible(title);
    setInterceptsMouseClicks(false, false);
}

// Drops a queued title update before the members it would use are destroyed.
SecondBlock::~SecondBlock() { cancelPendingUpdate(); }

bool SecondBlock::setFormula(const juce::String& name) {
    const bool found = formulaData.setFormula(name);
    title.update(-1);
    return found;
}

void SecondBlock::changeFormula(const juce::String& name) {
    if (!formulaData.setFormulaIfChanged(name))
        return;
    refresh();
    repaint();
}

void SecondBlock::refresh() {
    formulaData.recompute();
    valueAxis.refresh();
    lineView.placePoints();
    // With the crosshair shown the title keeps its minute. Otherwise the update is deferred, and
    // several refreshes before the message loop runs end in one title update.
    if (!crosshairActive)
        triggerAsyncUpdate();
    repaint();
}

void SecondBlock::relayout() {
    valueAxis.updateRange();
    lineView.placePoints();
}

void SecondBlock::setCrosshairActive(bool active) {
    crosshairActive = active;
    title.update(active ? lineView.currentMinute() : -1);
}

void SecondBlock::updateTitleAtCrosshair() { title.update(lineView.currentMinute()); }

void SecondBlock::handleAsyncUpdate() { title.update(-1); }

void SecondBlock::mouseMove(const juce::MouseEvent& event) { valueAxis.mouseMove(event.getEventRelativeTo(&valueAxis)); }

void SecondBlock::mouseExit(const juce::MouseEvent& event) { valueAxis.mouseExit(event.getEventRelativeTo(&valueAxis)); }

void SecondBlock::resized() {
    auto r = getLocalBounds();
    valueAxis.setBounds(r.removeFromLeft(XCoordinate::margin));
    r.removeFromRight(XCoordinate::margin);
    // The lines take the full height before the title is cut from r, so the title overlaps their
    // top instead of pushing them down.
    lineView.setBounds(r);
    title.setBounds(r.removeFromTop(BasicYCoodinate::titleRows));
}
