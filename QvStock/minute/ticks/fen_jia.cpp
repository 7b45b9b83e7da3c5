/*
 * Draws traded price levels, one a row with figures and a bar split into buying and selling, in a
 * compact and a full form. resized asks the current painter for its row, header and title heights
 * and tells the model how many rows fit; the painter then copies the model's window and draws from
 * the copy. Bars are measured against one maximum volume from the model, so their lengths compare
 * across rows. The full component reuses these steps and puts another painter in view.
 */
#include "minute/ticks/fen_jia.h"

#include "frame/components/component_messages.h"
#include "look/skin/colour_ids.h"

#include "minute/detail/number_formats.h"
#include "minute/detail/security_record.h"
#include "minute/ticks/tick_cells.h"

namespace {

using tick_cells::drawHeaderCell;
using tick_cells::drawText;

constexpr float totalCell = 90.0f;
constexpr float shareCell = 50.0f;
constexpr float numberCell = 50.0f;
constexpr float priceCell = 80.0f;
constexpr float volumeCell = 100.0f;
constexpr float detailShareCell = 60.0f;
constexpr float textInset = 7.0f;

// Skips a pixel, then takes a cell of the width from the left.
juce::Rectangle<float> nextCell(juce::Rectangle<float>& row, float width) {
    row.removeFromLeft(1);
    return row.removeFromLeft(width);
}

}  // namespace

// ---- CTickGraph_View ----------------------------------------------------------------------

CTickGraph_View::CTickGraph_View(CTickGraph_Data& model)
    : rowHeight(tick_cells::rowFont().getHeight() + 5), font(tick_cells::rowFont()), model(model) {}

// The model fills an empty map, so levels that have left the window do not linger after the swap.
void CTickGraph_View::refresh() {
    PriceLevels copied;
    model.copyWindow(copied);
    levels.swap(copied);
}

// The level's total cancels out: a part is width * volume / maxVolume. With width 200, maxVolume
// 1000 and a level of 500, of which 300 bought and 150 sold, the bars are 60 and 30; the 50 in
// neither part leave no bar. room is the space the two bars may fill together.
std::pair<float, float> CTickGraph_View::barWidths(const PriceLevel& level, std::int64_t maxVolume, float width,
                                                   float room) {
    // Guards both divisions below: without a scale or a total there are no bars.
    if (maxVolume <= 0 || level.total <= 0)
        return {0.0f, 0.0f};
    const double ratio = static_cast<double>(level.total) / static_cast<double>(maxVolume);
    const auto part = [&](std::int64_t volume) {
        return static_cast<float>(width * static_cast<double>(volume) / static_cast<double>(level.total) * ratio);
    };
    const float buy = level.buy > 0 ? juce::jmin(part(level.buy), room) : 0.0f;
    // Buying takes its space first. With room 196, parts of 198 and 2 become 196 and 0, so the
    // pair cannot overrun the cell.
    const float sell = level.sell > 0 ? juce::jmin(part(level.sell), room - buy) : 0.0f;
    return {buy, sell};
}

// share is already a percentage, so only the sign is added. Without a maximum volume the cell
// stays empty.
juce::String CTickGraph_View::shareText(const PriceLevel& level, std::int64_t maxVolume) {
    if (maxVolume <= 0)
        return {};
    return detail_text::priceText(level.share, 2) + "%";
}

void CTickGraph_View::drawBars(juce::Graphics& g, juce::Rectangle<float> r, juce::Rectangle<float> d,
                               const PriceLevel& level, std::int64_t maxVolume, const juce::Component& colours) const {
    const auto [buy, sell] = barWidths(level, maxVolume, r.getWidth(), d.getWidth());
    if (buy > 0) {
        g.setColour(colours.findColour(colour_ids::tickGraphBuy));
        g.fillRect(d.removeFromLeft(buy));
    }
    // d has lost the buy part on its left by now, so the sell bar starts where that one ends.
    if (sell > 0) {
        g.setColour(colours.findColour(colour_ids::tickGraphSell));
        g.fillRect(d.removeFromLeft(sell));
    }
}

