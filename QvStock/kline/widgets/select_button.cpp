/*
 * Keeps a checked flag and a hover flag, repaints after a change to either, and leaves the choice
 * of picture to paint. The pictures are held from construction and loaded again when the look and
 * feel changes. A press is reported to the listener, while setChecked changes the state silently.
 */
#include "kline/widgets/select_button.h"

#include "look/images/embedded_skin_images.h"
#include "kline/indicator/skin_access.h"

namespace {
constexpr int uncheckedImageId = 21;
constexpr int uncheckedOverImageId = 22;
constexpr int checkedImageId = 23;
}  // namespace

SelectButton::SelectButton(bool isChecked) : checked(isChecked) { loadImages(); }

void SelectButton::loadImages() {
    const int style = kline::currentSkinStyle();
    normalImage = loadEmbeddedSkinImage(style, uncheckedImageId);
    overImage = loadEmbeddedSkinImage(style, uncheckedOverImageId);
    checkedImage = loadEmbeddedSkinImage(style, checkedImageId);
}

void SelectButton::setChecked(bool on) {
    checked = on;
    repaint();
}

void SelectButton::paint(juce::Graphics& g) {
    g.fillAll(juce::Colours::white);
    // Checked is tested first, so a checked box looks the same with or without the mouse over it.
    const auto& image = checked ? checkedImage : mouseOver ? overImage : normalImage;
    if (image.isValid())
        g.drawImage(image, getLocalBounds().toFloat());
}

void SelectButton::mouseEnter(const juce::MouseEvent&) {
    mouseOver = true;
    repaint();
}

void SelectButton::mouseExit(const juce::MouseEvent&) {
    mouseOver = false;
    repaint();
}

void SelectButton::mouseDown(const juce::MouseEvent&) {
    // Flipped before the listener runs, so isChecked() already gives it the new state.
    checked = !checked;
    repaint();
    if (listener != nullptr)
        listener->selectionToggled();
}

void SelectButton::lookAndFeelChanged() {
    loadImages();
    repaint();
}
