/*
 * Builds the note's style controls, fills them from a record, and writes each user change back
 * into that record before reporting it. buildControls must run before loadFromData, which keeps
 * the record pointer in data; until then the handlers have no record to write to. Combo boxes,
 * toggles and the editor call their listener methods directly, while colours come back from a
 * colour selector recognised by its name. The editor doubles as a preview, so font and colour
 * changes are applied to its whole text as well.
 */
#include "drawing/text_settings.h"

#include "drawing/mark_tools.h"
#include "look/text/utf8.h"

namespace {

const juce::Colour textPanelText(0xff333333);
// These strings serve both as the items shown and as the typeface names stored in the record, so
// loadFromData can find a face by plain comparison.
const char* const faceNames[] = {"宋体", "黑体", "楷体", "仿宋"};
// Each size's name and the font height it stands for (its number + 10).
const char* const sizeNames[] = {"1号", "5号", "10号", "15号", "20号"};

std::unique_ptr<juce::Label> makeSettingsLabel(const char* text, const juce::Font& font, int width) {
    auto label = std::make_unique<juce::Label>();
    label->setText(utf8(text), juce::dontSendNotification);
    label->setColour(juce::Label::textColourId, textPanelText);
    label->setFont(font);
    label->setJustificationType(juce::Justification::centredLeft);
    label->setSize(width, 24);
    return label;
}

std::unique_ptr<juce::ComboBox> makeBox(const char* name, const char* const* items, int count, const char* shown) {
    auto box = std::make_unique<juce::ComboBox>(name);
    box->setEditableText(false);
    box->setColour(juce::ComboBox::textColourId, textPanelText);
    box->setColour(juce::ComboBox::outlineColourId, textPanelText);
    box->setJustificationType(juce::Justification::centred);
    box->setSize(80, 24);
    // Only a display text for the empty selection: it selects no item and changes no record.
    box->setTextWhenNothingSelected(utf8(shown));
    // Item ids start at 1, because a ComboBox reserves id 0 for "nothing selected".
    for (int i = 0; i < count; ++i)
        box->addItem(utf8(items[i]), i + 1);
    return box;
}

std::unique_ptr<juce::ToggleButton> makeToggle(const char* text) {
    auto button = std::make_unique<juce::ToggleButton>(utf8(text));
    button->setColour(juce::ToggleButton::textColourId, textPanelText);
    button->setSize(50, 24);
    return button;
}

std::unique_ptr<ColorButton> makeColourButton(juce::Colour colour) {
    auto button = std::make_unique<ColorButton>();
    button->setButtonColour(colour);
    button->setSize(20, 20);
    return button;
}

}  // namespace

void Set_TextDialog::buildControls() {
    fontLabel = makeSettingsLabel("字体字号", ownLabelFont, 80);
    coloursLabel = makeSettingsLabel("颜色双项", ownLabelFont, 80);
    effectLabel = makeSettingsLabel("字体效果", ownLabelFont, 80);
    hideLabel = makeSettingsLabel("隐藏文字", ownLabelFont, 80);
    fontColourLabel = makeSettingsLabel("字体色", ownLabelFont, 50);
    backgroundLabel = makeSettingsLabel("背景色", ownLabelFont, 50);
    faceBox = makeBox("fonttype", faceNames, 4, "宋体");
    sizeBox = makeBox("fontsize", sizeNames, 5, "5号");
    fontColourButton = makeColourButton(juce::Colour(0xffff0000));
    backgroundButton = makeColourButton(juce::Colour(0xff000000));
    boldButton = makeToggle("加粗");
    hideTextButton = makeToggle("隐藏");

    textEditor = std::make_unique<juce::TextEditor>();
    textEditor->setMultiLine(true, true);
    textEditor->setReturnKeyStartsNewLine(true);
    textEditor->setFont(ownLabelFont);
    textEditor->setColour(juce::TextEditor::textColourId, juce::Colour(0xffff0000));
    textEditor->setColour(juce::TextEditor::outlineColourId, juce::Colour(0xff808080));
    textEditor->setScrollBarThickness(13);
    // Caps the note at 200 characters; with no character set given, any character is accepted.
    textEditor->setInputRestrictions(200);
    textEditor->setCaretPosition(0);
    textEditor->addListener(this);

    for (juce::Component* c : std::initializer_list<juce::Component*>{
             fontLabel.get(), sizeBox.get(), faceBox.get(), effectLabel.get(), boldButton.get(), coloursLabel.get(),
             fontColourLabel.get(), fontColourButton.get(), backgroundLabel.get(), backgroundButton.get(),
             textEditor.get(), hideLabel.get(), hideTextButton.get()})
        addAndMakeVisible(c);
    for (auto* box : {faceBox.get(), sizeBox.get()})
        box->addListener(this);
    for (juce::Button* button : std::initializer_list<juce::Button*>{fontColourButton.get(), backgroundButton.get(),
                                                                      boldButton.get(), hideTextButton.get()})
        button->addListener(this);
}