void CTickGraph_View::paint(juce::Graphics& g, const juce::Component& colours) {
    g.setColour(colours.findColour(colour_ids::tickGraphBorder));
    g.drawRect(bounds, 1.0f);
    g.setFont(font);
    auto area = bounds.reduced(tick_cells::sideMargin, 0);
    area.removeFromTop(tick_cells::sideMargin);
    // Read once, so all rows of one paint share a scale.
    const std::int64_t maxVolume = model.getMaxVolume();
    for (const auto& [key, level] : levels)
        drawLevel(g, area.removeFromTop(rowHeight), level, maxVolume, colours);
}

void CTickGraph_View::drawLevel(juce::Graphics& g, juce::Rectangle<float> row, const PriceLevel& level,
                                std::int64_t maxVolume, const juce::Component& colours) const {
    const ObjInfo& info = model.getInfo();
    row.removeFromLeft(tick_cells::rowIndent);
    const float priceWidth = font.getStringWidthFloat(info.isIndex() ? "00000.00" : "000.00");
    drawText(g, tick_cells::priceText(level.price, info), row.removeFromLeft(priceWidth),
             juce::Justification::centredLeft, colours.findColour(tick_cells::priceColour(level.price, model.getPrevClose())));
    drawText(g, tick_cells::unitsText(level.total, info), row.removeFromLeft(totalCell),
             juce::Justification::centredRight, colours.findColour(colour_ids::tickGraphTotalText));
    drawText(g, shareText(level, maxVolume), row.removeFromRight(shareCell), juce::Justification::centredRight,
             colours.findColour(colour_ids::tickListShareText));
    // The bars get what the fixed cells leave. Their lengths are scaled to the full cell but held
    // within the reduced one: a cell of 200 has room for 196.
    drawBars(g, row, row.reduced(2, 4), level, maxVolume, colours);
}

// ---- CGraphDetail_View --------------------------------------------------------------------

CGraphDetail_View::CGraphDetail_View(CTickGraph_Data& model) : CTickGraph_View(model) { rowHeight += 4; }

void CGraphDetail_View::paint(juce::Graphics& g, const juce::Component& colours) {
    g.setColour(colours.findColour(colour_ids::tickListBorder));
    g.drawRect(bounds, 1.0f);
    auto area = bounds;
    tick_cells::drawTitleBar(g, area.removeFromTop(titleHeight), model.getInfo(), colours);
    area.removeFromTop(2);
    drawHeader(g, area.removeFromTop(headerHeight), colours);
    g.setFont(font);

    // Copied again at paint time, next to the reads of the first index and the maximum, so rows,
    // numbers and bars follow the model's present window. Numbers are 1-based: a first index of 20
    // starts the list at 21.
    refresh();
    int number = model.getFirst() + 1;
    const std::int64_t maxVolume = model.getMaxVolume();
    for (const auto& [key, level] : levels)
        drawRow(g, area.removeFromTop(rowHeight), level, number++, maxVolume, colours);
}

// Fixed cells come off the left and the share off the right; the distribution gets the rest. In a
// width of 1000, five cells with a skipped pixel each take 435 and the share 60, leaving 505.
// drawRow takes its cells in the same order from the same constants, so a changed column must be
// changed in both.
void CGraphDetail_View::drawHeader(juce::Graphics& g, juce::Rectangle<float> area, const juce::Component& colours) const {
    g.setColour(colours.findColour(colour_ids::tickListHeaderLine));
    g.drawLine(area.getX(), area.getBottom(), area.getRight(), area.getBottom(), 1.0f);
    g.setFont(juce::Font(18.0f));
    const auto number = nextCell(area, numberCell);
    drawHeaderCell(g, u8"序号", number, number.reduced(5, 0), juce::Justification::centred, colours);
    for (const auto& [caption, width] : {std::pair<const char*, float>{u8"价格", priceCell}, {u8"成交手数", volumeCell},
                                         {u8"买盘", volumeCell}, {u8"卖盘", volumeCell}}) {
        const auto box = nextCell(area, width);
        drawHeaderCell(g, caption, box, box.reduced(textInset, 0), juce::Justification::centredRight, colours);
    }
    const auto share = area.removeFromRight(detailShareCell);
    drawHeaderCell(g, u8"占比率", share, share.withTrimmedRight(textInset), juce::Justification::centredRight, colours);
    const auto bars = area.reduced(1, 0);
    drawHeaderCell(g, u8"成交分布", bars, bars, juce::Justification::centred, colours);
}

