// The crosshair's information box: time, open, high, low, close, volume, amount, change, change
// rate and amplitude of the bar the crosshair selects (the model's crosshair offset from the first
// visible bar), in a box the user can drag anywhere inside the chart. Only its labels repaint
// when the selection moves.
//
// Prices are written with the security's decimals and coloured against the bar's previous close
// (the first bar of the series against 0); volume, amount, change rate and amplitude by the
// program's shown-number rules (shown_numbers.h: lots, 万 and 亿, percentages rounded half away
// from zero). Without a previous close the change rate and the amplitude read "--".
//
// Message thread only. The model is not owned and must outlive the box.
#pragma once

#include <array>

#include <juce_gui_basics/juce_gui_basics.h>

class CGraphBasicData;

class CQv_ReticleView : public juce::Component {
public:
    // Rows of values, top to bottom.
    enum Row { open, high, low, close, volume, amount, change, changeRate, amplitude, rowCount };

    explicit CQv_ReticleView(CGraphBasicData* model);
    ~CQv_ReticleView() override;

    // Rewrites every value from the model's selected bar; nothing changes while no visible bar is
    // selected, and every value and the time read "--" while no bar is shown at all.
    void refresh();
    // The width and height the chart gives the box; the width holds the captions and the widest
    // value.
    int getBoxWidth() const;
    int getBoxHeight() const;

    const juce::Label& getTimeLabel() const { return timeLabel; }
    const juce::Label& getCaptionLabel(Row row) const { return captions[static_cast<std::size_t>(row)]; }
    const juce::Label& getValueLabel(Row row) const { return values[static_cast<std::size_t>(row)]; }

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void lookAndFeelChanged() override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

private:
    void createRows();
    void applyCaptionColours();
    // A price row coloured against the previous close of bar i (0 for the first bar).
    void showPrice(juce::Label& label, double value, int decimals, int barIndex);
    void showValue(juce::Label& label, const juce::String& text, int colourId);

    CGraphBasicData* const model;
    juce::ComponentBoundsConstrainer constrainer;
    juce::ComponentDragger dragger;
    juce::Label timeLabel;
    std::array<juce::Label, rowCount> captions;
    std::array<juce::Label, rowCount> values;
    const juce::Font font{17.0f, juce::Font::plain};
};
