// The search box of the function catalogue and the formula manager: a field with the prompt
// "请输入关键字" and a button "查找". While the user types, the owner is asked for the names that
// match and they drop down under the box with the match highlighted; with no match a short
// message shows instead. Choosing a name (double click, Return, or typing it whole and pressing
// Return or "查找") hands it to the owner and empties the field.
//
// The list and the message hang in the owner, over its other children: the owner calls attachTo
// once and then positions the box. Message thread only.
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "formula_editor/widgets/custom_text_editor.h"
#include "formula_editor/widgets/draw_button.h"

// The suggestions and the keyword they match.
class CSearchSourceItemListboxContents : public juce::ListBoxModel {
public:
    class CListener {
    public:
        virtual ~CListener() = default;
        virtual void itemChosen(const juce::String& item) = 0;
    };

    void setListener(CListener* newListener) noexcept { listener = newListener; }
    void setItems(const std::vector<juce::String>& newItems, const juce::String& newKeyword);
    // An empty text outside the list.
    juce::String getItem(int row) const;

    int getNumRows() override { return static_cast<int>(items.size()); }
    // The item with its first match of the keyword (ignoring case) in blue.
    void paintListBoxItem(int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent&) override;
    void returnKeyPressed(int lastRowSelected) override;

private:
    CListener* listener = nullptr;
    juce::String keyword;
    std::vector<juce::String> items;
};

// The search field: reports keys before it handles them, and the loss of focus.
class CSearchEditor : public CCustomTextEditor {
public:
    class CListener {
    public:
        virtual ~CListener() = default;
        virtual void editorFocusLost() {}
        virtual void editorKeyPressed(const juce::KeyPress&) {}
    };

    void setListener(CListener* newListener) noexcept { listener = newListener; }
    bool keyPressed(const juce::KeyPress&) override;
    void focusLost(FocusChangeType) override;

private:
    CListener* listener = nullptr;
};

// The "查找" button: reports the loss of focus.
class CExtendButton : public CFormulaDrawButton {
public:
    class CListener {
    public:
        virtual ~CListener() = default;
        virtual void buttonFocusLost() = 0;
    };

    using CFormulaDrawButton::CFormulaDrawButton;
    void setListener(CListener* newListener) noexcept { listener = newListener; }
    void focusLost(FocusChangeType) override;

private:
    CListener* listener = nullptr;
};

// The suggestion list: reports the loss of focus.
class CSimilarListBox : public juce::ListBox {
public:
    class CListener {
    public:
        virtual ~CListener() = default;
        virtual void listFocusLost() = 0;
    };

    void setListener(CListener* newListener) noexcept { listener = newListener; }
    void focusLost(FocusChangeType) override;

private:
    CListener* listener = nullptr;
};

class CLookComponent : public juce::Component,
                       public juce::Button::Listener,
                       public juce::TextEditor::Listener,
                       public CSearchSourceItemListboxContents::CListener,
                       public CSearchEditor::CListener,
                       public CExtendButton::CListener,
                       public CSimilarListBox::CListener {
public:
    static constexpr int suggestionRowHeight = 24;
    static constexpr int maxVisibleSuggestions = 10;
    static constexpr int fieldWidth = 145;

    // Implemented by the owner: what matches a keyword, and what to do with a chosen name.
    class CListener {
    public:
        virtual ~CListener() = default;
        virtual void resultChosen(const juce::String& name) {}
        virtual void search(const juce::String& keyword, std::vector<juce::String>& results) {}
    };

    CLookComponent();
    ~CLookComponent() override;

    void setListener(CListener* newListener) noexcept { listener = newListener; }
    // The owner takes the box (visible), the suggestion list and the message (both hidden).
    void attachTo(juce::Component& owner);
    // Empties the field, with the usual notification.
    void clearSearchText();

    CSearchEditor& getField() noexcept { return *field; }
    CExtendButton& getButton() noexcept { return *button; }
    CSimilarListBox& getSuggestionList() noexcept { return suggestionList; }
    juce::Label& getMessageLabel() noexcept { return messageLabel; }

    void paint(juce::Graphics&) override;
    void resized() override;
    void buttonClicked(juce::Button*) override;
    void textEditorTextChanged(juce::TextEditor&) override;
    void itemChosen(const juce::String& item) override;
    void editorFocusLost() override;
    void editorKeyPressed(const juce::KeyPress&) override;
    void buttonFocusLost() override;
    void listFocusLost() override;

private:
    void runExplicitSearch();
    void showNoMatch(const juce::String& keyword, bool allowLineBreak);
    void selectSuggestion(int row);

    std::unique_ptr<juce::LookAndFeel> listLookAndFeel;
    CListener* listener = nullptr;
    std::unique_ptr<CSearchEditor> field;
    std::unique_ptr<CExtendButton> button;
    CSimilarListBox suggestionList;
    CSearchSourceItemListboxContents suggestions;
    juce::String lastKeyword;
    juce::Label messageLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CLookComponent)
};
