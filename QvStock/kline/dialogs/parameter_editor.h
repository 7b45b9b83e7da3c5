// The parameter editors of the indicator parameter dialog. AverageLine shows one row per input
// parameter of a block's formula (name, spin box, allowed range); MaLine, for the moving-average
// formula "MA" whose last parameter counts the lines shown, adds a check box per line so that
// lines can be switched on and off.
//
// Accepted values go straight into the formula's parameters (the store's formula object, shared
// with the chart) and the listener is told, so that the chart runs the indicator again. A value
// equal to the one in force changes nothing: each spin box reports the text it starts with, and
// opening the dialog must neither mark the formula changed nor rerun it. Changes are noted through
// the formula's parameter version, never by touching it (which would make a system formula a
// user's own).
//
// The block and its formula must outlive the editor. Message thread only.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "formula/formula.h"
#include "kline/widgets/select_button.h"
#include "kline/widgets/spin_box.h"

class CFormulaBlock;

class AverageLine : public juce::Component, protected combinButton::Listener, protected SelectButton::Listener {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void parametersChanged(CFormulaBlock* block) = 0;
    };

    struct Row {
        std::unique_ptr<SelectButton> check;
        std::unique_ptr<juce::Label> name;
        std::unique_ptr<combinButton> spin;
        std::unique_ptr<juce::Label> range;
    };

    explicit AverageLine(CFormulaBlock* block);
    ~AverageLine() override;

    void setListener(Listener* newListener) { listener = newListener; }
    // Builds the rows and takes the editor's size: 340 wide; 290 high without rows to show, else
    // 40 per parameter and 11.
    void init();

    virtual void buildRows();
    virtual void restoreDefaults();

    // No parameters, or one of the maker's own indicators: nothing to set.
    bool showsNoRows() const;
    const std::vector<Row>& getRows() const { return rows; }
    formula::CFormula* getFormula() const { return formula; }

    void paint(juce::Graphics& g) override;
    void resized() override;

protected:
    void valueChanged(combinButton* box, float value) override;
    void selectionToggled() override {}
    // Puts an accepted value into the parameter when it lies in its limits and differs from the
    // value in force; true when it did.
    bool apply(formula::FormulaParam& param, float value);
    // The parameter version moves on and the listener hears of the block.
    void noteChange();
    void addRow(formula::FormulaParam* param, const juce::String& name, bool checkable, bool checked);
    const Row* rowOf(const combinButton* box) const;

    CFormulaBlock* const block;
    formula::CFormula* const formula;
    Listener* listener = nullptr;
    std::vector<Row> rows;
};

class MaLine : public AverageLine {
public:
    // True when the formula has the moving-average form: named "MA", with a last parameter whose
    // default is a line count no greater than the number of period parameters before it.
    static bool suits(const formula::CFormula& f);

    MaLine(CFormulaBlock* block, std::vector<int>* maRows);

    void buildRows() override;
    void restoreDefaults() override;

protected:
    void valueChanged(combinButton* box, float value) override;
    void selectionToggled() override;

private:
    // Rows that are on, by row number from 1: the chart's list, or the first `count` rows.
    std::vector<int> checkedRows() const;

    std::vector<int>* const maRows;
    // The values the rows show, one per line, bound to the spin boxes. The formula holds only the
    // periods of the lines that are on, packed to the front; a row keeps its own period while it
    // is off.
    std::deque<formula::FormulaParam> rowParams;
};
