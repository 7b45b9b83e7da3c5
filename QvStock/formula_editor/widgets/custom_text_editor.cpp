/*
 * Gives text editors a menu of their own and lets a label-like editor hand its clicks to a
 * listener. A right click and the menu key both end in showMenu, which fills the menu through
 * addPopupMenuItems and passes the chosen id to JUCE's own action. The menu flag is tested on each
 * of these paths.
 */
#include "formula_editor/widgets/custom_text_editor.h"
#include "look/text/utf8.h"

CCustomTextEditor::CCustomTextEditor() : juce::TextEditor(juce::String(), 0) {}

void CCustomTextEditor::setMenuEnabled(bool enabled) {
    menuEnabled = enabled;
    // The base class needs the same setting: with the menu off, a right click goes to its
    // mouseDown, which would otherwise open JUCE's menu.
    setPopupMenuEnabled(enabled);
}

bool CCustomTextEditor::openMenuByKeys() {
    if (!menuEnabled)
        return false;
    showMenu(nullptr, menu_keys::beside(*this, getCaretRectangle()));
    return true;
}

void CCustomTextEditor::mouseDown(const juce::MouseEvent& e) {
    if (menuEnabled && e.mods.isPopupMenu())
        showMenu(&e, juce::PopupMenu::Options());
    else
        juce::TextEditor::mouseDown(e);
}

bool CCustomTextEditor::keyStateChanged(bool isKeyDown) {
    // Returning false tells JUCE that the key change was not used, so it is offered to the parent
    // components.
    return !menu_keys::isMenuKeyDown() && juce::TextEditor::keyStateChanged(isKeyDown);
}

void CCustomTextEditor::showMenu(const juce::MouseEvent* event, const juce::PopupMenu::Options& where) {
    // Starts a new undo step, so that a cut or paste from the menu is not undone together with the
    // typing before it.
    newTransaction();
    juce::PopupMenu menu;
    addPopupMenuItems(menu, event);
    // The menu returns at once and answers later, when the editor may already be deleted; the
    // SafePointer is then null. A result of 0 means the menu was dismissed without a choice.
    menu.showMenuAsync(where, [editor = SafePointer<CCustomTextEditor>(this)](int result) {
        if (editor != nullptr && result != 0)
            editor->performPopupMenuAction(result);
    });
}

void CCustomTextEditor::addPopupMenuItems(juce::PopupMenu& menu, const juce::MouseEvent*) {
    if (!menuEnabled)
        return;
    const bool writable = !isReadOnly();
    if (getPasswordCharacter() == 0) {
        menu.addItem(juce::StandardApplicationCommandIDs::cut, utf8(u8"剪切"), writable);
        menu.addItem(juce::StandardApplicationCommandIDs::copy, utf8(u8"复制"), !getHighlightedRegion().isEmpty());
    }
    menu.addItem(juce::StandardApplicationCommandIDs::paste, utf8(u8"粘贴"), writable);
    menu.addItem(juce::StandardApplicationCommandIDs::del, utf8(u8"删除"), writable);
    menu.addSeparator();
    menu.addItem(juce::StandardApplicationCommandIDs::selectAll, utf8(u8"全选"));
    menu.addSeparator();
}

CEditLabel::CEditLabel() { setFont(juce::Font(16.0f)); }

void CEditLabel::mouseDown(const juce::MouseEvent& e) {
    if (listener != nullptr) {
        listener->labelClicked();
        return;
    }
    juce::TextEditor::mouseDown(e);
}
