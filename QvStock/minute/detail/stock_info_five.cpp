/*
 * Draws the order book of one security: a header with two imbalance figures, then ten rows with
 * the asks above the bids. On a repaint the painter copies the book out of the holder, and rowOf
 * turns each row index into texts and colour ids through rowValues, which finds side and level
 * from the row's position. Before a book has come the copied record is empty, so the header uses
 * its waiting form and the rows show no value by themselves. The layout depends on the area last
 * stored by the panel's resized.
 */
#include "minute/detail/stock_info_five.h"

#include "minute/detail/number_formats.h"
#include "minute/detail/security_record.h"

#include "frame/security/price_decimals.h"
#include "look/skin/colour_ids.h"
#include "look/text/shown_numbers.h"
#include "look/text/utf8.h"

namespace {

constexpr float fiveLeftMargin = 14.0f;
constexpr float captionMargin = 14.0f;
constexpr float rowRightMargin = 8.0f;
constexpr float minimumGap = 4.0f;
// The CJK face draws wider than the face the panel was drawn for: a long value is narrowed a
// little before it is shortened.
constexpr float fiveMinimumValueScale = 0.8f;

// rowOf passes the previous close as the reference; headerOf passes 0, which makes this a test of
// the sign.
int toneOf(double value, double reference) {
    return value > reference ? colour_ids::rise : value < reference ? colour_ids::fall : colour_ids::unchanged;
}

// "  ", a "+" before a positive value, then the value with 2 decimals, whatever the decimals of
// the security's prices: the imbalance is a percentage and the difference a count of units.
juce::String imbalanceText(double value) {
    return juce::String("  ") + (value > 0 ? "+" : "") + shown::fixedText(value, 2);
}

}  // namespace

CStockInfoFivePainter::CStockInfoFivePainter(CStockInfoFiveData& data) : data(data) {
    // The labels stand in drawing order from the top. rowValues derives side and level from the
    // index, so moving a label also changes the price shown beside it.
    const char* const labels[rowCount] = {u8"卖五", u8"卖四", u8"卖三", u8"卖二", u8"卖一",
                                          u8"买一", u8"买二", u8"买三", u8"买四", u8"买五"};
    for (int i = 0; i < rowCount; ++i)
        rows[static_cast<std::size_t>(i)] = utf8(labels[i]);
}

// A label that matches no row leaves price and quantity untouched, so the caller has to initialise
// them, as rowOf does with 0.
void CStockInfoFivePainter::rowValues(const juce::String& label, const FiveOrder& record, std::int64_t unit,
                                      double& price, std::int64_t& quantity) const {
    for (int i = 0; i < rowCount; ++i) {
        if (rows[static_cast<std::size_t>(i)] != label)
            continue;
        // Rows 0-4 are the asks from the fifth level up, rows 5-9 the bids from the first down.
        const bool ask = i < rowCount / 2;
        // Level 0 is the best price on either side: rows 0 to 4 give levels 4 to 0, and rows 5 to
        // 9 give levels 0 to 4.
        const int level = ask ? rowCount / 2 - 1 - i : i - rowCount / 2;
        price = ask ? record.WeiTuoMaiChuJia[level] : record.WeiTuoMaiRuJia[level];
        // The quantity ends as a whole number of units: 1250 shares with a unit of 100 show as 12.
        // The test on the unit prevents a division by zero.
        quantity = (ask ? record.WeiTuoMaiChuLiang[level] : record.WeiTuoMaiRuLiang[level]) / (unit > 0 ? unit : 1);
        return;
    }
}

CStockInfoFivePainter::Row CStockInfoFivePainter::rowOf(int i, const FiveOrder& record, const ObjInfo& info) const {
    Row row;
    row.label = rows[static_cast<std::size_t>(i)];
    double price = 0;
    std::int64_t quantity = 0;
    rowValues(row.label, record, detail_record::unitOf(info), price, quantity);
    // A price of 0 marks a level without an order, and also every level while no book has come;
    // its quantity is then not shown either.
    if (price == 0) {
        row.price = row.quantity = shown::noValueText();
        row.priceColour = row.quantityColour = colour_ids::detailLabel;
        return row;
    }
    row.price = detail_text::priceText(price, price_decimals::of(info));
    row.priceColour = toneOf(price, record.ZuoShou);
    row.quantity = juce::String(quantity);
    row.quantityColour = colour_ids::detailHighlight;
    return row;
}

// Tries ten rows and then fewer until a row is high enough for the font and its gap. If a row
// needs 22 and 200 are left, ten rows give 20, which is too low, and nine give about 22.2. The
// result is 0 when not even one row fits.
float CStockInfoFivePainter::rowHeightFor(float height) {
    const float space = height - headerHeight;
    for (int n = rowCount; n > 0; --n) {
        const float h = space / static_cast<float>(n);
        if (h >= fontHeight + minimumGap)
            return h;
    }
    return 0;
}

