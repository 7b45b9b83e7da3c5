// The dialog "添加股票" that fills one watch-list group: a search box over a list of hits
// (securities and blocks, from the same search index as the keyboard search). Each hit shows
// whether the group holds it and offers "添加" or "删除"; a click on that cell, a double click on
// the row left of it (which also closes the dialog) or Return toggles the security in the group
// at once; an add refused because the group is full is told (panel_dialogs::tellGroupFull).
// A hint covers the list until the user types.
//
// The hits reach the receiver during the search call; the list posts itself a typed change
// (data_rules/model_change.h) for them, so it is rebuilt on the message thread after the
// keystroke.
// Message thread only, apart from the receiver.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "QvData2/detachable_receiver.h"
#include "QvData2/records.h"
#include "data_rules/model_change.h"

class CodeList;

// The receiver of the search replies: hands them to its list while attached.
class CodeData : public DetachableReceiver {
public:
    explicit CodeData(CodeList& list) : list(list) {}

    void recv(int qid, unsigned short kind, int param, const char* data, int bytes) override;

private:
    CodeList& list;
};

// The hint over the list before anything is typed.
class TipCom : public juce::Component {
public:
    TipCom();
    void paint(juce::Graphics&) override;
};

class CodeList : public juce::Component,
                 public juce::TextEditor::Listener,
                 public juce::ListBoxModel,
                 public juce::MessageListener,
                 public juce::Button::Listener,
                 public juce::KeyListener {
public:
    static constexpr int contentWidth = 400, contentHeight = 430;
    static constexpr int rowHeight = 30;
    // Cells of a row from the left; the action cell is the rest.
    static constexpr int codeCellWidth = 120, nameCellWidth = 120, categoryCellWidth = 60;
    // Where a row's clicks toggle it, in the list's x: a single click from singleClickFromX on
    // (the action cell and the empty end of the category cell before it), a double click up to
    // doubleClickUpToX; the pixel between them does neither.
    static constexpr int singleClickFromX = 281, doubleClickUpToX = 279;

    explicit CodeList(const juce::String& groupKey);
    ~CodeList() override;

    // The group's codes again from the store.
    void refreshGroupCodes();
    // A search reply (any thread): the hits wait for the change it posts.
    void receive(int qid, unsigned short kind, int param, const char* data, int bytes);
    // Adds the row's security to the group, or removes it when the group holds it.
    void toggleRow(int row);
    bool groupHolds(const juce::String& code) const;

    const juce::String& getGroupKey() const noexcept { return groupKey; }
    juce::TextEditor& getSearchBox() { return searchBox; }
    juce::ListBox& getListBox() { return listBox; }
    juce::ImageButton& getClearButton() { return clearButton; }
    TipCom& getHint() { return hint; }
    ObjInfo getRow(int row) const;

    void paint(juce::Graphics&) override;
    void resized() override;

    void textEditorTextChanged(juce::TextEditor&) override;
    void textEditorFocusLost(juce::TextEditor&) override;

    int getNumRows() override { return static_cast<int>(rows.size()); }
    void paintListBoxItem(int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent&) override;
    void returnKeyPressed(int lastRowSelected) override;
    juce::MouseCursor getMouseCursorForRow(int) override { return juce::MouseCursor::PointingHandCursor; }

    // The hits of the last reply become the rows.
    void handleMessage(const juce::Message& message) override;
    void buttonClicked(juce::Button*) override;
    bool keyPressed(const juce::KeyPress&, juce::Component*) override;
    using juce::Component::keyPressed;

private:
    enum class Change { hits };

    juce::Rectangle<int> searchRow() const;
    juce::Rectangle<int> listArea() const;

    const juce::String groupKey;
    std::vector<juce::String> groupCodes;
    juce::ImageComponent searchIcon;
    juce::TextEditor searchBox{"CodeEditor"};
    juce::ImageButton clearButton;
    juce::ListBox listBox;
    TipCom hint;
    std::shared_ptr<CodeData> receiver;
    std::vector<ObjInfo> rows;
    std::mutex incomingLock;
    std::vector<ObjInfo> incoming;
};

// Opens "添加股票" for the group in a modal dialog window of its own and returns at once; the
// window deletes itself when it is closed.
void openAddStockDialog(const juce::String& groupKey);
// Tests open the dialog elsewhere; an empty opener goes back to the dialog window.
void setAddStockDialogOpener(std::function<void(const juce::String& groupKey)> opener);
