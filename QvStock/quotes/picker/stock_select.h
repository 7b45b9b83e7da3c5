// The stock picker: a modal dialog in which the user chooses one security, from a tree of
// market segments, watch-list groups and blocks (a leaf lists its securities four to a row) or
// through the keyboard search of its code box. chooseStocks runs it and hands back the code and
// the security's type name.
//
// Only the newest list counts: a late reply of a block chosen earlier is dropped, and every
// reload forgets the chosen cell, so OK asks for a new choice.
//
// Block replies arrive on the data module's response thread and only post the picker a rows
// change; every other operation runs on the message thread.
#pragma once

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/widgets/hv_button.h"
#include "quotes/model/block_feed.h"
#include "quotes/model/quote_feed.h"
#include "quotes/search/keyboard_spirit.h"
#include "quotes/status/code_box.h"

class CStockSelect;

class CStockSelectTreeViewItem : public juce::TreeViewItem, public juce::ValueTree::Listener {
public:
    CStockSelectTreeViewItem(juce::ValueTree node, CStockSelect& owner);
    ~CStockSelectTreeViewItem() override;

    const juce::ValueTree& getNode() const noexcept { return node; }
    void refreshSubItems();

    bool mightContainSubItems() override { return node.getNumChildren() > 0; }
    juce::String getUniqueName() const override;
    void itemOpennessChanged(bool isNowOpen) override;
    void paintItem(juce::Graphics&, int width, int height) override;
    void paintOpenCloseButton(juce::Graphics&, const juce::Rectangle<float>& area, juce::Colour background,
                              bool isMouseOver) override;
    void itemClicked(const juce::MouseEvent&) override;

    void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree&) override;
    void valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree&, int) override;
    void valueTreeChildOrderChanged(juce::ValueTree& parent, int, int) override;

private:
    juce::ValueTree node;
    CStockSelect& owner;
};

class subTreeView : public juce::TreeView {
public:
    void paint(juce::Graphics&) override;
};

class CStockSelect : public juce::Component,
                     public juce::MessageListener,
                     public juce::Button::Listener,
                     public MyEditor::Listener,
                     public keyboardspirit::Listener {
public:
    // A candidate: its display name and its key ("code,type name").
    using Candidate = std::pair<juce::String, juce::String>;

    static constexpr int commandTreeClicked = 101;
    static constexpr int candidatesPerRow = 4;
    static constexpr const char* watchListPath = "SelfSelect";

    class CModel {
    public:
        CModel(CStockSelect& owner, QuoteFeed& quotes);
        ~CModel();

        // Empties the list and asks for the block's members (nothing for an empty path).
        void loadBlock(const juce::String& path);
        // The securities of a watch-list group ("自选股" is the default group).
        void loadWatchList(const juce::String& groupText);
        // The members of a block reply for the load it was asked for (data module's thread).
        void onRows(int load, const ObjInfo* records, int count);

        Candidate getCurrent();
        void setChosen(int index);
        int getChosen();
        std::vector<Candidate> copyRows();
        int rowCount();

    private:
        class BlockQuotes;
        // Starts a new load: the rows empty, the chosen cell forgotten; returns its number.
        int beginLoad();
        // Detaches the receiver of the last block load and lets it go.
        void dropReceiver();

        CStockSelect& owner;
        QuoteFeed& quotes;
        std::mutex lock;
        std::vector<Candidate> rows;
        int chosen = -1;
        int load = 0;
        std::shared_ptr<BlockQuotes> receiver;
    };

    class SourceItemListboxContents : public juce::ListBoxModel {
    public:
        SourceItemListboxContents(CStockSelect& owner);
        int getNumRows() override;
        void paintListBoxItem(int row, juce::Graphics&, int width, int height, bool selected) override;
        void listBoxItemClicked(int row, const juce::MouseEvent&) override;
        void listBoxItemDoubleClicked(int row, const juce::MouseEvent&) override;
        void setLastClickX(int x) noexcept { lastClickX = x; }

    private:
        CStockSelect& owner;
        int lastClickX = 0;
        juce::Image icon;
    };

    explicit CStockSelect(BlockFeed& blocks = BlockFeed::dataModule(), QuoteFeed& quotes = QuoteFeed::dataModule());
    ~CStockSelect() override;

    // Runs the picker modally; with result 1 the pair holds the code and the type name.
    static int chooseStocks(std::pair<juce::String, juce::String>& picked);
    // The search choice when there is one (taken), else the chosen candidate: (code, type name).
    std::pair<juce::String, juce::String> getSelected();
    // A candidate row from a security record.
    static Candidate candidateOf(const ObjInfo& info);

    juce::ValueTree& getRootNode() noexcept { return rootNode; }
    subTreeView& getTree() noexcept { return tree; }
    juce::ListBox& getListBox() noexcept { return listBox; }
    // The box of the keyboard search, the first of the picker's fields to take the keys.
    MyEditor& getCodeBox() noexcept { return *codeBox; }
    CModel& getModel() noexcept { return *model; }
    // The result the picker closed with; 0 while open.
    int getResult() const noexcept { return result; }

    void paint(juce::Graphics&) override;
    void resized() override;
    void handleCommandMessage(int command) override;
    // A rows change: the list shows the model's rows, none chosen.
    void handleMessage(const juce::Message& message) override;
    void buttonClicked(juce::Button*) override;
    bool onEditorKey(const juce::KeyPress& key, const juce::String& text) override;
    void codeChosen(ObjInfo item) override;
    // OK, a double click: closes with 1 when a candidate is chosen, else asks for one.
    void confirm(bool askWhenNone);

private:
    enum class Change { rows };

    void buildTree(BlockFeed& blocks);
    void finish(int modalResult);

    juce::ValueTree rootNode{"RootValueTree"};
    std::unique_ptr<CStockSelectTreeViewItem> rootItem;
    subTreeView tree;
    std::unique_ptr<SourceItemListboxContents> listContents;
    juce::ListBox listBox;
    std::unique_ptr<CModel> model;
    std::unique_ptr<CHvButton> okButton;
    std::unique_ptr<CHvButton> cancelButton;
    std::unique_ptr<MyEditor> codeBox;
    std::unique_ptr<keyboardspirit> searchPopup;
    Candidate searchChoice;
    int result = 0;
};
