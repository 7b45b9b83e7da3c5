// The candle-style dialog's content ("风格设置"): for falling (阴) and rising (阳) candles a choice
// of hollow ("空心线", 1) or solid ("实心线", 2) bodies, a preview of sample candles that follows the
// choices at once, and "确 定" / "取 消". OK ends the enclosing window's modal state with
// yin × 65536 + yang (a box without a choice gives 0 for its side), Cancel with 0.
// Message thread only.
#pragma once

#include <memory>
#include <utility>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/skin/skins.h"
#include "look/widgets/hv_button.h"

// Sample candles in random positions, drawn in the chosen styles and the skin's candle colours;
// every repaint draws new ones.
class Preview : public juce::Component {
public:
    Preview();
    // {yin style, yang style}.
    void setStyles(std::pair<int, int> styles);
    std::pair<int, int> getStyles() const { return styles; }

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;

private:
    std::pair<int, int> styles{2, 1};
};

class KStyleSet : public juce::Component, private juce::Button::Listener, private juce::ComboBox::Listener {
public:
    static constexpr int hollow = 1;
    static constexpr int solid = 2;

    KStyleSet();
    ~KStyleSet() override;

    // Selects the styles in the two boxes; the preview follows on the message loop.
    void setStyles(int yin, int yang);
    // The chart's reading of a modal result: false for 0 or below (cancelled); else the styles.
    static bool splitResult(int result, int& yin, int& yang);

    juce::ComboBox& getYinCombo() { return *yinCombo; }
    juce::ComboBox& getYangCombo() { return *yangCombo; }
    CHvButton& getOkButton() { return *okButton; }
    CHvButton& getCancelButton() { return *cancelButton; }
    Preview& getPreview() { return *preview; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;

    std::unique_ptr<juce::Label> yinLabel;
    std::unique_ptr<juce::Label> yangLabel;
    std::unique_ptr<juce::ComboBox> yinCombo;
    std::unique_ptr<juce::ComboBox> yangCombo;
    std::unique_ptr<CHvButton> okButton;
    std::unique_ptr<CHvButton> cancelButton;
    std::unique_ptr<juce::Label> previewLabel;
    std::unique_ptr<Preview> preview;
    std::unique_ptr<LookAndFeel_S1> lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KStyleSet)
};
