/*
 * Shows the figures of the bar under the crosshair as rows of labels in a box that can be dragged
 * with the mouse. refresh finds the bar from the model's first visible index and crosshair offset,
 * reads its fields by name, and writes text and colour into labels that createRows made once. Font
 * height and the width of two sample texts determine both the box size and the row layout, so
 * getBoxWidth, getBoxHeight and resized have to change together.
 */
#include "kline/reticle/reticle_view.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "look/constants/app_constants.h"
#include "look/skin/colour_ids.h"
#include "look/text/shown_numbers.h"
#include "kline/model/graph_basic_data.h"
#include "look/text/utf8.h"

namespace {

// Captions of the rows, in row order.
const char* const rowCaptions[CQv_ReticleView::rowCount] = {"开  盘:", "最高价:", "最低价:", "收  盘:", "成交量:",
                                                            "成交额:", "涨  跌:", "涨  幅:", "振  幅:"};

// Sample texts that stand for all captions and values when widths are measured; a row with longer
// text needs a longer sample.
const char* const widestCaption = "涨  跌";
const char* const widestValue = "8888.88亿";

// NaN and infinity are treated like the -DBL_MAX marker, so no time, change or rate is worked out
// from them.
bool missingReticleValue(double value) { return value == -DBL_MAX || !std::isfinite(value); }

// The colour of a value against its reference: rise, fall or unchanged.
int directionColour(double value, double reference) {
    if (value < reference)
        return colour_ids::klineFall;
    if (value > reference)
        return colour_ids::klineRise;
    return colour_ids::klineUnchanged;
}

juce::String barTimeText(double seconds, int period) {
    if (missingReticleValue(seconds))
        return "--";
    // juce::Time takes milliseconds. The product is formed in 64 bits, as 1,700,000,000 seconds
    // times 1000 would not fit in 32.
    const juce::Time time(static_cast<juce::int64>(static_cast<std::int32_t>(seconds)) * 1000);
    const juce::String text = time.formatted(kline::isIntradayPeriod(period) ? "%H:%M" : "%Y/%m/%d");
    // getDayOfWeek counts from 0 for Sunday, so the list of names has to begin there.
    return text + "," + AppConstants::shortWeekdayNames()[static_cast<std::size_t>(time.getDayOfWeek())];
}

}  // namespace

CQv_ReticleView::CQv_ReticleView(CGraphBasicData* dataModel) : model(dataModel) { createRows(); }

CQv_ReticleView::~CQv_ReticleView() = default;

void CQv_ReticleView::createRows() {
    timeLabel.setFont(font);
    timeLabel.setText(utf8("时  间:"), juce::dontSendNotification);
    // Labels let the mouse through, so that a press on the text still starts a drag of the box.
    timeLabel.setInterceptsMouseClicks(false, false);
    for (int row = 0; row < rowCount; ++row) {
        juce::Label& caption = captions[static_cast<std::size_t>(row)];
        juce::Label& value = values[static_cast<std::size_t>(row)];
        caption.setFont(font);
        caption.setText(utf8(rowCaptions[row]), juce::dontSendNotification);
        caption.setInterceptsMouseClicks(false, false);
        // An attached caption sits to the left of its value, follows it and joins the same parent.
        // That is why captions are neither added below nor placed in resized.
        caption.attachToComponent(&value, true);
        value.setFont(font);
        value.setInterceptsMouseClicks(false, false);
    }
    applyCaptionColours();
    addAndMakeVisible(timeLabel);
    for (auto& value : values)
        addAndMakeVisible(value);
}

// The labels store the colour itself rather than look it up when painting, so this must run again
// after each skin change.
void CQv_ReticleView::applyCaptionColours() {
    const juce::Colour colour = findColour(colour_ids::klineInfoCaption);
    timeLabel.setColour(juce::Label::textColourId, colour);
    for (auto& caption : captions)
        caption.setColour(juce::Label::textColourId, colour);
}

int CQv_ReticleView::getBoxWidth() const {
    const int captionWidth = static_cast<int>(font.getStringWidthFloat(utf8(widestCaption)));
    // Wide enough for the widest value too (an amount such as 6863.1万), which the captions'
    // measure alone does not leave room for.
    const int valueWidth = static_cast<int>(std::ceil(font.getStringWidthFloat(utf8(widestValue))));
    // With a caption of 36 pixels and a value of 60, the first term gives 96 and the second 36 + 8
    // + 60 + 12 = 116, so the box is 116 wide. The 8 is the same gap that resized adds to the
    // caption column.
    return std::max(captionWidth + 60, captionWidth + 8 + valueWidth + 12);
}

// Ten rows, the time and nine values, plus 10 pixels of slack. A font height of 15 gives 21 * 10 +
// 10 = 220, of which resized uses 26 for the time and 9 * 21 = 189 for the values.
int CQv_ReticleView::getBoxHeight() const { return static_cast<int>((font.getHeight() + 6.0f) * 10.0f + 10.0f); }

void CQv_ReticleView::showValue(juce::Label& label, const juce::String& text, int colourId) {
    label.setFont(font);
    label.setText(text, juce::dontSendNotification);
    label.setColour(juce::Label::textColourId, findColour(colourId));
}

void CQv_ReticleView::showPrice(juce::Label& label, double value, int decimals, int barIndex) {
    if (!shown::isPrice(value)) {
        showValue(label, shown::noValueText(), colour_ids::klineUnchanged);
        return;
    }
    // Bar 0 is compared with 0 instead of a previous close, so a positive price there takes the
    // rise colour.
    const double reference = barIndex > 0 ? model->getValue(barIndex, "ZuoShouPanJia") : 0.0;
    showValue(label, shown::priceText(value, decimals), directionColour(value, reference));
}