void Set_TextDialog::resized() {
    // A size may be set before buildControls has run. fontLabel is the first control created
    // there, so null means that none exist yet.
    if (fontLabel == nullptr)
        return;
    auto area = getLocalBounds().reduced(20);
    // Puts a control at the left end of what remains of the row, keeping the control's own size,
    // then cuts skip pixels off the row for the next one. A skip of 0 ends a row.
    auto place = [](juce::Rectangle<int>& row, juce::Component& c, int skip) {
        c.setTopLeftPosition(row.getTopLeft());
        row.removeFromLeft(skip);
    };
    auto row = area.removeFromTop(30);
    // Labels are 80 wide and skip 85, so the second column starts at x 105 in every row: 20 of
    // margin plus 85. The size box follows the 80-wide face box at 185.
    place(row, *fontLabel, 85);
    place(row, *faceBox, faceBox->getWidth());
    place(row, *sizeBox, 0);
    row = area.removeFromTop(30);
    place(row, *coloursLabel, 85);
    place(row, *fontColourLabel, fontColourLabel->getWidth());
    place(row, *fontColourButton, fontColourButton->getWidth() + 10);
    place(row, *backgroundLabel, backgroundLabel->getWidth());
    place(row, *backgroundButton, 0);
    row = area.removeFromTop(30);
    place(row, *effectLabel, 85);
    place(row, *boldButton, 0);
    row = area.removeFromTop(30);
    place(row, *hideLabel, 85);
    place(row, *hideTextButton, 0);
    // The negative trim makes the area 10 pixels taller, so the editor reaches halfway into the
    // 20-pixel bottom margin.
    textEditor->setBounds(area.withTrimmedBottom(-10));
}

void Set_TextDialog::loadFromData(Line_Data* record) {
    if (record == nullptr)
        return;
    // Stored before the controls are filled, because setting the editor's text below sends a
    // change message whose handler writes to data.
    data = record;
    fontColourButton->setButtonColour(record->Color);
    textEditor->setColour(juce::TextEditor::textColourId, record->Color);
    backgroundButton->setButtonColour(record->backgroundColor);
    textEditor->setColour(juce::TextEditor::backgroundColourId, record->backgroundColor);
    // Selected without notification, or loading would count as a user's choice and change the
    // record. A face not in the list leaves the selection as it was.
    for (int i = 0; i < faceBox->getNumItems(); ++i)
        if (faceBox->getItemText(i) == record->font.getTypefaceName())
            faceBox->setSelectedItemIndex(i, juce::dontSendNotification);
    // getIntValue reads the leading digits, so "5号" gives 5 and matches a font height of 15. The
    // match is exact: a height of 16 selects nothing.
    for (int i = 0; i < sizeBox->getNumItems(); ++i)
        if (static_cast<float>(sizeBox->getItemText(i).getIntValue() + 10) == record->font.getHeight()) {
            sizeBox->setSelectedItemIndex(i, juce::dontSendNotification);
            break;
        }
    // Font and colour are set before the text, since inserted text takes the editor's current
    // ones.
    textEditor->applyFontToAllText(record->font);
    textEditor->setFont(record->font);
    textEditor->applyColourToAllText(record->Color);
    // The placeholder stays out of the editor but remains in the record until the text is edited.
    if (record->Text != utf8(TextDescription::placeholderText))
        textEditor->setText(record->Text, true);
    boldButton->setToggleState(record->font.isBold(), juce::dontSendNotification);
    hideTextButton->setToggleState(record->IsHide, juce::dontSendNotification);
}

