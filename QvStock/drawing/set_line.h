// The line settings dialog's content: one row per tool that has lines on the chart, and the
// style editor of the selected row's tool. Edits are live: each is written into the row's
// record (the first line of that tool) and reported on styleChanged, and the line manager
// applies it to every line of the tool. OK also stores the style as the tool's default;
// Cancel, the window's close button or the owner's cancel() report each tool's style as it
// was at opening. Message thread only.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <boost/signals2/signal.hpp>
#include <juce_gui_basics/juce_gui_basics.h>

#include "look/widgets/hv_button.h"
#include "drawing/line.h"
#include "drawing/property_editors.h"

class CSet_Line : public juce::Component,
                  public juce::Button::Listener,
                  public juce::ListBoxModel,
                  public CLinePropty_Component::Listener {
public:
    static constexpr int resultOpen = 1;
    static constexpr int resultOk = 2;
    static constexpr int resultCancel = 3;

    explicit CSet_Line(const std::vector<std::shared_ptr<CLine>>& lines);
    // Reverts when the dialog ended neither with OK nor with Cancel.
    ~CSet_Line() override;

    // Selects the initial row (the tool of the last selected line), which shows its editor.
    void selectInitialRow();
    // Ends as Cancel: reports the opening styles, then reports nothing more.
    void cancel();
    int getResult() const { return result; }
    int getSelectedRowIndex() const { return selectedRow; }
    const std::vector<std::pair<int, Line_Data*>>& getRows() const { return rows; }
    CLinePropty_Component* getEditor() const { return editor.get(); }
    juce::Button& getOkButton() { return *okButton; }
    juce::Button& getCancelButton() { return *cancelButton; }
    juce::ListBox& getListBox() { return listBox; }

    // (tool id, record): a style to apply to every line of the tool.
    boost::signals2::signal<void(int, Line_Data*)> styleChanged;

    int getNumRows() override { return static_cast<int>(rows.size()); }
    void paintListBoxItem(int row, juce::Graphics&, int width, int height, bool selected) override;
    void selectedRowsChanged(int lastRowSelected) override;
    juce::MouseCursor getMouseCursorForRow(int) override { return juce::MouseCursor::PointingHandCursor; }
    void buttonClicked(juce::Button*) override;
    void linePropertyChanged(CLinePropty_Component* panel, Line_Data* record) override;
    void paint(juce::Graphics&) override;
    void resized() override;

private:
    void revert();
    void close();

    int result = resultOpen;
    int selectedRow = 0;
    juce::ListBox listBox;
    std::shared_ptr<CLinePropty_Component> editor;
    std::unique_ptr<CHvButton> okButton, cancelButton;
    std::unique_ptr<juce::LookAndFeel> lookAndFeel;
    std::vector<std::pair<int, Line_Data*>> rows;
    std::vector<std::pair<int, std::unique_ptr<Line_Data>>> backups;
    // The lines whose records the rows point at, kept while the dialog lives.
    std::vector<std::shared_ptr<CLine>> heldLines;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CSet_Line)
};
