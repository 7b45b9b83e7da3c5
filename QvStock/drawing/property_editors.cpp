/*
 * Builds the controls for one record's style, copies the record into them, and turns each user
 * edit into a write to that record followed by a call to the listener. buildControls must run
 * before loadFromData, which uses the controls without checking them. Loading sets the controls
 * without notification, so showing a record is not taken for an edit. A colour takes a longer way:
 * the button opens a picker, and the picker's change messages arrive later in
 * changeListenerCallback.
 */
#include "drawing/property_editors.h"
#include "look/text/utf8.h"

namespace {

// JUCE applies a radio group only among buttons with the same parent, so two panels can share this
// id without switching each other's buttons.
constexpr int thicknessRadioGroup = 34567;
const juce::Colour propertyPanelText(0xff333333);

std::unique_ptr<juce::Label> makePropertyLabel(const juce::String& text, const juce::Font& font) {
    auto label = std::make_unique<juce::Label>();
    label->setText(text, juce::dontSendNotification);
    label->setColour(juce::Label::textColourId, propertyPanelText);
    label->setFont(font);
    label->setJustificationType(juce::Justification::centred);
    label->setSize(40, 24);
    return label;
}

}  // namespace

// A picker belongs to its call-out box and can outlive the panel, so it must not keep a pointer to
// it. Pickers already closed have become null in the array.
CLinePropty_Component::~CLinePropty_Component() {
    for (auto& picker : openPickers)
        if (picker != nullptr)
            picker->removeChangeListener(this);
}

void CLinePropty_Component::buildControls() {
    colourLabel = makePropertyLabel(utf8("颜色"), labelFont);
    thickLabel = makePropertyLabel(utf8("粗细"), labelFont);
    typeLabel = makePropertyLabel(utf8("线型"), labelFont);
    hideLabel = makePropertyLabel(utf8("隐藏"), labelFont);
    for (auto* label : {colourLabel.get(), thickLabel.get(), typeLabel.get(), hideLabel.get()})
        addAndMakeVisible(*label);

    // The order matters: position i in thicknessButtons stands for thickness i + 1, both when
    // loading and when a click is handled.
    for (const char* text : {"细", "中", "粗"}) {
        auto* button = thicknessButtons.add(new juce::ToggleButton(utf8(text)));
        addAndMakeVisible(button);
        button->addListener(this);
        button->setClickingTogglesState(true);
        button->setRadioGroupId(thicknessRadioGroup);
        button->setColour(juce::ToggleButton::textColourId, propertyPanelText);
        button->setSize(50, 24);
        button->setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    }
    thicknessButtons[0]->setToggleState(true, juce::dontSendNotification);

    lineTypeBox = std::make_unique<juce::ComboBox>("Combo");
    addAndMakeVisible(*lineTypeBox);
    lineTypeBox->setEditableText(false);
    lineTypeBox->addListener(this);
    lineTypeBox->setJustificationType(juce::Justification::centred);
    lineTypeBox->setSize(140, 24);
    // Also what the box shows when a record's LineMode matches none of the item ids.
    lineTypeBox->setTextWhenNothingSelected(utf8("实  线 ______"));
    // The item ids are the LineMode values themselves, read and written unconverted. They start at
    // 1 because JUCE keeps 0 for no selection.
    lineTypeBox->addItem(utf8("实  线 ______"), 1);
    lineTypeBox->addItem(utf8("点划线 ._._._"), 2);
    lineTypeBox->addItem(utf8("虚  线 ......"), 3);

    colourButton = std::make_unique<ColorButton>();
    addAndMakeVisible(*colourButton);
    colourButton->setButtonColour(juce::Colour(0xffffff00));
    colourButton->setSize(24, 24);
    colourButton->addListener(this);

    hideButton = std::make_unique<juce::ToggleButton>(utf8("隐藏线"));
    addAndMakeVisible(*hideButton);
    hideButton->setColour(juce::ToggleButton::textColourId, propertyPanelText);
    hideButton->setSize(80, 24);
    hideButton->addListener(this);
}

