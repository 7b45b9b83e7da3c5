// The fixture of the formula manager's tests: a small store written to a scratch folder (system
// and user formulas, an empty group, a group of system formulas only, featured indicators, a
// common coloured K-line formula), a recording owner, and managers built on it.
#pragma once

#include "editor_test_support.h"
#include "formula/formula.h"
#include "formula_editor/manager/formula_manager.h"
#include "formula_editor/text/gbk_bridge.h"

// Records what the manager tells its owner.
class RecordingManagerOwner : public CFormulaMainComponent::FormulaMainComponentListener {
public:
    void formulaManagerClosed() override { ++closed; }
    void commonFlagChanged(formula::CFormula* formula, bool isCommon) override {
        commonChanges.push_back(formula_text::fromGbk(formula->getName()) + (isCommon ? ":on" : ":off"));
    }
    void formulasChanged() override { ++changed; }
    void formulaChosen(const juce::String& name) override { chosen.push_back(name); }
    bool showFormulaPreview(formula::CFormula* formula, juce::String& error) override {
        previewed.push_back(formula_text::fromGbk(formula->getName()));
        error = previewError;
        return previewError.isEmpty();
    }
    void formulaEditCancelled() override { ++editCancelled; }

    int closed = 0, changed = 0, editCancelled = 0;
    std::vector<juce::String> commonChanges, chosen, previewed;
    juce::String previewError;
};

class ManagerTest : public EditorTest {
protected:
    void SetUp() override;

    // Fills a store with the fixture's groups and formulas.
    static void fill(formula::CFormulaMgr& store);
    std::unique_ptr<CFormulaMainComponent> open(bool picker = false, bool setCommonButton = false,
                                                formula::CFormulaMgr* on = nullptr);

    // The item of that text in the current tab's tree, its branch opened on the way; null for none.
    static CTreeViewItemMain* find(CFormulaMainComponent& manager, const juce::String& text);
    // Selects the item of that text as a click would.
    static CTreeViewItemMain* select(CFormulaMainComponent& manager, const juce::String& text);
    // The same for UTF-8 literals.
    static CTreeViewItemMain* find(CFormulaMainComponent& manager, const char* text) {
        return find(manager, utf8(text));
    }
    static CTreeViewItemMain* select(CFormulaMainComponent& manager, const char* text) {
        return select(manager, utf8(text));
    }
    // The node texts of the tree: "text" per node, children in brackets.
    static juce::String outline(const juce::ValueTree& node);
    // The texts of the items that exist (open branches), depth first, with their depth.
    static juce::String openItems(CFormulaMainComponent& manager);
    // A store read back from the custom file the fixture's store writes.
    std::unique_ptr<formula::CFormulaMgr> readBack() const;

    std::unique_ptr<formula::CFormulaMgr> store;
    RecordingManagerOwner owner;
};
