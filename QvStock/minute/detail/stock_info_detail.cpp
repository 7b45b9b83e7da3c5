/*
 * Turns a quote record into a two-column grid of labelled values. A table maps each known label to
 * a text function, a colour rule and the number that rule judges; formatItem looks the label up
 * there, while awaitingItem uses the same table just to tell known labels from unknown ones. On a
 * repaint the painter copies both records out of the holder, picks the index or the stock list,
 * lays out the cells and draws item by item. It draws into the area that the panel's resized
 * stored last.
 */
#include "minute/detail/stock_info_detail.h"

#include <map>

#include "minute/detail/number_formats.h"

#include "frame/security/price_decimals.h"
#include "look/skin/colour_ids.h"
#include "look/text/shown_numbers.h"
#include "look/text/utf8.h"

namespace {

using detail_text::formatAmount;
using detail_text::formatBigNumber;
using detail_text::generalNumber;
using detail_text::priceText;

constexpr float detailFontHeight = 18.0f;
constexpr float detailLeftMargin = 14.0f;
constexpr float valueRightMargin = 10.0f;
constexpr float minimumLabelScale = 0.8f;
// A value may be squeezed further than a label (0.7 against 0.8) before it is cut short, since a
// shortened number can mislead.
constexpr float detailMinimumValueScale = 0.7f;
constexpr double tenThousand = 10000.0;
// The decimals of the numbers that are not prices (ratios, amounts, counts), whatever the
// security's price decimals.
constexpr int ownDecimals = 2;

// How a value is coloured.
enum class Tone { againstClose, bySign, unchanged, highlight, rise, fall };

// One label's behaviour as data. The lambdas in the table capture nothing, so they convert to
// these plain function pointers. Both pointers must be set, because formatItem calls them for a
// known label without a null check.
struct Rule {
    juce::String (*text)(const Dyna&, const BlockStatInfo&, int decimals);
    Tone tone;
    // The value the tone compares (against the previous close or with 0).
    double (*toned)(const Dyna&);
};

// A change of price with the price decimals: a "+" before a positive one that does not read as 0.
juce::String signedChange(double value, int decimals) {
    // The sign test reads the finished text as well as the number: a change of 0.004 written as
    // 0.00 contains no digit from 1 to 9 and so gets no "+".
    const juce::String text = shown::changeText(value, decimals);
    return (text.containsAnyOf("123456789") && value > 0 ? "+" : "") + text;
}

juce::String signedPercent(double percent) {
    // Uses the same test as signedChange, so a tiny positive percentage that is written as zero
    // stays without a sign.
    const juce::String text = shown::percentText(percent);
    return (text.containsAnyOf("123456789") && percent > 0 ? "+" : "") + text;
}

// Fills the toned slot for tones that ignore the value; colourOf does not compare this 0 with
// anything.
double none(const Dyna&) { return 0; }

// The shares of the record's counts in units of 10,000.
double shares(double tenThousands) { return tenThousands * tenThousand; }

// Built on the first call and then only read; C++ guarantees that a local static is initialised
// once even with several threads. The key is the label's text, so an entry of the layout lists
// must match it character for character to get a value.
const std::map<juce::String, Rule>& rules() {
    static const std::map<juce::String, Rule> table = [] {
        std::map<juce::String, Rule> t;
        // Prices take the security's decimals through n. The tone looks at the same field as the
        // text, so the colour belongs to the number shown.
        t[utf8(u8"最新")] = {[](const Dyna& d, const BlockStatInfo&, int n) { return priceText(d.ZuiXinJia, n); },
                             Tone::againstClose, [](const Dyna& d) { return d.ZuiXinJia; }};
        t[utf8(u8"均价")] = {[](const Dyna& d, const BlockStatInfo&, int n) { return priceText(d.JunJia, n); },
                             Tone::againstClose, [](const Dyna& d) { return d.JunJia; }};
        // This field is already a difference, so its colour comes from its sign and not from a
        // comparison with the previous close.
        t[utf8(u8"涨跌")] = {[](const Dyna& d, const BlockStatInfo&, int n) { return signedChange(d.ZhangDie, n); },
                             Tone::bySign, [](const Dyna& d) { return d.ZhangDie; }};
        t[utf8(u8"换手")] = {[](const Dyna& d, const BlockStatInfo&, int) { return generalNumber(d.HuanShou) + "%"; },
                             Tone::unchanged, none};
        t[utf8(u8"涨幅")] = {[](const Dyna& d, const BlockStatInfo&, int) { return signedPercent(d.ZhangFu); },
                             Tone::bySign, [](const Dyna& d) { return d.ZhangFu; }};
        t[utf8(u8"今开")] = {[](const Dyna& d, const BlockStatInfo&, int n) { return priceText(d.KaiPanJia, n); },
                             Tone::againstClose, [](const Dyna& d) { return d.KaiPanJia; }};
        t[utf8(u8"总手")] = {[](const Dyna& d, const BlockStatInfo&, int) {
                                 return shown::volumeText(static_cast<double>(d.ChengJiaoLiang));
                             },
                             Tone::unchanged, none};
        t[utf8(u8"最高")] = {[](const Dyna& d, const BlockStatInfo&, int n) { return priceText(d.ZuiGaoJia, n); },
                             Tone::againstClose, [](const Dyna& d) { return d.ZuiGaoJia; }};
        t[utf8(u8"现手")] = {[](const Dyna& d, const BlockStatInfo&, int) {
                                 return shown::volumeText(static_cast<double>(d.XianShou));
                             },
                             Tone::unchanged, none};
        t[utf8(u8"最低")] = {[](const Dyna& d, const BlockStatInfo&, int n) { return priceText(d.ZuiDiJia, n); },
                             Tone::againstClose, [](const Dyna& d) { return d.ZuiDiJia; }};
        t[utf8(u8"总额")] = {[](const Dyna& d, const BlockStatInfo&, int) { return formatBigNumber(d.ChengJiaoE); },
                             Tone::highlight, none};
        t[utf8(u8"量比")] = {[](const Dyna& d, const BlockStatInfo&, int) { return generalNumber(d.LiangBi); },
                             Tone::unchanged, none};
        // The two limit prices carry a fixed colour, as do the two sides of the book further down;
        // their values play no part in it.
        t[utf8(u8"涨停")] = {[](const Dyna& d, const BlockStatInfo&, int n) { return priceText(d.ZhangTing, n); },
                             Tone::rise, none};
        t[utf8(u8"跌停")] = {[](const Dyna& d, const BlockStatInfo&, int n) { return priceText(d.DieTing, n); },
                             Tone::fall, none};
        t[utf8(u8"总笔")] = {[](const Dyna& d, const BlockStatInfo&, int) {
                                 return formatAmount(static_cast<double>(d.ZongChengJiaoBiShu), ownDecimals, false);
                             },
                             Tone::unchanged, none};
        t[utf8(u8"每笔")] = {[](const Dyna& d, const BlockStatInfo&, int) {
                                 return formatAmount(static_cast<double>(d.MeiBiChengJiaoGuShu), ownDecimals, false);
                             },
                             Tone::highlight, none};
        // The book's sides in lots, as 总手 and the quote lists write them.
        t[utf8(u8"内盘")] = {[](const Dyna& d, const BlockStatInfo&, int) { return shown::volumeText(d.NeiPan); },
                             Tone::fall, none};
        t[utf8(u8"外盘")] = {[](const Dyna& d, const BlockStatInfo&, int) { return shown::volumeText(d.WaiPan); },
                             Tone::rise, none};
        t[utf8(u8"昨收")] = {[](const Dyna& d, const BlockStatInfo&, int n) { return priceText(d.ZuoShou, n); },
                             Tone::unchanged, none};
        t[utf8(u8"振幅")] = {[](const Dyna& d, const BlockStatInfo&, int) { return shown::fixedText(d.ZhenFu, ownDecimals); },
                             Tone::unchanged, none};
        // This count and the next are the two rules that read the block statistics. Those are
        // subscribed for an index only, so for another security these labels would show the
        // cleared record's zeros.
        t[utf8(u8"上涨家数")] = {[](const Dyna&, const BlockStatInfo& b, int) { return juce::String(b.ShangZhangJiaShu); },
                               Tone::unchanged, none};
        t[utf8(u8"下跌家数")] = {[](const Dyna&, const BlockStatInfo& b, int) { return juce::String(b.XiaDieJiaShu); },
                               Tone::unchanged, none};
        t[utf8(u8"市盈率")] = {[](const Dyna& d, const BlockStatInfo&, int) { return shown::ratioText(d.ShiYingLv, ownDecimals); },
                              Tone::unchanged, none};
        t[utf8(u8"市净率")] = {[](const Dyna& d, const BlockStatInfo&, int) { return shown::fixedText(d.ShiJingLv, ownDecimals); },
                              Tone::unchanged, none};
        // A record value of 1234.5 becomes 12,345,000 here before it is formatted; the other share
        // and market values below are scaled in the same way.
        t[utf8(u8"总股本")] = {[](const Dyna& d, const BlockStatInfo&, int) { return formatAmount(shares(d.ZongGuBen), ownDecimals, false); },
                              Tone::unchanged, none};
        t[utf8(u8"总市值")] = {[](const Dyna& d, const BlockStatInfo&, int) { return formatAmount(shares(d.ZongShiZhi), ownDecimals, false); },
                              Tone::highlight, none};
        t[utf8(u8"流通股本")] = {[](const Dyna& d, const BlockStatInfo&, int) { return formatAmount(shares(d.LiuTongAGu), ownDecimals, false); },
                               Tone::unchanged, none};
        t[utf8(u8"流通市值")] = {[](const Dyna& d, const BlockStatInfo&, int) {
                                   // Without a circulating market value in the record, it is
                                   // worked out from the circulating shares and the latest price:
                                   // 5000 in the record and a price of 12.5 give 50,000,000 * 12.5
                                   // = 625,000,000. The price is not scaled, so both branches end
                                   // in the same unit.
                                   const double value = d.LiuTongShiZhi > 0 ? shares(d.LiuTongShiZhi)
                                                                            : shares(d.LiuTongAGu) * d.ZuiXinJia;
                                   return formatAmount(value, ownDecimals, false);
                               },
                               Tone::highlight, none};
        return t;
    }();
    return table;
}

// previousClose matters for againstClose alone: with a close of 10.00, a price of 10.05 gets the
// rise colour, 9.95 the fall colour and 10.00 the unchanged one. The result is a colour id, which
// drawItem resolves through the component.
int colourOf(Tone tone, double value, double previousClose) {
    switch (tone) {
        case Tone::againstClose:
            return value > previousClose ? colour_ids::rise : value < previousClose ? colour_ids::fall : colour_ids::unchanged;
        case Tone::bySign:
            return value > 0 ? colour_ids::rise : value < 0 ? colour_ids::fall : colour_ids::unchanged;
        case Tone::highlight:
            return colour_ids::detailHighlight;
        case Tone::rise:
            return colour_ids::rise;
        case Tone::fall:
            return colour_ids::fall;
        // There is no default label, so a compiler that warns about unhandled enumerators will
        // point here when a Tone is added.
        case Tone::unchanged:
            break;
    }
    return colour_ids::unchanged;
}

}  // namespace

