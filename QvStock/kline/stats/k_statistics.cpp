/*
 * Turns the bars its owner supplies into fourteen captioned figures and two dates. The constructor
 * builds the controls and then sizes the panel, which runs the layout. From then on data goes one
 * way: an arrow click leaves through stepRequested, the owner changes bars, and refresh rewrites
 * the texts from them. The Pair values index the table of looks, the label array and the layout
 * alike, so the three must keep the same order.
 */
#include "kline/stats/k_statistics.h"

#include <cfloat>

#include "look/text/shown_numbers.h"
#include "look/text/utf8.h"

namespace {

const juce::Colour grey{0xFF333333};

juce::Font textFont() { return juce::Font(16.0f, juce::Font::plain); }

// Date of a bar, with its time when the bar is not a whole day.
juce::String barDate(std::int64_t seconds) {
    // juce::Time counts milliseconds, the bar seconds. Hours and minutes are read in local time: a
    // bar at 09:35 gets its time, one at 00:00 only its date.
    const juce::Time t(seconds * 1000);
    if (t.getHours() == 0 && t.getMinutes() == 0)
        return t.formatted("%Y-%m-%d");
    return t.formatted("%Y-%m-%d %H:%M");
}

// Expects a value already multiplied by 100; nothing is scaled here.
juce::String percent(double value) { return shown::fixedText(value, 2) + "%"; }

// The box's sums use units only above their thresholds and never 万亿.
shown::AmountForm sumForm() {
    shown::AmountForm form;
    form.aboveThreshold = true;
    form.wanYi = false;
    return form;
}

juce::String amountText(float sum) { return shown::amountText(sum, sumForm()); }

// The sum is in shares and shown in lots: 万 only above 100,000 lots (10^7 shares), 亿 above 10^8.
juce::String volumeText(float sum) {
    // The sum is divided before the form is applied, so wanFrom counts lots and not shares.
    auto form = sumForm();
    form.wanFrom = 1e5;
    return shown::amountText(sum / static_cast<double>(shown::sharesPerLot), form);
}

// One row of the table in createControls. The value colour is a starting one: refresh recolours
// change and change rate by their sign.
struct PairLooks {
    const char* caption;
    juce::uint32 valueArgb;
};

}  // namespace

Qv_KStatistics::Qv_KStatistics() {
    createControls();
    // Must follow createControls, because setSize calls resized, which dereferences the arrow
    // buttons.
    setSize(330, 340);
}

Qv_KStatistics::~Qv_KStatistics() = default;

void Qv_KStatistics::createControls() {
    const juce::uint32 amountArgb = juce::Colour(0xFFFFE400).withBrightness(0.7f).getARGB();
    // Rows follow the order of Pair. A new Pair value needs its row at the same place; a missing
    // row still compiles and leaves a null caption.
    const std::array<PairLooks, pairCount> looks{{
        {"周期个数:", flatArgb}, {"起始价:", flatArgb}, {"终止价:", flatArgb}, {"最高价:", riseArgb},
        {"最低价:", fallArgb}, {"均   价:", flatArgb}, {"振   幅:", flatArgb}, {"涨跌值:", flatArgb},
        {"涨跌幅:", flatArgb}, {"金   额:", amountArgb}, {"总   手:", flatArgb}, {"平   线:", flatArgb},
        {"阴   线:", fallArgb}, {"阳   线:", riseArgb},
    }};

    auto addDateRow = [this](juce::Label& caption, const char* text, juce::TextEditor& date,
                             std::unique_ptr<juce::ArrowButton>& left, const char* leftName,
                             std::unique_ptr<juce::ArrowButton>& right, const char* rightName) {
        addAndMakeVisible(caption);
        caption.setFont(textFont());
        caption.setColour(juce::Label::textColourId, grey);
        caption.setText(utf8(text), juce::dontSendNotification);
        caption.setJustificationType(juce::Justification::centredRight);
        addAndMakeVisible(date);
        date.setFont(textFont());
        date.setColour(juce::TextEditor::textColourId, grey);
        date.setColour(juce::TextEditor::outlineColourId, grey);
        date.setColour(juce::TextEditor::backgroundColourId, juce::Colours::white);
        // Sample text that stands until the first refresh with bars.
        date.setText("2017-07-13", false);
        date.setReadOnly(true);
        // ArrowButton takes its direction as a fraction of a turn: 0.0 points right, 0.5 left.
        left = std::make_unique<juce::ArrowButton>(leftName, 0.5f, grey);
        right = std::make_unique<juce::ArrowButton>(rightName, 0.0f, grey);
        for (auto* b : {left.get(), right.get()}) {
            addAndMakeVisible(*b);
            b->addListener(this);
            // The arrows lie within the date field's bounds and must stay above it to be seen and
            // clicked.
            b->setAlwaysOnTop(true);
        }
    };
    addDateRow(startCaption, "起始日期：", startDate, startLeftButton, "startLeft", startRightButton, "startRight");
    addDateRow(endCaption, "终止日期：", endDate, endLeftButton, "endLeft", endRightButton, "endRight");

    for (size_t i = 0; i < statistics.size(); ++i) {
        auto& pair = statistics[i];
        addAndMakeVisible(pair.caption);
        addAndMakeVisible(pair.value);
        pair.caption.setFont(textFont());
        pair.value.setFont(textFont());
        pair.caption.setText(utf8(looks[i].caption), juce::dontSendNotification);
        pair.caption.setColour(juce::Label::textColourId, grey);
        pair.caption.setJustificationType(juce::Justification::centredRight);
        pair.value.setColour(juce::Label::textColourId, juce::Colour(looks[i].valueArgb));
        pair.value.setJustificationType(juce::Justification::centredLeft);
    }
    // The first pair sits on the separator line and hides it behind its text.
    auto& first = statistics[barCount];
    first.caption.setColour(juce::Label::backgroundColourId, juce::Colours::white);
    first.value.setColour(juce::Label::backgroundColourId, juce::Colours::white);
    first.value.setText(utf8("100个"), juce::dontSendNotification);
}

