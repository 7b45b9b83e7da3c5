// The indicator parameter dialog's content ("指标参数设置"): a tab per indicator block offered, the
// chosen indicator's parameter editor in a scrolling area, a hint, "恢复默认值" and "确 定". Every
// accepted value takes effect at once (the editors write it into the formula and the dialog tells
// its listener, the chart, which runs the block again), so there is no cancel: "确 定" ends the
// enclosing window's modal state with 1. Each change is also kept for the logged-in user
// (parameter_archive.h).
//
// The block list and the moving-average row list belong to the chart and must outlive the dialog.
// Message thread only.
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/widgets/hv_button.h"
#include "kline/dialogs/parameter_editor.h"

class CFormulaBlock;

// The tab row: tells its listener the name of each tab that becomes current.
class QvMenu : public juce::TabbedButtonBar {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void tabChanged(const juce::String& name) = 0;
    };

    QvMenu();
    void setListener(Listener* newListener) { listener = newListener; }
    void currentTabChanged(int index, const juce::String& name) override;

private:
    Listener* listener = nullptr;
};

// The scrolling area: framed left, bottom and right.
class QvViewPort : public juce::Viewport {
public:
    QvViewPort();
    void paintOverChildren(juce::Graphics& g) override;
};

class FormulaSetComponent : public juce::Component,
                            private juce::Button::Listener,
                            private QvMenu::Listener,
                            private AverageLine::Listener {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // The block's parameters changed; run it again.
        virtual void parametersChanged(CFormulaBlock* block) = 0;
    };

    FormulaSetComponent(std::vector<CFormulaBlock*>* blocks, std::vector<int>* maRows);
    ~FormulaSetComponent() override;

    void setListener(Listener* newListener) { listener = newListener; }

    QvMenu& getMenu() { return menu; }
    AverageLine* getEditor() const { return editor.get(); }
    CHvButton& getOkButton() { return *okButton; }
    CHvButton& getRestoreButton() { return *restoreButton; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void buttonClicked(juce::Button* button) override;
    void tabChanged(const juce::String& name) override;
    void parametersChanged(CFormulaBlock* block) override;

    std::vector<int>* const maRows;
    Listener* listener = nullptr;
    std::shared_ptr<AverageLine> editor;
    QvMenu menu;
    std::unique_ptr<CHvButton> okButton;
    std::unique_ptr<CHvButton> restoreButton;
    std::unique_ptr<QvViewPort> viewport;
    std::unique_ptr<juce::Label> hint;
    std::vector<CFormulaBlock*>* const blocks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FormulaSetComponent)
};
