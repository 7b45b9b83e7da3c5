/*
 * Draws trades as rows, in one column or in several, from a copy of the model's window. Both
 * components work in the same steps: resized gives the painter its bounds and passes the number of
 * rows that fit to takeRowCount, refreshRows makes the painter copy the window, and paint draws
 * the trades from that copy, asking the model just for the security's record and previous close.
 * The full list still holds the compact painter it inherits, but sends all three steps to its own.
 */
#include "minute/ticks/fen_bi.h"

#include "frame/components/component_messages.h"
#include "look/skin/colour_ids.h"

#include "minute/detail/security_record.h"
#include "minute/ticks/tick_cells.h"

namespace {

using tick_cells::drawHeaderCell;
using tick_cells::drawText;

constexpr float arrowCell = 15.0f;
constexpr float detailArrowCell = 8.0f;
constexpr float arrowInset = 3.0f;
constexpr std::int64_t secondsPerHour = 3600;

float widthOf(const juce::Font& font, const char* text) { return font.getStringWidthFloat(text); }

}  // namespace

// ---- CFenBi::CView ------------------------------------------------------------------------

CFenBi::CView::CView(CTick_Data& model)
    : rowHeight(tick_cells::rowFont().getHeight() + 5), font(tick_cells::rowFont()), model(model) {}

// The copy is made aside and swapped in, so rows goes from one complete window to the next and the
// old one is released here.
void CFenBi::CView::refresh() {
    std::deque<TickItem> copied;
    model.copyWindow(copied);
    rows.swap(copied);
}

// Integer division numbers the hours, so 3599 and 3600 differ (0 and 1) while 3600 and 7199 do
// not. 0 means no time: the first row, for which paint passes 0 as previous, gets no line.
bool CFenBi::CView::hourLineBetween(std::int64_t previous, std::int64_t time) {
    return previous != 0 && time != 0 && previous / secondsPerHour != time / secondsPerHour;
}

int CFenBi::CView::directionColour(const TickItem& tick) {
    return tick.MaiMaiFangXiang == 1 ? colour_ids::rise : colour_ids::fall;
}

void CFenBi::CView::paint(juce::Graphics& g, const juce::Component& colours) {
    g.setColour(colours.findColour(colour_ids::tickViewBorder));
    g.drawRect(bounds, 1.0f);
    auto area = bounds.reduced(tick_cells::sideMargin, 0);
    area.removeFromTop(tick_cells::sideMargin);
    std::int64_t previous = 0;
    for (const TickItem& tick : rows) {
        drawRow(g, area.removeFromTop(rowHeight), tick, previous, colours);
        previous = tick.ShiJian;
    }
}

// The cells are cut from row one after another, so the order of the calls sets the layout. The
// time and the count go first; the price gets half of what is left less 10, and after the arrow's
// cell the volume gets the remainder. With 200 left, that is 90 for the price, 15 for the arrow
// and 95 for the volume.
void CFenBi::CView::drawRow(juce::Graphics& g, juce::Rectangle<float> row, const TickItem& tick,
                            std::int64_t previous, const juce::Component& colours) const {
    if (hourLineBetween(previous, tick.ShiJian)) {
        const float dashes[] = {4.0f, 4.0f};
        g.setColour(colours.findColour(colour_ids::tickViewHourLine));
        g.drawDashedLine(juce::Line<float>(row.getX(), row.getY(), row.getRight(), row.getY()), dashes, 2, 1.0f);
    }
    row.removeFromLeft(tick_cells::rowIndent);
    g.setFont(font);
    const ObjInfo& info = model.getInfo();
    const float timeWidth = widthOf(font, "00:00:00");
    drawText(g, tick_cells::timeText(tick.ShiJian), row.removeFromLeft(timeWidth), juce::Justification::centredLeft,
             colours.findColour(colour_ids::tickViewTimeText));
    drawText(g, juce::String(tick.DanCiChengJiaoDanBiShu), row.removeFromRight(timeWidth),
             juce::Justification::centredRight, colours.findColour(colour_ids::tickViewCountText));
    drawText(g, tick_cells::priceText(tick.ChengJiaoJia, info), row.removeFromLeft(row.getWidth() / 2 - 10),
             juce::Justification::centredRight, colours.findColour(tick_cells::priceColour(tick.ChengJiaoJia, model.getPrevClose())));
    drawArrow(g, row.removeFromRight(arrowCell).reduced(0, arrowInset), tick, colours);
    drawText(g, tick_cells::unitsText(tick.DanCiChengJiaoLiang, info), row, juce::Justification::centredRight,
             colours.findColour(directionColour(tick)));
}

