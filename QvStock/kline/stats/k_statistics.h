// The interval statistics panel: over the bars of a selected interval (oldest first) it shows the
// first and last date, the number of bars, start and end price, highest and lowest price, the
// average close, amplitude, change and change rate against the first bar's previous close, total
// amount and volume (in lots), and how many bars closed flat, down and up. Its four arrow buttons
// only ask the owner to move one end of the interval by a bar; the texts change when the owner
// refills the bars and refreshes. Literal colours, so it looks the same in both skins.
//
// The owner (the range selection) fills `bars`, calls refresh and deletes the panel. Message
// thread only.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include <boost/signals2.hpp>
#include <juce_gui_basics/juce_gui_basics.h>

#include "QvData2/records.h"

class Qv_KStatistics : public juce::Component, private juce::Button::Listener {
public:
    // Codes of stepRequested.
    enum Step { startEarlier = 2, startLater = 3, endEarlier = 4, endLater = 5 };
    // The statistics in the order they are shown.
    enum Pair {
        barCount, startPrice, endPrice, highest, lowest, averageClose, amplitude, change, changeRate,
        amount, volume, flatBars, downBars, upBars, pairCount
    };

    struct LabelPair {
        juce::Label caption;
        juce::Label value;
    };

    static constexpr juce::uint32 riseArgb = 0xFFFF2D4B;
    static constexpr juce::uint32 fallArgb = 0xFF01D56A;
    static constexpr juce::uint32 flatArgb = 0xFF333333;

    Qv_KStatistics();
    ~Qv_KStatistics() override;

    // Recomputes every statistic from bars; keeps the previous texts when bars is empty.
    void refresh();

    const juce::Label& getValue(Pair pair) const { return statistics[static_cast<size_t>(pair)].value; }
    const juce::Label& getCaption(Pair pair) const { return statistics[static_cast<size_t>(pair)].caption; }
    juce::String getStartDate() const { return startDate.getText(); }
    juce::String getEndDate() const { return endDate.getText(); }
    juce::Button* findArrow(const juce::String& name) const;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // The bars of the interval, oldest first; the owner clears and refills them before refresh.
    std::vector<_KLINEDATA> bars;
    // Emits a Step code when an arrow button is clicked.
    boost::signals2::signal<void(int)> stepRequested;

private:
    void createControls();
    void buttonClicked(juce::Button* button) override;
    void setValue(Pair pair, const juce::String& text);

    juce::Label startCaption;
    juce::Label endCaption;
    juce::TextEditor startDate;
    juce::TextEditor endDate;
    std::unique_ptr<juce::ArrowButton> startLeftButton, startRightButton, endLeftButton, endRightButton;
    std::array<LabelPair, pairCount> statistics;
    juce::Colour riseColour{riseArgb};
    juce::Colour fallColour{fallArgb};
    juce::Colour flatColour{flatArgb};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Qv_KStatistics)
};