// ---- CStockInfoDetailPainter --------------------------------------------------------------

CStockInfoDetailPainter::CStockInfoDetailPainter(CStockInfoData& data, DetailItemLists lists)
    : data(data), stockItems(std::move(lists.stockItems)), indexItems(std::move(lists.indexItems)) {}

CStockInfoDetailPainter::Item CStockInfoDetailPainter::formatItem(const juce::String& label, const Dyna& dyna,
                                                                  const BlockStatInfo& blockStat, int decimals) {
    Item item{label, {}, colour_ids::detailLabel, colour_ids::unchanged};
    const auto found = rules().find(label);
    // An unknown label is returned before any rule runs, with its label colour set and its value
    // empty.
    if (found == rules().end())
        return item;
    const Rule& rule = found->second;
    item.value = rule.text(dyna, blockStat, decimals);
    // The previous close comes from the same copied quote as the value, so the two cannot belong
    // to different replies.
    item.valueColour = colourOf(rule.tone, rule.toned(dyna), dyna.ZuoShou);
    return item;
}

CStockInfoDetailPainter::Item CStockInfoDetailPainter::awaitingItem(const juce::String& label) {
    Item item{label, {}, colour_ids::detailLabel, colour_ids::unchanged};
    // The table is asked only whether it has the label. No text function runs, and the colour
    // stays neutral because there is no number to judge.
    if (rules().count(label) != 0)
        item.value = shown::noValueText();
    return item;
}