// The clear is needed because setText does nothing when given the text already there. Inserted
// again, the text takes the current font and colour. The change message then stores the same text
// in the record and reports it.
void Set_TextDialog::resetEditorText() {
    const auto text = textEditor->getText();
    textEditor->clear();
    textEditor->setText(text, true);
}

// Uses data without a check, so callers must have ruled out null.
void Set_TextDialog::applyEditorFont() {
    textEditor->applyFontToAllText(data->font);
    textEditor->setFont(data->font);
    resetEditorText();
}

void Set_TextDialog::comboBoxChanged(juce::ComboBox* box) {
    if (data == nullptr)
        return;
    // The face name is taken as shown, the size by its number: "20号" gives 20 and so a height of
    // 30.
    if (box == faceBox.get())
        data->font.setTypefaceName(faceBox->getText());
    else if (box == sizeBox.get())
        data->font.setHeight(static_cast<float>(sizeBox->getText().getIntValue()) + 10.0f);
    else
        return;
    applyEditorFont();
    report();
}

void Set_TextDialog::buttonClicked(juce::Button* button) {
    if (button == fontColourButton.get()) {
        // The name passed here is what changeListenerCallback compares to tell the two colours
        // apart, so both places must use the same strings.
        pickColour(*fontColourButton, "fontcolor");
    } else if (button == backgroundButton.get()) {
        pickColour(*backgroundButton, "background");
    } else if (button == boldButton.get()) {
        if (data == nullptr)
            return;
        // Flips the record's flag instead of reading the button; loadFromData sets the button from
        // the same flag, so the two stay in step.
        data->font.setBold(!data->font.isBold());
        applyEditorFont();
        report();
    } else if (button == hideTextButton.get()) {
        if (data == nullptr)
            return;
        // Read from the button, which has already toggled when the click arrives. The editor goes
        // on showing the text, so no font is reapplied.
        data->IsHide = hideTextButton->getToggleState();
        report();
    }
}

void Set_TextDialog::changeListenerCallback(juce::ChangeBroadcaster* source) {
    // Other broadcasters give null here and are ignored.
    auto* selector = dynamic_cast<juce::ColourSelector*>(source);
    if (selector == nullptr)
        return;
    const auto colour = selector->getCurrentColour();
    if (selector->getName() == "fontcolor") {
        fontColourButton->setButtonColour(colour);
        textEditor->setColour(juce::TextEditor::textColourId, colour);
        textEditor->applyColourToAllText(colour);
        // Runs before the null check, so the editor shows the new colour even without a record;
        // only the write and the report need one.
        resetEditorText();
        if (data == nullptr)
            return;
        data->Color = colour;
        report();
    } else if (selector->getName() == "background") {
        backgroundButton->setButtonColour(colour);
        // The background belongs to the editor as a whole and not to its characters, so the text
        // need not be set again.
        textEditor->setColour(juce::TextEditor::backgroundColourId, colour);
        if (data == nullptr)
            return;
        data->backgroundColor = colour;
        report();
    }
}

// Also reached through the setText calls in this panel, not just by typing. The null check covers
// a colour picked before a record is loaded, which resets the text; the report is sent even then.
void Set_TextDialog::textEditorTextChanged(juce::TextEditor& editor) {
    if (data != nullptr)
        data->Text = editor.getText();
    report();
}
