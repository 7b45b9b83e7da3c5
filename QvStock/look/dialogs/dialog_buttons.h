// One style for the buttons of every dialog and message box: a footer band along the bottom of
// the panel, under a separator line, with the buttons 70 x 30 at its right end (the first one
// given rightmost, 10 pixels apart and from the edge), centred in the band; a primary (blue, the
// skin's) and a secondary (grey) look, each with text that reads at 4.5:1 or better, at rest and
// under the mouse; and one rule for labels: a two-character Chinese label is letter-spaced
// ("确 定", "取 消", "重 试"). The panel under them takes the skin's dialog colours
// (dialog_colour_ids.h). Message thread only.
#pragma once

#include <initializer_list>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/widgets/hv_button.h"

namespace dialog_buttons {

inline constexpr int buttonWidth = 70;
inline constexpr int buttonHeight = 30;
inline constexpr int footerHeight = 44;
inline constexpr int spacing = 10;

// The label as the buttons show it: two Chinese characters get a space between them.
juce::String label(const juce::String& text);

// A dialog button with the label, in the font of that height (bold when asked).
void makeButton(CHvButton& button, const juce::String& text, float fontHeight);
// The grey look of a secondary button (Cancel).
void makeSecondary(CHvButton& button);
// Makes the button its dialog's default: the one Return in a one-line text box of the dialog
// presses (look/dialogs/common_dialog.h).
void makeDefault(juce::Button& button);
// The default button among the component's descendants that shows; null when none.
juce::Button* defaultButtonIn(juce::Component& root);

// The footer band of a panel of that size.
juce::Rectangle<int> footerOf(juce::Rectangle<int> panel);
// Places the visible buttons in the footer band, right to left in the order given.
void placeInFooter(juce::Rectangle<int> panel, std::initializer_list<juce::Button*> rightToLeft);
// Fills the panel with the skin's dialog background and draws the footer's separator line.
void paintPanel(juce::Graphics& g, const juce::Component& panel);

}  // namespace dialog_buttons