std::vector<juce::Rectangle<float>> CStockInfoDetailPainter::cellsOf(juce::Rectangle<float> area, std::size_t n) {
    std::vector<juce::Rectangle<float>> cells;
    // Whole-number division: six items in an area of 300 by 150 make 3 rows of 50 and columns of
    // 150, and item 3 lands in column 1, row 1. With five items there are 2 rows of 75, and item 4
    // starts at 150, below the area.
    const std::size_t rows = n / 2;
    // Zero rows would make the row height a division by zero.
    if (rows == 0)
        return cells;
    const float rowHeight = area.getHeight() / static_cast<float>(rows);
    const float columnWidth = area.getWidth() / 2;
    for (std::size_t i = 0; i < n; ++i)
        cells.emplace_back(area.getX() + static_cast<float>(i % 2) * columnWidth,
                           area.getY() + static_cast<float>(i / 2) * rowHeight, columnWidth, rowHeight);
    return cells;
}

void CStockInfoDetailPainter::paint(juce::Graphics& g, const juce::Component& colours) {
    Dyna dyna;
    BlockStatInfo blockStat;
    // Both records are copied before anything is drawn, so the data thread waits for the lock only
    // as long as a copy takes. The security record needs no lock, as it is changed by setCode on
    // this same thread.
    const bool quoted = data.copyDyna(&dyna);
    data.copyBlockStat(&blockStat);
    const ObjInfo& info = data.getInfo();
    const auto& items = info.isIndex() ? indexItems : stockItems;
    const int decimals = price_decimals::of(info);
    const auto cells = cellsOf(area, items.size());
    // The loop is bounded by the cells and not by the items: a list with a single item has no
    // cell, and cells[0] would not exist.
    for (std::size_t i = 0; i < cells.size(); ++i)
        drawItem(g, cells[i], quoted ? formatItem(items[i], dyna, blockStat, decimals) : awaitingItem(items[i]), colours);
}