void CQv_ReticleView::refresh() {
    if (model == nullptr)
        return;
    if (model->getVisibleCount() <= 0) {
        // No bar is shown (the series was emptied, as for a security that has had none yet): the
        // box keeps no figure of the bars before.
        timeLabel.setText(shown::noValueText(), juce::dontSendNotification);
        for (auto& value : values)
            showValue(value, shown::noValueText(), colour_ids::klineUnchanged);
        return;
    }
    const int offset = model->getCrosshairOffset();
    // An offset outside the visible bars leaves the figures of the last valid bar in the box.
    if (offset < 0 || offset >= model->getVisibleCount())
        return;
    // The offset counts from the left edge of the window: first visible bar 120 and offset 7 give
    // bar 127.
    const int i = model->getBeginIndex() + offset;
    const int d = model->getDecimals();
    const double previousClose = model->getValue(i, "ZuoShouPanJia");

    timeLabel.setText(barTimeText(model->getValue(i, "ShiJian"), model->getPeriod()), juce::dontSendNotification);
    timeLabel.setJustificationType(juce::Justification::centred);

    const double openPrice = model->getValue(i, "KaiPanJia");
    const double highPrice = model->getValue(i, "ZuiGaoJia");
    const double lowPrice = model->getValue(i, "ZuiDiJia");
    const double closePrice = model->getValue(i, "ShouPanJia");
    showPrice(values[open], openPrice, d, i);
    showPrice(values[high], highPrice, d, i);
    showPrice(values[low], lowPrice, d, i);
    showPrice(values[close], closePrice, d, i);

    // The volume in lots and the amount as the quote lists and the detail panel write them.
    showValue(values[volume], shown::volumeText(model->getValue(i, "ChengJiaoLiang")), colour_ids::klineInfoValue);
    showValue(values[amount], shown::amountText(model->getValue(i, "ChengJiaoJinE"), 2, false),
              colour_ids::klineInfoValue);

    // All three figures need both closes, so they are blanked together; the prices, volume and
    // amount above stay.
    if (missingReticleValue(closePrice) || missingReticleValue(previousClose)) {
        for (const Row row : {change, changeRate, amplitude})
            showValue(values[row], "--", colour_ids::klineUnchanged);
        return;
    }
    const double difference = closePrice - previousClose;
    const int colour = directionColour(difference, 0.0);
    showValue(values[change], shown::changeText(difference, d), colour);
    // Without a previous close there is no rate to speak of.
    if (previousClose == 0.0) {
        showValue(values[changeRate], "--", colour);
        showValue(values[amplitude], "--", colour_ids::klineInfoValue);
        return;
    }
    // A close of 10.5 after 10 is a rise of 5%. A high of 10.8 and a low of 10.2 give an amplitude
    // of 6%, measured against the previous close too.
    showValue(values[changeRate], shown::percentText(difference / previousClose * 100.0), colour);
    // A missing high or low blanks the amplitude alone.
    const bool rangeKnown = !missingReticleValue(highPrice) && !missingReticleValue(lowPrice);
    showValue(values[amplitude],
              rangeKnown ? shown::percentText((highPrice - lowPrice) / previousClose * 100.0) : shown::noValueText(),
              colour_ids::klineInfoValue);
}

void CQv_ReticleView::mouseEnter(const juce::MouseEvent&) { setMouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor); }

void CQv_ReticleView::mouseExit(const juce::MouseEvent&) { setMouseCursor(juce::MouseCursor::NormalCursor); }

// Notes where the box was gripped; dragComponent needs this call first to keep that point under
// the mouse.
void CQv_ReticleView::mouseDown(const juce::MouseEvent& event) { dragger.startDraggingComponent(this, event); }

void CQv_ReticleView::mouseDrag(const juce::MouseEvent& event) { dragger.dragComponent(this, event, &constrainer); }

void CQv_ReticleView::lookAndFeelChanged() {
    // Captions are recoloured directly, while the values get their new colours through refresh,
    // which looks each one up again.
    applyCaptionColours();
    refresh();
}

void CQv_ReticleView::paint(juce::Graphics& g) { g.fillAll(findColour(colour_ids::klineInfoBackground)); }

// Drawn after the labels, so that none of them can cover the border.
void CQv_ReticleView::paintOverChildren(juce::Graphics& g) {
    g.setColour(findColour(colour_ids::klineInfoBorder));
    g.drawRect(getLocalBounds(), 1);
}

void CQv_ReticleView::resized() {
    const int w = getBoxWidth();
    const int h = getBoxHeight();
    // Asking for the full height and width on every side keeps the whole box inside its parent
    // while it is dragged.
    constrainer.setMinimumOnscreenAmounts(h, w, h, w);
    const float rowHeight = font.getHeight() + 6.0f;
    const int captionWidth = static_cast<int>(font.getStringWidthFloat(utf8(widestCaption))) + 8;
    auto area = getLocalBounds();
    timeLabel.setBounds(area.removeFromTop(static_cast<int>(rowHeight + 5.0f)));
    // Leaves the left strip free for the attached captions; the time row was taken off before and
    // keeps the full width.
    area.removeFromLeft(captionWidth);
    for (auto& value : values)
        value.setBounds(area.removeFromTop(static_cast<int>(rowHeight)));
}