void CLinePropty_Component::resized() {
    // A size set before buildControls finds no controls to place.
    if (colourLabel == nullptr)
        return;
    auto area = getLocalBounds().reduced(20);
    // Puts c at the row's left end, then cuts skip pixels off the row for the next control. A 40
    // pixel label with skip 50 starts at x = 20, so the control after it starts at 70.
    auto place = [](juce::Rectangle<int>& row, juce::Component& c, int skip) {
        c.setTopLeftPosition(row.getTopLeft());
        row.removeFromLeft(skip);
    };
    auto row = area.removeFromTop(44);
    place(row, *colourLabel, colourLabel->getWidth() + 10);
    place(row, *colourButton, 0);
    row = area.removeFromTop(44);
    place(row, *thickLabel, thickLabel->getWidth() + 10);
    for (auto* button : thicknessButtons)
        place(row, *button, button->getWidth());
    row = area.removeFromTop(44);
    place(row, *typeLabel, typeLabel->getWidth() + 10);
    place(row, *lineTypeBox, 0);
    row = area.removeFromTop(44);
    place(row, *hideLabel, hideLabel->getWidth() + 10);
    place(row, *hideButton, 0);
}

void CLinePropty_Component::loadFromData(Line_Data* record) {
    if (record == nullptr)
        return;
    // Kept as a pointer, so the record must stay alive until another is loaded or the panel is
    // gone.
    data = record;
    colourButton->setButtonColour(record->Color);
    // Thickness 2 gives index 1, the middle button. Thickness 4 gives index 3, outside the three
    // buttons, and the toggles stay as they were.
    const int index = static_cast<int>(record->Thick - 1.0f);
    if (record->Thick - 1.0f > -1.0f && index >= 0 && index < thicknessButtons.size())
        thicknessButtons[index]->setToggleState(true, juce::dontSendNotification);
    lineTypeBox->setSelectedId(record->LineMode, juce::dontSendNotification);
    hideButton->setToggleState(record->IsHide, juce::dontSendNotification);
}

void CLinePropty_Component::report() {
    if (listener != nullptr)
        listener->linePropertyChanged(this, data);
}

void CLinePropty_Component::comboBoxChanged(juce::ComboBox* box) {
    if (box != lineTypeBox.get() || data == nullptr)
        return;
    data->LineMode = box->getSelectedId();
    report();
}

void CLinePropty_Component::buttonClicked(juce::Button* button) {
    if (button == colourButton.get()) {
        pickColour(*colourButton, "background");
        return;
    }
    if (button == hideButton.get()) {
        if (data == nullptr)
            return;
        data->IsHide = hideButton->getToggleState();
        report();
        return;
    }
    // The radio group also reports the button it switched off.
    const int i = thicknessButtons.indexOf(dynamic_cast<juce::ToggleButton*>(button));
    // Clicking the third button while the first is on brings two calls: the first button's ends
    // here because it is now off, the third's goes on and writes 3.
    if (i < 0 || data == nullptr || !button->getToggleState())
        return;
    data->Thick = static_cast<float>(i + 1);
    report();
}

void CLinePropty_Component::changeListenerCallback(juce::ChangeBroadcaster* source) {
    auto* selector = dynamic_cast<juce::ColourSelector*>(source);
    if (selector == nullptr)
        return;
    const auto colour = selector->getCurrentColour();
    colourButton->setButtonColour(colour);
    if (data == nullptr)
        return;
    data->Color = colour;
    report();
}

void CLinePropty_Component::pickColour(ColorButton& button, const juce::String& name) {
    auto selector = std::make_unique<juce::ColourSelector>(15, 4, 7);
    selector->setName(name);
    // Set before the listener is added, so that the starting colour does not come back as an edit.
    selector->setCurrentColour(button.getButtonColour(), juce::sendNotification);
    selector->addChangeListener(this);
    selector->setColour(juce::ColourSelector::backgroundColourId, juce::Colours::transparentBlack);
    selector->setSize(200, 250);
    // Must precede the move below, which leaves selector empty.
    openPickers.add(selector.get());
    juce::CallOutBox::launchAsynchronously(std::move(selector), button.getScreenBounds(), nullptr);
}
