/*
 * Draws two small pieces of the list pages, the add strip and the caption, and tells which skin a
 * component uses. In the strip, resized places the picture button, paint writes the text below the
 * button's bottom edge, and a click goes on to the listener, if one is set. Both components fetch
 * what depends on the skin again in lookAndFeelChanged, so a skin change needs no new component.
 */
#include "quotes/widgets/common_component.h"

#include <vector>

#include "look/images/skin_image_mgr.h"
#include "look/skin/colour_ids.h"
#include "look/skin/look_and_feel_base.h"
#include "look/text/utf8.h"

namespace CommonComponent {
namespace {

const juce::Colour stripText(0xFF5B5F6Au);
juce::String addText() { return utf8("暂无股票 点击添加"); }

}  // namespace

int skinStyleOf(const juce::Component& component) {
    const auto* skin = dynamic_cast<const LookAndFeelBase*>(&component.getLookAndFeel());
    return skin != nullptr ? skin->getStyleIndex() : 0;
}

CAddMyStockComponent::CAddMyStockComponent() {
    loadImages();
    button.addListener(this);
    addAndMakeVisible(button);
    label.setText(addText(), juce::dontSendNotification);
    label.setFont(juce::Font(20.0f, juce::Font::bold));
    label.setColour(juce::Label::textColourId, stripText);
    // Added without being made visible: the words on screen come from paint, which draws the same
    // text in the same font and colour.
    addChildComponent(label);
    // Comes after loadImages, because setSize runs resized, which centres the button by the width
    // its picture gave it.
    setSize(150, 140);
}

void CAddMyStockComponent::loadImages() {
    std::vector<juce::Image> images;
    if (!CSkinImageMgr::getInstance()->getImages(addImageId, images) || images.size() < 2)
        return;
    // images[0] is the normal look, images[1] serves for both hover and pressed.
    button.setImages(false, false, true, images[0], 1.0f, {}, images[1], 1.0f, {}, images[1], 1.0f, {});
    button.setSize(images[0].getWidth(), images[0].getHeight());
}

void CAddMyStockComponent::paint(juce::Graphics& g) {
    g.setColour(stripText);
    g.setFont(juce::Font(20.0f, juce::Font::bold));
    g.drawText(addText(), juce::Rectangle<int>(0, button.getBottom() + 25, getWidth(), 30), juce::Justification::centred,
               false);
}

void CAddMyStockComponent::resized() {
    button.setTopLeftPosition((getWidth() - button.getWidth()) / 2, 15);
}

void CAddMyStockComponent::buttonClicked(juce::Button* clicked) {
    if (clicked == &button && listener != nullptr)
        listener->addClicked(this);
}

void CAddMyStockComponent::lookAndFeelChanged() { loadImages(); }

CTextLabel::CTextLabel(const juce::String& text) {
    label.setFont(juce::Font(18.0f));
    label.setJustificationType(juce::Justification::centredLeft);
    label.setText(text, juce::dontSendNotification);
    addAndMakeVisible(label);
    // Sets the text colour for the first time; later skin changes take the same path.
    lookAndFeelChanged();
}

void CTextLabel::paint(juce::Graphics& g) { g.fillAll(findColour(colour_ids::labelBackground)); }

void CTextLabel::resized() { label.setBounds(getLocalBounds().withTrimmedLeft(8)); }

void CTextLabel::lookAndFeelChanged() { label.setColour(juce::Label::textColourId, findColour(colour_ids::pageTabText)); }

}  // namespace CommonComponent
