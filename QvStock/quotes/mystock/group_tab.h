// One tab of the watch-list group bar: a text button that can be named in place through a text
// editor covering it, and that asks its listener for the tab menu on a popup-menu click, or by
// the menu keys while it has the keys (the menu then beside it). The
// editor is made for the naming and goes when it ends: every JUCE text editor has the desktop ask
// the X server where the pointer is, ten times a second, for as long as it exists. Also the
// small painted parts of the bar: the "+" button, the "添加自选股" button and the hint shown over a
// tab being named.
// Message thread only.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/desktop/menu_keys.h"
#include "look/widgets/hv_button.h"

class CMyStockBlockBtn : public CHvButton, public juce::TextEditor::Listener, public MenuByKeys {
public:
    class CListener {
    public:
        virtual ~CListener() = default;
        // The naming ended (Return or the focus left the editor).
        virtual void nameEditFinished(CMyStockBlockBtn* tab) {}
        // The tab's menu, shown where the options place it.
        virtual void tabMenuRequested(CMyStockBlockBtn* tab, const juce::PopupMenu::Options& where) {}
        // Whether a typed name cannot become the tab's text.
        virtual bool isNameTaken(const juce::String& text) { return false; }
    };

    // With editorShown the tab is made being named.
    CMyStockBlockBtn(const juce::String& text, bool editorShown, int kind = 0);
    ~CMyStockBlockBtn() override;

    void setListener(CListener* newListener) { listener = newListener; }
    bool isEditing() const { return editor != nullptr; }
    // The editor of a tab being named, holding the tab's text at first; null otherwise.
    juce::TextEditor* getEditor() { return editor.get(); }
    // The tab is named: the editor takes the keyboard focus with its whole text selected.
    void startEditing();
    // The editor goes; a non-empty text the listener does not report as taken becomes the tab's
    // text, then the listener hears that the naming ended. Nothing while the tab is not named.
    void finishEditing();

    // The skin's tab colours, and the editor's colours (of a tab being named).
    void applySkinColours();
    void applyEditorColours();

    void mouseUp(const juce::MouseEvent&) override;
    bool openMenuByKeys() override;
    void resized() override;
    void textEditorReturnKeyPressed(juce::TextEditor&) override { finishEditing(); }
    void textEditorFocusLost(juce::TextEditor&) override { finishEditing(); }

private:
    void makeEditor();

    std::unique_ptr<juce::TextEditor> editor;
    CListener* listener = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CMyStockBlockBtn)
};

// The "+" that makes a new group tab.
class CAddBtn : public juce::Button {
public:
    CAddBtn() : juce::Button({}) {}
    void paintButton(juce::Graphics&, bool isMouseOver, bool isButtonDown) override;
};

// "添加自选股": asks for the add-securities dialog of the group shown.
class CAddToMyStockBtn : public juce::Button {
public:
    CAddToMyStockBtn() : juce::Button({}) {}
    void paintButton(juce::Graphics&, bool isMouseOver, bool isButtonDown) override;
};

// "最多为4个汉字", shown above a tab while it is named.
class CInputMyStockBlockTip : public juce::Component {
public:
    static constexpr int width = 100, height = 20;

    CInputMyStockBlockTip();
    void paint(juce::Graphics&) override;
};