void CFenBi::CView::drawArrow(juce::Graphics& g, juce::Rectangle<float> cell, const TickItem& tick,
                              const juce::Component& colours) const {
    const bool buy = tick.MaiMaiFangXiang == 1;
    const float x = cell.getCentreX();
    // JUCE puts the head at the end of the line, so swapping the two points is what turns the
    // arrow.
    const juce::Line<float> line = buy ? juce::Line<float>(x, cell.getBottom(), x, cell.getY())
                                       : juce::Line<float>(x, cell.getY(), x, cell.getBottom());
    g.setColour(colours.findColour(directionColour(tick)));
    g.drawArrow(line, 4.0f, 8.0f, 7.0f);
}

// ---- CDetail_View -------------------------------------------------------------------------

void CDetail_View::setBounds(const juce::Rectangle<float>& r) {
    bounds = r;
    // A width of 1000 gives 3 columns of about 333, 2400 stops at 6 columns of 400, and 299 gives
    // none, which makes rowsFor return 0 and avoids the division below.
    columnCount = juce::jmin(static_cast<int>(r.getWidth() / static_cast<float>(minColumnWidth)), maxColumns);
    columnWidth = columnCount > 0 ? juce::jmax(r.getWidth() / static_cast<float>(columnCount), static_cast<float>(minColumnWidth))
                                  : 0.0f;
}

// The title, a gap of 2 and the header take 55 off the height: with rows of 20, a height of 665
// leaves 610, so 30 rows a column and 90 in 3 columns. A height too small for them counts as 0,
// not as a negative number.
int CDetail_View::rowsFor(float height) const {
    const float perColumn = (height - static_cast<float>(headerHeight) - 2 - static_cast<float>(titleHeight)) / rowHeight;
    return columnCount * juce::jmax(0, static_cast<int>(perColumn));
}

void CDetail_View::paint(juce::Graphics& g, const juce::Component& colours) {
    g.setColour(colours.findColour(colour_ids::tickListBorder));
    g.drawRect(bounds, 1.0f);
    auto area = bounds;
    tick_cells::drawTitleBar(g, area.removeFromTop(static_cast<float>(titleHeight)), model.getInfo(), colours);
    area.removeFromTop(2);

    // One iterator runs through all columns, so each goes on where the last stopped. When the
    // trades run out, the remaining columns still get their header and line.
    auto tick = rows.begin();
    int counter = 0;
    for (int c = 0; c < columnCount; ++c) {
        auto column = area.removeFromLeft(columnWidth).reduced(1, 0);
        drawColumnHeader(g, column.removeFromTop(static_cast<float>(headerHeight)), colours);
        // Comes to the same number as in rowsFor. The two must agree, or the rows asked of the
        // model would not match the places drawn here.
        const int perColumn = static_cast<int>(column.getHeight() / rowHeight);
        g.setColour(colours.findColour(colour_ids::tickListColumnLine));
        // The column was narrowed by 1 on each side, so this is its outer edge, cut to a whole
        // pixel.
        const float x = static_cast<float>(static_cast<int>(column.getRight() + 1));
        g.drawLine(x, column.getY(), x, column.getY() + static_cast<float>(perColumn) * rowHeight, 1.0f);
        while (tick != rows.end()) {
            drawRow(g, column.removeFromTop(rowHeight), *tick, colours);
            ++tick;
            // counter is the row's index within the column: with 30 rows to a column, index 29 is
            // the last and ends it.
            if (counter >= perColumn - 1) {
                counter = 0;
                break;
            }
            ++counter;
        }
    }
}

