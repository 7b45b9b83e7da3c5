/*
 * Turns a name typed into a small form into the result code of the dialog around it. The panel
 * renames nothing itself: after a result of 1 the new name is still in the editor, to be read with
 * getText. A refused name leaves the dialog open with its text untouched, so it can be corrected
 * and tried again.
 */
#include "quotes/mystock/rename_group_panel.h"

#include "look/dialogs/dialog_buttons.h"
#include "look/skin/colour_ids.h"
#include "quotes/panels/group_name_input.h"
#include "quotes/panels/panel_dialogs.h"
#include "look/text/utf8.h"

namespace {

constexpr int buttonWidth = 70, buttonHeight = 30;

}  // namespace

CRenameMyStockBlock::CRenameMyStockBlock(const juce::String& currentName)
    : okButton(utf8("确 定"), 0), cancelButton(utf8("取 消"), 0), tip({}) {
    for (auto* button : {&okButton, &cancelButton}) {
        button->setFont(juce::Font(16.0f));
        button->addListener(this);
        addAndMakeVisible(*button);
    }
    dialog_buttons::makeDefault(okButton);
    const juce::Colour grey(0xff999999);
    cancelButton.setColour(colour_ids::buttonBackground, grey);
    cancelButton.setColour(colour_ids::buttonBackgroundOver, grey.withAlpha(0.4f));
    cancelButton.setColour(colour_ids::buttonTextOn, juce::Colours::white);
    cancelButton.setColour(colour_ids::buttonText, juce::Colours::white);

    editor.setFont(juce::Font(16.0f));
    editor.setColour(juce::TextEditor::outlineColourId, juce::Colour(0xffa9b0c4));
    editor.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colour(0xff1f76c4));
    // The true hands the filter to the editor, which deletes it.
    editor.setInputFilter(new CInputMyStockBlockFilter(), true);
    editor.setText(currentName, true);
    // With the whole name selected, the first key typed replaces it.
    editor.selectAll();
    addAndMakeVisible(editor);
    // Within the panel, over the editor's lower edge.
    addChildComponent(tip);
    // Comes last because setSize calls resized(), which places the children set up above. At 360 x
    // 175, Cancel stands at x 280 and OK at x 200, both at y 135.
    setSize(width, height);
}

void CRenameMyStockBlock::paint(juce::Graphics& g) {
    g.fillAll(juce::Colours::white);
    g.setColour(juce::Colour(0xff333333));
    g.setFont(juce::Font(18.0f));
    g.drawText(utf8("请输入新板块名称："), juce::Rectangle<int>(40, 25, getWidth() - 80, 30),
               juce::Justification::centredLeft, false);
}

void CRenameMyStockBlock::resized() {
    editor.setBounds(40, 65, getWidth() - 80, 30);
    cancelButton.setBounds(getWidth() - 80, getHeight() - 40, buttonWidth, buttonHeight);
    okButton.setBounds(cancelButton.getX() - 10 - buttonWidth, cancelButton.getY(), buttonWidth, buttonHeight);
}

void CRenameMyStockBlock::buttonClicked(juce::Button* button) {
    if (button == &cancelButton) {
        panel_dialogs::closeDialogOf(*this, 2);
        return;
    }
    const auto text = editor.getText();
    // The listener is asked first, so it gets an empty text too. With no listener set no name
    // counts as taken, and only the empty one is refused.
    if (listener != nullptr && listener->isNameTaken(text))
        tip.showTip(&editor, utf8("存在同名板块！"), tipMs);
    else if (text.isEmpty())
        tip.showTip(&editor, utf8("板块名称为空！"), tipMs);
    else
        panel_dialogs::closeDialogOf(*this, 1);
}
