// The small button of the chart title bars (the intraday chart's "+", "-", "叠加" and watch-list
// buttons, the K-line chart's title buttons): "+" and "-" are drawn as the skin's plus and minus
// pictures, any other caption as centred text; the button named "zixuan" is the filled
// watch-list button, which shows "加自选" or "删自选" as a sign and "自选". Tooltips come with
// juce::Button. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class titleButton : public juce::Button {
public:
    // The name of the watch-list button.
    static constexpr const char* watchListName = "zixuan";

    explicit titleButton(const juce::String& name);
    ~titleButton() override;

    void setText(const juce::String& caption);
    const juce::String& getText() const { return text; }

    void lookAndFeelChanged() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    void loadImages();
    void paintWatchListButton(juce::Graphics& g, bool active);

    juce::String text;
    juce::Image imageMinus, imageMinusActive, imagePlus, imagePlusActive;
};