// Looks up the names given in createControls, such as "startLeft"; an unknown name gives null. The
// buttons must exist already, as each pointer is dereferenced.
juce::Button* Qv_KStatistics::findArrow(const juce::String& name) const {
    for (auto* b : {startLeftButton.get(), startRightButton.get(), endLeftButton.get(), endRightButton.get()})
        if (b->getName() == name)
            return b;
    return nullptr;
}

void Qv_KStatistics::paint(juce::Graphics& g) {
    g.fillAll(juce::Colours::white);
    g.setColour(juce::Colours::grey);
    // The height 90 is tied to resized: it is the middle of the row that holds the bar count.
    g.drawLine(20.0f, 90.0f, static_cast<float>(getWidth() - 20), 90.0f, 1.0f);
}

void Qv_KStatistics::resized() {
    auto area = getLocalBounds().reduced(20);

    auto placeDateRow = [&area](juce::Label& caption, juce::TextEditor& date, juce::ArrowButton& left,
                                juce::ArrowButton& right) {
        auto row = area.removeFromTop(20);
        caption.setBounds(row.removeFromLeft(80));
        date.setBounds(row.removeFromLeft(160));
        // Both arrows are cut from a copy of the field's bounds, so the field keeps its full
        // width. With the field from x 100 to 260, the right arrow takes 252 to 260 and the left
        // one 244 to 252, each 16 high.
        auto inside = date.getBounds();
        right.setBounds(inside.removeFromRight(8).reduced(0, 2));
        left.setBounds(inside.removeFromRight(8).reduced(0, 2));
    };
    placeDateRow(startCaption, startDate, *startLeftButton, *startRightButton);
    area.removeFromTop(10);
    placeDateRow(endCaption, endDate, *endLeftButton, *endRightButton);
    area.removeFromTop(10);

    // The margin, two date rows and two gaps put this row at 20 + 20 + 10 + 20 + 10 = 80, so it
    // spans 80 to 100 around the separator. At width 330 the 120 pixel pair starts at x 105.
    auto row = area.removeFromTop(20);
    const int x = row.getX() + (row.getWidth() - 120) / 2;
    statistics[barCount].caption.setBounds(x, row.getY(), 80, 20);
    statistics[barCount].value.setBounds(x + 80, row.getY(), 40, 20);

    // Each line holds two pairs in four equal cells, 290 / 4 = 72 pixels at the set width. The
    // thirteen pairs after the bar count fill seven lines, and jmin leaves the last pair alone on
    // its line.
    const int cell = area.getWidth() / 4;
    for (int first = startPrice; first < pairCount; first += 2) {
        area.removeFromTop(10);
        auto line = area.removeFromTop(20);
        for (int p = first; p < juce::jmin(first + 2, static_cast<int>(pairCount)); ++p) {
            statistics[static_cast<size_t>(p)].caption.setBounds(line.removeFromLeft(cell));
            statistics[static_cast<size_t>(p)].value.setBounds(line.removeFromLeft(cell));
        }
    }
}