void CGraphDetail_View::drawRow(juce::Graphics& g, juce::Rectangle<float> row, const PriceLevel& level, int number,
                                std::int64_t maxVolume, const juce::Component& colours) const {
    g.setColour(colours.findColour(colour_ids::tickListRowLine));
    g.drawLine(row.getX(), row.getBottom(), row.getRight(), row.getBottom(), 1.0f);
    const ObjInfo& info = model.getInfo();
    const auto shareColour = colours.findColour(colour_ids::tickListShareText);
    drawText(g, juce::String(number), row.removeFromLeft(numberCell).reduced(5, 0), juce::Justification::centred,
             shareColour);
    drawText(g, tick_cells::priceText(level.price, info), nextCell(row, priceCell).reduced(textInset, 0),
             juce::Justification::centredRight, colours.findColour(tick_cells::priceColour(level.price, model.getPrevClose())));
    drawText(g, tick_cells::unitsText(level.total, info), nextCell(row, volumeCell).reduced(textInset, 0),
             juce::Justification::centredRight, colours.findColour(colour_ids::tickGraphTotalText));
    drawText(g, tick_cells::unitsText(level.buy, info), nextCell(row, volumeCell).reduced(textInset, 0),
             juce::Justification::centredRight, shareColour);
    drawText(g, tick_cells::unitsText(level.sell, info), nextCell(row, volumeCell).reduced(textInset, 0),
             juce::Justification::centredRight, shareColour);
    drawText(g, shareText(level, maxVolume), row.removeFromRight(detailShareCell).withTrimmedRight(textInset),
             juce::Justification::centredRight, shareColour);
    // In a cell of 500 the room is 488, so a bar of the full width is cut by 12 and stays clear of
    // the cell's edges.
    drawBars(g, row, row.reduced(1, 0).reduced(5, 4), level, maxVolume, colours);
}

// ---- CFenJia ------------------------------------------------------------------------------

CFenJia::CFenJia(const juce::String& name, DetailSource& source)
    : TickViewComponent(name, source, std::make_unique<CTickGraph_Data>(source), openPriceDetailPage),
      view(std::make_unique<CTickGraph_View>(getGraphModel())) {}

CFenJia::~CFenJia() = default;

void CFenJia::refreshRows() { view->refresh(); }

void CFenJia::paint(juce::Graphics& g) {
    BaseComponent::paint(g);
    view->paint(g, *this);
}

void CFenJia::resized() {
    const auto r = getLocalBounds().toFloat();
    // The heights come from the painter, so one sum serves both forms. With 300 left and rows of
    // 24 it gives 12; a negative rest becomes 0 below.
    const float rows = (r.getHeight() - view->getHeaderHeight() - view->getTitleHeight()) / view->getRowHeight();
    getGraphModel().setRowCount(juce::jmax(0, static_cast<int>(rows)));
    view->setBounds(r);
}

// ---- CFenJiaDetail ------------------------------------------------------------------------

CFenJiaDetail::CFenJiaDetail(const juce::String& name, DetailSource& source) : CFenJia(name, source) {
    // Replaces and destroys the compact painter made by the base constructor; the new one works on
    // the same model. refreshRows, paint and resized go through view and so reach it.
    view = std::make_unique<CGraphDetail_View>(getGraphModel());
}

// The security step has first claim on the key; one it does not take goes to CFenJia.
bool CFenJiaDetail::keyPressed(const juce::KeyPress& key) { return stepSecurity(key) || CFenJia::keyPressed(key); }
