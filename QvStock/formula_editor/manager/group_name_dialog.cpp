/*
 * Runs the dialog that takes a group name, for a new group or a renamed one depending on mode.
 * Typing triggers a length check that recolours the field and shows a tip. Confirming checks the
 * name, lets the listener do the work, and closes only when that succeeds. The surrounding window
 * ends its modal state with 0 after success and -1 after cancelling.
 */
#include "formula_editor/manager/group_name_dialog.h"

#include "formula_editor/manager/tree_items.h"
#include "formula_editor/widgets/field_colours.h"
#include "formula_editor/widgets/group_input_filter.h"
#include "formula_editor/widgets/tip_dialog.h"
#include "look/text/utf8.h"

namespace {

const juce::Colour kGrey(153, 153, 153);
const juce::Colour kHeadingName(255, 144, 0);

}  // namespace

CNewFormulaGroupComponent::CNewFormulaGroupComponent(const juce::String& heading, int dialogMode)
    : okButton(std::make_unique<CFormulaDrawButton>(utf8(u8"确 定"), CFormulaDrawButton::primary, 100, 30)),
      cancelButton(std::make_unique<CFormulaDrawButton>(utf8(u8"取 消"), CFormulaDrawButton::secondary, 100, 30)),
      headingName(heading),
      mode(dialogMode) {
    for (auto* button : {okButton.get(), cancelButton.get()}) {
        addAndMakeVisible(*button);
        button->addListener(this);
    }
    nameField.setTextToShowWhenEmpty(utf8(u8"请输入新组名称"), kGrey);
    nameField.addListener(this);
    // Passing true hands the filter to the field, which deletes it.
    nameField.setInputFilter(new CGroupInputFilter(), true);
    nameField.setFont(16.0f);
    addAndMakeVisible(nameField);
    checkLength();
    lengthTip.setText(utf8(u8"已超出字数限制，请调整！"));
    addChildComponent(lengthTip);
}

// Up to 16 characters are accepted, and the 17th switches to the error look. The tip overlaps the
// field's lower edge by 7 pixels: for a field from y 100 to 130 it covers 123 to 160.
void CNewFormulaGroupComponent::checkLength() {
    const bool tooLong = nameField.getText().length() > maxNameCharacters;
    lengthTip.setVisible(tooLong);
    if (tooLong)
        lengthTip.setBounds(nameField.getX(), nameField.getBottom() - 7, nameField.getWidth(),
                            nameField.getHeight() + 7);
    nameField.setColour(juce::TextEditor::outlineColourId, tooLong ? field_colours::errorFrame : field_colours::frame);
    nameField.setColour(juce::TextEditor::focusedOutlineColourId, tooLong ? field_colours::errorFrame : field_colours::focusFrame);
    nameField.setColour(juce::TextEditor::backgroundColourId, tooLong ? field_colours::errorBackground : juce::Colours::white);
    nameField.repaint();
}

void CNewFormulaGroupComponent::textEditorTextChanged(juce::TextEditor&) { checkLength(); }

void CNewFormulaGroupComponent::endModalState(int result) {
    // The modal component is the window around this one, not this component itself. Passing false
    // also accepts it when another modal component is in front; if it is not modal, nothing
    // happens.
    if (auto* top = getTopLevelComponent(); top != nullptr && top->isCurrentlyModal(false))
        top->exitModalState(result);
}

void CNewFormulaGroupComponent::cancel() { endModalState(-1); }

void CNewFormulaGroupComponent::confirm() {
    if (listener == nullptr)
        return;
    const auto name = nameField.getText();
    // An overlong name needs no message here, since checkLength already shows the tip.
    if (name.isEmpty() || name.length() > maxNameCharacters)
        return;
    if (mode == newGroup) {
        if (listener->nameExists(name)) {
            showTipDialog(utf8(u8"提示"), CTipDialog::failure, utf8(u8"新建失败"), utf8(u8"存在同名指标！"));
            return;
        }
        int category = -1;
        // On failure the dialog stays open with the name still in the field.
        if (!listener->addGroup(name, category))
            return;
        if (auto* top = getTopLevelComponent())
            top->setVisible(false);
        // The new group is selected before the offer, so that it is the current item when the
        // editor opens.
        listener->selectByName(name, formula_tree::groupLevel);
        // The listener is tested again because it could have been reset while the tip dialog was
        // open.
        if (showTipDialog(utf8(u8"提示"), CTipDialog::offerAfterCreation, {}) == 1 && listener != nullptr)
            listener->openEditor(0, category, name, nullptr);
        endModalState(0);
    } else if (mode == renameGroup) {
        // This must come before nameExists, which would find the group's own node and report its
        // unchanged name as taken.
        if (name == listener->currentItemText()) {
            endModalState(0);
            return;
        }
        if (listener->nameExists(name)) {
            showTipDialog(utf8(u8"提示"), CTipDialog::failure, utf8(u8"重命名失败"), utf8(u8"存在同名指标！"));
            return;
        }
        if (listener->renameGroup(name))
            endModalState(0);
    }
}

void CNewFormulaGroupComponent::buttonClicked(juce::Button* button) {
    if (button == okButton.get())
        confirm();
    else if (button == cancelButton.get())
        cancel();
}

void CNewFormulaGroupComponent::paint(juce::Graphics& g) {
    g.fillAll(juce::Colours::white);
    g.setFont(16.0f);
    const juce::String before = utf8(mode == newGroup ? u8"在[" : u8"将[");
    const juce::String after = utf8(mode == newGroup ? u8"]下新建公式组" : u8"]重命名为");
    // The sentence is drawn in three runs, with x as the running left edge. Widths of 24 and 64
    // place the runs at 20, 44 and 108. The extra pixel in each box leaves room for the text
    // without widening the gaps.
    int x = 20;
    const auto run = [&](const juce::String& text, juce::Colour colour) {
        const int w = g.getCurrentFont().getStringWidth(text);
        g.setColour(colour);
        g.drawText(text, x, 20, w + 1, 20, juce::Justification::centredLeft, false);
        x += w;
    };
    run(before, juce::Colours::black);
    run(headingName, kHeadingName);
    run(after, juce::Colours::black);
    g.setColour(kGrey);
    g.drawText(utf8(u8"注：只允许输入汉字、字母且最多16个字符"), nameField.getX(), nameField.getBottom() + 10, 320, 20,
               juce::Justification::centredLeft, true);
}

// In a 400 by 200 area with 100 by 30 buttons, the field starts at (40, 70), cancel at (290, 160)
// and OK at (180, 160), 10 pixels to its left.
void CNewFormulaGroupComponent::resized() {
    const int w = getWidth(), h = getHeight();
    nameField.setBounds((w - 320) / 2, h / 2 - 30, 320, 30);
    cancelButton->setTopLeftPosition(w - cancelButton->getWidth() - 10, h - okButton->getHeight() - 10);
    okButton->setBounds(cancelButton->getBounds().translated(-(cancelButton->getWidth() + 10), 0));
    // The tip's bounds derive from the field, which has just moved.
    if (lengthTip.isVisible())
        checkLength();
}