void CDetail_View::drawColumnHeader(juce::Graphics& g, juce::Rectangle<float> area,
                                    const juce::Component& colours) const {
    const auto header = area;
    // Sample texts measured in the row font, before the header font is set. drawRow measures the
    // same texts and halves the rest the same way, so the captions stand over their columns;
    // change both together.
    const float timeWidth = widthOf(font, "0000:0000:0000");
    const float countWidth = widthOf(font, "0000:00");
    g.setFont(juce::Font(18.0f));
    const auto time = area.removeFromLeft(timeWidth);
    drawHeaderCell(g, u8"时间", time, time, juce::Justification::centred, colours);
    const auto count = area.removeFromRight(countWidth);
    drawHeaderCell(g, u8"笔数", count, count.reduced(5, 0), juce::Justification::centredRight, colours);
    const float half = (area.getWidth() - 3) / 2;
    area.removeFromLeft(1);
    const auto price = area.removeFromLeft(half).reduced(1, 0);
    drawHeaderCell(g, u8"成交价", price, price, juce::Justification::centredRight, colours);
    const auto volume = area.reduced(1, 0);
    drawHeaderCell(g, u8"成交手数", volume, volume, juce::Justification::centredRight, colours);

    g.setColour(colours.findColour(colour_ids::tickListHeaderLine));
    g.drawLine(header.getX(), header.getBottom(), header.getRight(), header.getBottom(), 1.0f);
    g.setColour(colours.findColour(colour_ids::tickListColumnLine));
    g.drawLine(header.getRight() + 1, header.getY(), header.getRight() + 1, header.getBottom(), 1.0f);
}

void CDetail_View::drawRow(juce::Graphics& g, juce::Rectangle<float> row, const TickItem& tick,
                           const juce::Component& colours) const {
    g.setColour(colours.findColour(colour_ids::tickListRowLine));
    g.drawLine(row.getX(), row.getBottom(), row.getRight(), row.getBottom(), 1.0f);
    g.setFont(font);
    const ObjInfo& info = model.getInfo();
    drawText(g, tick_cells::timeText(tick.ShiJian), row.removeFromLeft(widthOf(font, "0000:0000:0000")),
             juce::Justification::centred, colours.findColour(colour_ids::tickViewTimeText));
    drawText(g, juce::String(tick.DanCiChengJiaoDanBiShu), row.removeFromRight(widthOf(font, "0000:00")).reduced(5, 0),
             juce::Justification::centredRight, colours.findColour(colour_ids::tickViewCountText));
    const float half = (row.getWidth() - 3) / 2;
    row.removeFromLeft(1);
    drawText(g, tick_cells::priceText(tick.ChengJiaoJia, info), row.removeFromLeft(half).reduced(1, 0),
             juce::Justification::centredRight, colours.findColour(tick_cells::priceColour(tick.ChengJiaoJia, model.getPrevClose())));
    row.removeFromRight(1);
    drawArrow(g, row.removeFromRight(detailArrowCell).reduced(0, arrowInset), tick, colours);
    drawText(g, tick_cells::unitsText(tick.DanCiChengJiaoLiang, info), row, juce::Justification::centredRight,
             colours.findColour(directionColour(tick)));
}

// ---- CFenBi -------------------------------------------------------------------------------

CFenBi::CFenBi(const juce::String& name, DetailSource& source)
    : TickViewComponent(name, source, std::make_unique<CTick_Data>(source), openTimeDetailPage),
      view(std::make_unique<CView>(getModel())) {}

CFenBi::~CFenBi() = default;

int CFenBi::getPreferredHeight(bool) const { return 188; }

void CFenBi::refreshRows() { view->refresh(); }

void CFenBi::paint(juce::Graphics& g) {
    BaseComponent::paint(g);
    view->paint(g, *this);
}

void CFenBi::resized() {
    const auto r = getLocalBounds().toFloat();
    view->setBounds(r);
    // A fraction of a row is dropped: a height of 188 with rows of 24 gives 7.
    takeRowCount(static_cast<int>(r.getHeight() / view->getRowHeight()));
}

// ---- CFenBiDetail -------------------------------------------------------------------------

CFenBiDetail::CFenBiDetail(const juce::String& name, DetailSource& source)
    : CFenBi(name, source), detailView(std::make_unique<CDetail_View>(getModel())) {}

CFenBiDetail::~CFenBiDetail() = default;

// A key that steps the security ends here; any other goes on to the compact list's handling.
bool CFenBiDetail::keyPressed(const juce::KeyPress& key) { return stepSecurity(key) || CFenBi::keyPressed(key); }

void CFenBiDetail::refreshRows() { detailView->refresh(); }

void CFenBiDetail::paint(juce::Graphics& g) {
    // Goes past CFenBi::paint, which would draw the compact list as well.
    BaseComponent::paint(g);
    detailView->paint(g, *this);
}

void CFenBiDetail::resized() {
    const auto r = getLocalBounds().toFloat();
    // Must come first, as rowsFor multiplies by the column count set here.
    detailView->setBounds(r);
    takeRowCount(detailView->rowsFor(r.getHeight()));
}
