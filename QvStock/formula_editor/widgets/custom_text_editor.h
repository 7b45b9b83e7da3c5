// The formula dialogs' text editors: CCustomTextEditor, a juce::TextEditor whose right-click menu
// is in Chinese (or absent), and CEditLabel, a text editor that stands as a label and reports a
// click instead of taking it. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/desktop/menu_keys.h"

class CCustomTextEditor : public juce::TextEditor, public MenuByKeys {
public:
    // No name, no password character, the menu enabled.
    CCustomTextEditor();

    // Without the menu a right click shows nothing.
    void setMenuEnabled(bool enabled);
    bool isMenuEnabled() const noexcept { return menuEnabled; }

    // "剪切" and "复制" (not for a password), "粘贴", "删除", a separator, "全选", a separator;
    // JUCE's standard command ids and actions.
    void addPopupMenuItems(juce::PopupMenu& menu, const juce::MouseEvent* event) override;
    // The right-click menu beside the caret; false without the menu.
    bool openMenuByKeys() override;

    // A right click shows the menu through the function the keys use.
    void mouseDown(const juce::MouseEvent& e) override;
    // While the Menu key is held its key-state changes go on to the window's MenuKeys.
    bool keyStateChanged(bool isKeyDown) override;

private:
    // The menu where the options place it; event is the click, nullptr by keys.
    void showMenu(const juce::MouseEvent* event, const juce::PopupMenu::Options& where);

    bool menuEnabled = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CCustomTextEditor)
};

class CEditLabel : public juce::TextEditor {
public:
    class EditLabelListener {
    public:
        virtual ~EditLabelListener() = default;
        virtual void labelClicked() = 0;
    };

    // The default font at height 16; no listener.
    CEditLabel();

    void setListener(EditLabelListener* newListener) noexcept { listener = newListener; }

    // With a listener, a press only tells the listener; the text editor never sees it.
    void mouseDown(const juce::MouseEvent&) override;

private:
    EditLabelListener* listener = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CEditLabel)
};
