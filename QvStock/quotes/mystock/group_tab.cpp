/*
 * Implements a group tab that can be renamed in place, two painted "+" buttons and a small tip.
 * Renaming runs from startEditing to finishEditing; the editor exists only in between, and the
 * tab's methods test for it to tell the two states apart. The tab decides nothing about names
 * itself: it asks its listener whether a name is taken and reports when editing ends.
 */
#include "quotes/mystock/group_tab.h"

#include "look/skin/colour_ids.h"
#include "quotes/panels/group_name_input.h"
#include "look/text/utf8.h"

namespace {

juce::Colour buttonInk(const juce::Component& button, bool isMouseOver) {
    return button.findColour(isMouseOver ? colour_ids::tabTextOver : colour_ids::tabText);
}

}  // namespace

// A tab made with its editor shown does not take the keyboard focus; startEditing reuses that
// editor and focuses it.
CMyStockBlockBtn::CMyStockBlockBtn(const juce::String& text, bool editorShown, int kind) : CHvButton(text, kind) {
    if (editorShown)
        makeEditor();
}

CMyStockBlockBtn::~CMyStockBlockBtn() = default;

void CMyStockBlockBtn::makeEditor() {
    editor = std::make_unique<juce::TextEditor>();
    // The false suppresses the change notification for this initial text.
    editor->setText(getButtonText(), false);
    editor->setFont(juce::Font(18.0f));
    editor->setJustification(juce::Justification::centred);
    // The true hands the filter to the editor, which then deletes it.
    editor->setInputFilter(new CInputMyStockBlockFilter(), true);
    editor->addListener(this);
    editor->setBounds(getLocalBounds());
    addAndMakeVisible(*editor);
    applyEditorColours();
}

void CMyStockBlockBtn::startEditing() {
    if (editor == nullptr)
        makeEditor();
    editor->grabKeyboardFocus();
    editor->selectAll();
}

void CMyStockBlockBtn::finishEditing() {
    if (editor == nullptr)
        return;
    // Read before the editor is destroyed below.
    const auto text = editor->getText().trim();
    // Hidden first, so that the focus it holds goes to the tab, as from any hidden component.
    editor->setVisible(false);
    // Dropped before the listener is called, so a repeated call from its handler returns at the
    // null check.
    editor.reset();
    if (listener == nullptr)
        return;
    // An empty or taken name leaves the old text, and the listener is told of the end either way.
    if (text.isNotEmpty() && !listener->isNameTaken(text))
        setButtonText(text);
    listener->nameEditFinished(this);
}

void CMyStockBlockBtn::applySkinColours() {
    setColour(colour_ids::buttonTextOn, findColour(colour_ids::tabTextSelected));
    setColour(colour_ids::buttonTextOver, findColour(colour_ids::tabTextOver));
    setColour(colour_ids::buttonText, findColour(colour_ids::tabText));
    setColour(colour_ids::buttonBackground, findColour(colour_ids::tabBackground));
    setColour(colour_ids::buttonBackgroundOver, findColour(colour_ids::tabBackgroundOver));
    setColour(colour_ids::buttonBackgroundOn, findColour(colour_ids::tabBackgroundSelected));
}

void CMyStockBlockBtn::applyEditorColours() {
    if (editor == nullptr)
        return;
    editor->setColour(juce::TextEditor::backgroundColourId, findColour(colour_ids::statusEditorBackground));
    editor->setColour(juce::TextEditor::textColourId, findColour(colour_ids::tabText));
    editor->setColour(juce::TextEditor::highlightColourId, findColour(colour_ids::tabBackgroundSelected));
    editor->setColour(juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    editor->setColour(juce::CaretComponent::caretColourId, findColour(colour_ids::tabText));
    editor->setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor->setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    // Setting the text colour affects only text inserted later, so what is already in the editor
    // is recoloured separately.
    editor->applyColourToAllText(findColour(colour_ids::tabText));
}

void CMyStockBlockBtn::mouseUp(const juce::MouseEvent& event) {
    CHvButton::mouseUp(event);
    if (event.mods.isPopupMenu() && listener != nullptr)
        listener->tabMenuRequested(this, juce::PopupMenu::Options());
}

// Gives false while the name is being edited, so no menu opens over the editor. The menu is placed
// beside the tab, as there may be no mouse position to open it at.
bool CMyStockBlockBtn::openMenuByKeys() {
    if (listener == nullptr || isEditing())
        return false;
    listener->tabMenuRequested(this, menu_keys::beside(*this, getLocalBounds()));
    return true;
}

void CMyStockBlockBtn::resized() {
    if (editor != nullptr)
        editor->setBounds(getLocalBounds());
}

void CAddBtn::paintButton(juce::Graphics& g, bool isMouseOver, bool) {
    g.setColour(buttonInk(*this, isMouseOver));
    g.setFont(juce::Font(25.0f, juce::Font::bold));
    g.drawText("+", getLocalBounds(), juce::Justification::centred, false);
}

void CAddToMyStockBtn::paintButton(juce::Graphics& g, bool isMouseOver, bool) {
    g.setColour(buttonInk(*this, isMouseOver));
    // A 14-pixel square at the left edge, centred vertically: a height of 40 puts its top at 13.
    const juce::Rectangle<int> box(0, (getHeight() - 14) / 2, 14, 14);
    g.drawRect(box, 1);
    g.setFont(juce::Font(20.0f));
    g.drawText("+", box, juce::Justification::centred, false);
    g.setFont(juce::Font(17.0f));
    // The text area runs from 5 to 10 past the right edge, which shifts the centred text 7.5
    // pixels right to make room for the box. At a width of 100 its centre is 57.5 instead of 50.
    g.drawText(utf8("添加自选股"), juce::Rectangle<int>(5, 0, getWidth() + 5, getHeight()), juce::Justification::centred,
               false);
}

CInputMyStockBlockTip::CInputMyStockBlockTip() {
    setSize(width, height);
    // Clicks pass through the tip to whatever lies beneath it.
    setInterceptsMouseClicks(false, false);
}

void CInputMyStockBlockTip::paint(juce::Graphics& g) {
    g.setColour(findColour(colour_ids::tabBarBackground));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 2.0f);
    g.setColour(findColour(colour_ids::tabText));
    g.setFont(juce::Font(16.0f));
    g.drawText(utf8("最多为4个汉字"), getLocalBounds(), juce::Justification::centred, false);
}