// Slots run inside this call, so the owner may already have refilled bars and refreshed the texts
// when it returns. The panel itself moves nothing.
void Qv_KStatistics::buttonClicked(juce::Button* button) {
    if (button == startLeftButton.get())
        stepRequested(startEarlier);
    else if (button == startRightButton.get())
        stepRequested(startLater);
    else if (button == endLeftButton.get())
        stepRequested(endEarlier);
    else if (button == endRightButton.get())
        stepRequested(endLater);
}

void Qv_KStatistics::setValue(Pair pair, const juce::String& text) {
    statistics[static_cast<size_t>(pair)].value.setText(text, juce::dontSendNotification);
}

void Qv_KStatistics::refresh() {
    // This also protects front and back below and the division by the number of bars.
    if (bars.empty())
        return;
    // Start and end figures come from the first and last element, without sorting, so the owner
    // must supply the bars oldest first.
    const auto& first = bars.front();
    const auto& last = bars.back();
    const auto n = static_cast<int>(bars.size());

    startDate.setText(barDate(first.ShiJian), true);
    endDate.setText(barDate(last.ShiJian), true);
    setValue(barCount, juce::String(n) + utf8("个"));
    setValue(startPrice, shown::fixedText(first.KaiPanJia, 2));
    setValue(endPrice, shown::fixedText(last.ShouPanJia, 2));

    float high = FLT_MIN;
    float low = FLT_MAX;
    float closeSum = 0;
    float volumeSum = 0;
    float amountSum = 0;
    int flat = 0, down = 0, up = 0;
    for (const auto& b : bars) {
        if (b.ZuiGaoJia > high)
            high = static_cast<float>(b.ZuiGaoJia);
        if (b.ZuiDiJia < low)
            low = static_cast<float>(b.ZuiDiJia);
        closeSum = static_cast<float>(closeSum + b.ShouPanJia);
        volumeSum += static_cast<float>(b.ChengJiaoLiang);
        amountSum = static_cast<float>(amountSum + b.ChengJiaoE);
        // A bar is judged by its own open and close, not by the close before it: open 10 and close
        // 10.5 count as up even after a close of 11.
        if (b.KaiPanJia == b.ShouPanJia)
            ++flat;
        else if (b.ShouPanJia > b.KaiPanJia)
            ++up;
        else
            ++down;
    }
    setValue(highest, shown::fixedText(high, 2));
    setValue(lowest, shown::fixedText(low, 2));
    // Each bar weighs the same whatever its volume: closes of 10, 11 and 12 give 11.
    setValue(averageClose, shown::fixedText(closeSum / static_cast<float>(n), 2));

    // Without a previous close of the first bar there is nothing to measure against.
    const double previousClose = first.ZuoShouPanJia;
    // The change runs from the close before the interval to the last close, so even a single bar
    // can show one.
    const float changeValue = static_cast<float>(last.ShouPanJia - previousClose);
    const auto colour = previousClose == 0 ? flatColour
                        : changeValue > 0  ? riseColour
                        : changeValue < 0  ? fallColour
                                           : flatColour;
    // Set on every refresh, since a moved end can turn a rise into a fall and the labels keep
    // their last colour.
    statistics[change].value.setColour(juce::Label::textColourId, colour);
    statistics[changeRate].value.setColour(juce::Label::textColourId, colour);
    if (previousClose == 0) {
        setValue(amplitude, "--");
        setValue(change, "--");
        setValue(changeRate, "--");
    } else {
        // Measured against the previous close, not the lowest price: a high of 11, a low of 9.8
        // and a previous close of 10 give 12 percent; a last close of 10.5 gives a change of 0.5
        // and a rate of 5 percent.
        setValue(amplitude, percent((high - low) / previousClose * 100));
        setValue(change, shown::fixedText(changeValue, 2));
        setValue(changeRate, percent(changeValue / previousClose * 100));
    }

    setValue(amount, amountText(amountSum));
    setValue(volume, volumeText(volumeSum));
    setValue(flatBars, juce::String(flat));
    setValue(downBars, juce::String(down));
    setValue(upBars, juce::String(up));
}