void CStockInfoFivePainter::paint(juce::Graphics& g, const juce::Component& colours) {
    FiveOrder record;
    const bool booked = data.copyFiveOrder(&record);
    const ObjInfo& info = data.getInfo();
    const float width = area.getWidth();
    g.setFont(juce::Font(fontHeight));

    drawHeader(g, {0, 0, width, headerHeight}, booked ? headerOf(record, info) : awaitingHeader(), colours);
    g.setColour(colours.findColour(colour_ids::detailSeparator));
    g.drawLine(1, headerHeight, width + 15, headerHeight, 1);

    const float h = rowHeightFor(area.getHeight());
    // Without a usable row height, the header and its line are all that is drawn.
    if (h <= 0)
        return;
    // The captions take a fifth of the width and the rows the rest: of 200, that is 40 for the
    // captions and 160 less the right margin of 8 for the rows.
    drawSideCaptions(g, {area.getX(), headerHeight, width / 5, rowCount * h}, colours);
    for (int i = 0; i < rowCount; ++i) {
        const float top = headerHeight + static_cast<float>(i) * h;
        // Row 5 is the first bid, so this line separates the two sides.
        if (i == rowCount / 2) {
            g.setColour(colours.findColour(colour_ids::detailSeparator));
            g.drawLine(0, top, width + 14, top, 1);
        }
        drawRow(g, {area.getX() + width / 5, top, width / 5 * 4 - rowRightMargin, h}, rowOf(i, record, info), colours);
    }
}

CStockInfoFivePainter::Header CStockInfoFivePainter::headerOf(const FiveOrder& record, const ObjInfo& info) {
    // Dividing as double keeps part units: -250 with a unit of 100 gives -2.5, where whole numbers
    // would lose the half.
    const double difference = record.WeiCha / static_cast<double>(detail_record::unitOf(info));
    return {imbalanceText(record.WeiBi), imbalanceText(difference), toneOf(record.WeiBi, 0),
            toneOf(difference, 0)};
}

CStockInfoFivePainter::Header CStockInfoFivePainter::awaitingHeader() {
    // Begins with the same two spaces as imbalanceText, so the text does not shift sideways when
    // the first book arrives.
    const juce::String none = "  " + shown::noValueText();
    return {none, none, colour_ids::detailLabel, colour_ids::detailLabel};
}

void CStockInfoFivePainter::drawHeader(juce::Graphics& g, juce::Rectangle<float> r, const Header& header,
                                       const juce::Component& colours) const {
    // Each cut takes its share of what is left, not of the full width. A header 400 wide splits
    // into 80, then 120 of the remaining 320, then 80 of the remaining 200, and 120 for the
    // difference.
    const auto ratioCaption = r.removeFromLeft(r.getWidth() / 5);
    const auto ratio = r.removeFromLeft(r.getWidth() * 3 / 8);
    const auto differenceCaption = r.removeFromLeft(r.getWidth() * 2 / 5);
    const auto difference = r;

    g.setColour(colours.findColour(colour_ids::detailLabel));
    g.drawText(utf8("委比:"), ratioCaption, juce::Justification::centredRight, true);
    g.drawText(utf8("委差:"), differenceCaption, juce::Justification::centredRight, true);
    g.setColour(colours.findColour(header.ratioColour));
    g.drawFittedText(header.ratio, ratio.toNearestInt(), juce::Justification::centredLeft, 1, fiveMinimumValueScale);
    g.setColour(colours.findColour(header.differenceColour));
    g.drawFittedText(header.difference, difference.toNearestInt(), juce::Justification::centredLeft, 1,
                     fiveMinimumValueScale);
}

void CStockInfoFivePainter::drawSideCaptions(juce::Graphics& g, juce::Rectangle<float> r,
                                             const juce::Component& colours) const {
    g.setColour(colours.findColour(colour_ids::detailLabel));
    const float half = r.getHeight() / 2;
    for (const char* side : {u8"卖", u8"买"}) {
        auto band = r.removeFromTop(half);
        // With a half of 100, cutting 30 at the top and at the bottom leaves 40 in the middle,
        // which the two characters share with 20 each.
        band.removeFromTop(half * 3 / 10);
        band.removeFromBottom(half * 3 / 10);
        auto first = band.removeFromTop(half / 5);
        first.removeFromRight(captionMargin);
        band.removeFromRight(captionMargin);
        g.drawText(utf8(side), first, juce::Justification::centred, false);
        g.drawText(utf8("盘"), band, juce::Justification::centred, false);
    }
}

void CStockInfoFivePainter::drawRow(juce::Graphics& g, juce::Rectangle<float> r, const Row& row,
                                    const juce::Component& colours) const {
    g.setColour(colours.findColour(colour_ids::detailLabel));
    // A row 140 wide gives 40 to the label, and price and quantity get 50 each from the rest.
    g.drawText(row.label, r.removeFromLeft(r.getWidth() / 3.5f), juce::Justification::centred, true);
    g.setColour(colours.findColour(row.priceColour));
    g.drawText(row.price, r.removeFromLeft(r.getWidth() / 2), juce::Justification::centredRight, true);
    g.setColour(colours.findColour(row.quantityColour));
    g.drawText(row.quantity, r, juce::Justification::centredRight, true);
}

// ---- CStockInfoFive -----------------------------------------------------------------------

CStockInfoFive::CStockInfoFive(const juce::String& name, DetailSource& source)
    : StockInfoPanel(name, source), painter(std::make_unique<CStockInfoFivePainter>(getHolder())) {}

CStockInfoFive::~CStockInfoFive() = default;

int CStockInfoFive::getPreferredHeight(bool) const { return 252; }

void CStockInfoFive::paint(juce::Graphics& g) {
    BaseComponent::paint(g);
    paintBorder(g, colour_ids::detailBorder);
    painter->paint(g, *this);
}

// The right margin is not cut here, because paint subtracts it from the rows alone and lets the
// header run the full width.
void CStockInfoFive::resized() { painter->setArea(getLocalBounds().toFloat().withTrimmedLeft(fiveLeftMargin)); }
