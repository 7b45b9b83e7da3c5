// The message and question box of the formula dialogs: an icon, a headline, an optional detail
// line (with an optional orange middle part) and one or two buttons, 360 x 200.
// Message thread only.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "formula_editor/widgets/draw_button.h"

class CTipDialog : public juce::Component, public juce::Button::Listener {
public:
    enum Kind { success = 0, failure = 1, question = 2, offerAfterCreation = 3 };

    // Icons come from "res/success.png", "res/fail.png" and "res/warn.png" under the current
    // directory when they exist. The offer after creation always reads "新建成功" and
    // "现在去添加指标？".
    CTipDialog(int kind, const juce::String& headline, const juce::String& detail, bool highlight,
               const juce::String& highlightedPart, const juce::String& suffix);
    ~CTipDialog() override;

    // The texts shown (those of the offer after creation are its own).
    const juce::String& getHeadline() const noexcept { return headline; }
    const juce::String& getDetail() const noexcept { return detail; }
    juce::Button& getFirstButton() noexcept { return *firstButton; }
    juce::Button& getSecondButton() noexcept { return *secondButton; }
    // Where the headline is drawn, for the current size (the icon stands to its left).
    juce::Rectangle<int> getHeadlineArea() const;

    void paint(juce::Graphics&) override;
    void resized() override;
    // The first button ends the modal state with 1, the second with -1.
    void buttonClicked(juce::Button*) override;

private:
    const juce::Image& icon() const;
    juce::Point<int> iconSize() const;
    juce::Font headlineFont(const juce::Font& base) const;
    const juce::String& shownHeadline() const;

    const int kind;
    std::unique_ptr<CFormulaDrawButton> firstButton, secondButton;
    juce::Image successImage, failureImage, questionImage;
    juce::String headline, detail;
    bool highlight;
    juce::String highlightedPart, suffix;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CTipDialog)
};

// Runs a CTipDialog modally in a CQvCommonDialog with the title and a close button: 1 for the
// first button, -1 for the second, 0 when the frame was closed.
int showTipDialog(const juce::String& title, int kind, const juce::String& headline,
                  const juce::String& detail = {}, bool highlight = false, const juce::String& highlightedPart = {},
                  const juce::String& suffix = {});
