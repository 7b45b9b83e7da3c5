// One index ticker of the status bar: the index's name, then its last price, change and change
// rate in the colour of the change (red up, green down). A double click opens the index's
// intraday chart. Every text is drawn whole: where the ticker is narrow the gaps shrink, then the
// change and then the change rate are left out, and a gap always stays before the next ticker.
// Message thread only.
#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "quotes/status/index_quotes.h"

class Quote_Label : public juce::Component {
public:
    explicit Quote_Label(const juce::String& code);

    // Takes the quote when it is of this ticker's index, and repaints.
    void update(const TickerQuote& quote);

    const juce::String& getCode() const noexcept { return code; }
    const TickerQuote& getQuote() const noexcept { return quote; }
    // The texts of the three numbers as they are drawn.
    juce::StringArray numberTexts() const;
    // The colour id of the numbers (rise, fall or unchanged).
    int numberColourId() const;

    struct PlacedText {
        juce::String text;
        juce::Rectangle<int> box;
    };
    // The texts drawn at the ticker's width, name first, each in the box it is drawn in.
    std::vector<PlacedText> placeTexts() const;

    void paint(juce::Graphics&) override;
    void mouseEnter(const juce::MouseEvent&) override { setMouseCursor(juce::MouseCursor::PointingHandCursor); }
    void mouseDoubleClick(const juce::MouseEvent&) override;

private:
    const juce::String code;
    TickerQuote quote;
};
