// The batch panel "代码批量操作": the codes of one watch-list group with tick boxes; the ticked
// ones can be removed from the group or added to another (through the group chooser), and four
// buttons tick this screen, all, none or the others. Its title counts the ticked rows. Shown
// modally in the common dialog frame; one instance for the process.
// Message thread only.
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/widgets/hv_button.h"

class BatchOperationPanel : public juce::Component, public juce::TableListBoxModel, public juce::Button::Listener {
public:
    JUCE_DECLARE_SINGLETON(BatchOperationPanel, false)

    BatchOperationPanel();
    ~BatchOperationPanel() override;

    // The group's codes (names from the code tables; a code they do not hold has none) and key.
    void setData(const std::vector<juce::String>& codes, const juce::String& groupKey);
    void showDialog();
    // "代码批量操作[ticked/rows]".
    juce::String makeTitle() const;
    void updateTitle();

    // Ticks or unticks a row, as a click on it does.
    void toggleRow(int row);
    const juce::Array<int>& getSelection() const noexcept { return selection; }
    const std::vector<juce::StringArray>& getRows() const noexcept { return rows; }
    juce::TableListBox& getTable() { return table; }
    CHvButton& getRemoveButton() { return removeButton; }
    CHvButton& getAddButton() { return addButton; }
    CHvButton& getScreenButton() { return screenButton; }
    CHvButton& getAllButton() { return allButton; }
    CHvButton& getNoneButton() { return noneButton; }
    CHvButton& getInvertButton() { return invertButton; }

    int getNumRows() override { return static_cast<int>(rows.size()); }
    void paintRowBackground(juce::Graphics&, int, int, int, bool) override {}
    void paintCell(juce::Graphics&, int row, int columnId, int width, int height, bool) override;
    void cellClicked(int row, int columnId, const juce::MouseEvent&) override { toggleRow(row); }
    void buttonClicked(juce::Button*) override;
    void paint(juce::Graphics&) override;
    void resized() override;

private:
    void removeTicked();
    void addTickedToGroup();
    void selectionChanged();

    juce::TableListBox table;
    CHvButton removeButton, addButton, screenButton, allButton, noneButton, invertButton;
    std::vector<juce::StringArray> rows;
    juce::Array<int> allIndices;
    juce::Array<int> selection;
    juce::String groupKey;

    JUCE_DECLARE_NON_COPYABLE(BatchOperationPanel)
};