void CStockInfoDetailPainter::drawItem(juce::Graphics& g, juce::Rectangle<float> cell, const Item& item,
                                       const juce::Component& colours) const {
    g.setFont(juce::Font(detailFontHeight));
    // cell is a copy that shrinks with each cut. A cell 120 wide gives 50 to the label and leaves
    // 70, and the right margin of 10 then leaves 60 for the value.
    const auto label = cell.removeFromLeft(cell.getWidth() * 5 / 12);
    g.setColour(colours.findColour(item.labelColour));
    // The CJK face draws wider than the face the panel was drawn for: a long label is narrowed a
    // little before it is shortened.
    g.drawFittedText(item.label, label.toNearestInt(), juce::Justification::centredLeft, 1, minimumLabelScale);
    cell.removeFromRight(valueRightMargin);
    g.setColour(colours.findColour(item.valueColour));
    // Measured after the label and margin are cut off, so the font is fitted to the width the
    // value really gets.
    g.setFont(valueFont(item.value, cell.getWidth()));
    g.drawText(item.value, cell, juce::Justification::centredRight, true);
}

juce::Font CStockInfoDetailPainter::valueFont(const juce::String& value, float width) {
    const juce::Font font(detailFontHeight);
    const float needed = font.getStringWidthFloat(value);
    // An empty value measures 0; the second test keeps it away from the division below even when
    // the width is negative.
    if (needed <= width || needed <= 0.0f)
        return font;
    // A value needing 80 in a width of 60 is scaled to 0.75. One needing 100 would be scaled to
    // 0.6, is held at 0.7, and drawText then ends it with an ellipsis.
    return font.withHorizontalScale(juce::jmax(detailMinimumValueScale, width / needed));
}

// ---- CStockInfoDetail ---------------------------------------------------------------------

CStockInfoDetail::CStockInfoDetail(const juce::String& name, DetailSource& source)
    : CStockInfoDetail(name, source, CStockInfoDetailLayout::get().lists()) {}

// The painter keeps a reference to the holder it gets from the base class. The base is constructed
// before this member and destroyed after it, which the reference depends on.
CStockInfoDetail::CStockInfoDetail(const juce::String& name, DetailSource& source, DetailItemLists lists)
    : StockInfoPanel(name, source), painter(std::make_unique<CStockInfoDetailPainter>(getHolder(), std::move(lists))) {}

CStockInfoDetail::~CStockInfoDetail() = default;

int CStockInfoDetail::getPreferredHeight(bool twoPanels) const { return twoPanels ? 150 : 256; }

void CStockInfoDetail::paint(juce::Graphics& g) {
    // The base class paints first, so that the border and the items lie on top of whatever it
    // draws.
    BaseComponent::paint(g);
    paintBorder(g, colour_ids::detailBorder);
    painter->paint(g, *this);
}

// Only the left margin is cut here; drawItem takes the right one inside each cell, so the values
// of both columns keep their distance.
void CStockInfoDetail::resized() { painter->setArea(getLocalBounds().toFloat().withTrimmedLeft(detailLeftMargin)); }
