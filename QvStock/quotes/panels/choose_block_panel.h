// The group chooser "选择板块": lists the user's own watch-list groups, lets the user create,
// rename and delete groups, and adds the codes it was given to the chosen group. Changes wait
// until OK, which applies them once; Cancel drops them and the codes. Shown modally in the
// common dialog frame; one instance for the process.
// Message thread only.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/widgets/hv_button.h"
#include "quotes/panels/group_name_input.h"

class ChooseBlockPanel : public juce::Component, public juce::Button::Listener, public juce::Label::Listener {
public:
    static constexpr int labelCount = 10;
    static constexpr int maxUserGroups = 9;

    class CListener {
    public:
        virtual ~CListener() = default;
        // OK was pressed and the changes are applied.
        virtual void chooseBlockFinished() {}
    };

    struct PendingChange {
        enum Kind { create = 0, remove = 1, rename = 2 };
        juce::String name;
        juce::String newName;
        Kind kind;
    };

    JUCE_DECLARE_SINGLETON(ChooseBlockPanel, false)

    ChooseBlockPanel();
    ~ChooseBlockPanel() override;

    // Appends codes to add to the chosen group on OK.
    void setCodes(const juce::StringArray& codes);
    // reload, then shows the panel modally; returns when the dialog closes.
    void showChooser(CListener* listener);
    // Drops the pending changes and shows the store's user groups.
    void reload();
    // "自选板" and the first number from 1 to 10 not shown; empty when all ten are.
    juce::String defaultNewName() const;

    const juce::StringArray& getNames() const noexcept { return names; }
    const juce::StringArray& getCodes() const noexcept { return codes; }
    const std::vector<PendingChange>& getPendingChanges() const noexcept { return pending; }
    int getSelectedNameIndex() const noexcept { return nameIndex; }
    CInputLimitLabel& getLabel(int index) { return *labels[static_cast<size_t>(index)]; }
    CHvButton& getNewButton() { return newButton; }
    CHvButton& getRenameButton() { return renameButton; }
    CHvButton& getDeleteButton() { return deleteButton; }
    CHvButton& getOkButton() { return okButton; }
    CHvButton& getCancelButton() { return cancelButton; }
    // Selects the row that holds the point (panel coordinates), as a mouse press does.
    void selectRowAt(juce::Point<int> point);

    void buttonClicked(juce::Button*) override;
    void labelTextChanged(juce::Label*) override;
    void editorHidden(juce::Label*, juce::TextEditor&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void resized() override;

private:
    void groupNameEdited(juce::Label& label);
    void addGroupRow();
    void renameSelected();
    void deleteSelected();
    void applyAndAdd();
    void cancel();
    int visibleLabelCount() const;
    juce::Rectangle<int> rowArea(int index) const;

    CHvButton newButton, renameButton, deleteButton, okButton, cancelButton;
    std::array<std::unique_ptr<CInputLimitLabel>, labelCount> labels;
    juce::StringArray names;
    juce::StringArray codes;
    int labelIndex = -1;
    int rowIndex = -1;
    int nameIndex = -1;
    std::vector<PendingChange> pending;
    CListener* listener = nullptr;
    // A label being written by the panel itself is not an edit of the user.
    bool settingText = false;

    JUCE_DECLARE_NON_COPYABLE(ChooseBlockPanel)
};
