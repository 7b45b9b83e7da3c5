/*
 * Builds the parameter rows for a block's formula and carries edits back into it. A spin box
 * reports to valueChanged, apply checks the value, and noteChange moves the parameter version on
 * and then tells the listener. AverageLine binds its boxes to the formula's own parameters. MaLine
 * binds them to copies, because the formula holds only the periods of the lines that are on,
 * packed to the front, with their number last; it translates between row and packed place on each
 * edit or toggle.
 */
#include "kline/dialogs/parameter_editor.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "kline/indicator/formula_block.h"
#include "kline/indicator/formula_data.h"
#include "look/text/utf8.h"

namespace {

const juce::Colour nameColour{0xFF333333};
const juce::Colour rangeColour{0xFFA0A7B9};

formula::CFormula* editedFormulaOf(CFormulaBlock* block) {
    return block != nullptr && block->getData() != nullptr ? block->getData()->getFormula().get() : nullptr;
}

std::unique_ptr<juce::Label> rowLabel(const juce::String& text, juce::Colour colour) {
    auto label = std::make_unique<juce::Label>();
    label->setText(text, juce::dontSendNotification);
    label->setColour(juce::Label::textColourId, colour);
    label->setFont(juce::Font(18.0f, juce::Font::plain));
    label->setJustificationType(juce::Justification::centredLeft);
    return label;
}

}  // namespace

AverageLine::AverageLine(CFormulaBlock* owner) : block(owner), formula(editedFormulaOf(owner)) {}

AverageLine::~AverageLine() = default;

bool AverageLine::showsNoRows() const {
    // The null test comes first and guards the rest; code that builds or resets rows relies on
    // this check before it uses formula.
    return formula == nullptr || formula->params().empty() || formula->isIndicatorGroup();
}

void AverageLine::init() {
    // Kept out of the constructor because buildRows is virtual, and a call from there would not
    // reach MaLine's version. The rows must exist before setSize, which calls resized() to place
    // them. Three parameters give a height of 131.
    buildRows();
    const int height = showsNoRows() ? 290 : static_cast<int>(formula->params().size()) * 40 + 11;
    setSize(340, height);
}

void AverageLine::addRow(formula::FormulaParam* param, const juce::String& name, bool checkable, bool checked) {
    Row row;
    row.check = std::make_unique<SelectButton>(checked);
    // Every row owns a check box, hidden unless checkable, so that resized() can treat all rows
    // alike.
    addChildComponent(*row.check);
    if (checkable) {
        row.check->setVisible(true);
        row.check->setListener(this);
    }
    row.name = rowLabel(name, nameColour);
    addAndMakeVisible(*row.name);
    // The spin box keeps this pointer, so the parameter must stay in place as long as the row
    // exists.
    row.spin = std::make_unique<combinButton>(param);
    row.spin->setListener(this);
    addAndMakeVisible(*row.spin);
    row.range = rowLabel(utf8("（参数值：") + kline::numberText(param->minValue) + utf8("——") +
                             kline::numberText(param->maxValue) + utf8("）"),
                         rangeColour);
    addAndMakeVisible(*row.range);
    rows.push_back(std::move(row));
}

void AverageLine::buildRows() {
    rows.clear();
    if (showsNoRows())
        return;
    for (auto& param : formula->params())
        addRow(&param, juce::String(param.name) + ":", false, false);
}

const AverageLine::Row* AverageLine::rowOf(const combinButton* box) const {
    for (const auto& row : rows)
        if (row.spin.get() == box)
            return &row;
    return nullptr;
}

bool AverageLine::apply(formula::FormulaParam& param, float value) {
    if (value < param.minValue || value > param.maxValue || value == param.getValue())
        return false;
    param.currentValue = value;
    return true;
}

void AverageLine::noteChange() {
    formula->noteParamsChanged();
    if (listener != nullptr)
        listener->parametersChanged(block);
}

void AverageLine::valueChanged(combinButton* box, float value) {
    if (formula == nullptr)
        return;
    auto& params = formula->params();
    // Found by name rather than by address; with equal names the first parameter gets the value.
    const auto it = std::find_if(params.begin(), params.end(),
                                 [box](const formula::FormulaParam& p) { return p.name == box->getParam()->name; });
    if (it != params.end() && apply(*it, value))
        noteChange();
}

void AverageLine::restoreDefaults() {
    if (showsNoRows())
        return;
    auto& last = formula->params().back();
    last.currentValue = last.defaultValue;
    for (auto& row : rows)
        row.spin->resetToDefault();
    noteChange();
}

void AverageLine::paint(juce::Graphics& g) {
    g.fillAll(juce::Colour(0xFFFAFAFA));
    if (showsNoRows()) {
        g.setColour(juce::Colours::black);
        g.setFont(juce::Font(18.0f, juce::Font::plain));
        g.drawText(utf8("本指标没有可设置的参数"), getLocalBounds(), juce::Justification::centred);
    }
}

void AverageLine::resized() {
    auto r = getLocalBounds().reduced(10, 11);
    for (auto& row : rows) {
        // A strip of 29 and a gap of 11 make the 40 pixels per row that init() counts. At a width
        // of 340 the fixed columns take 185 of the inner 320, leaving 135 for the range.
        auto strip = r.removeFromTop(29);
        row.check->setBounds(strip.removeFromLeft(29).reduced(7));
        row.name->setBounds(strip.removeFromLeft(45));
        strip.removeFromLeft(5);
        row.spin->setBounds(strip.removeFromLeft(90));
        strip.removeFromLeft(16);
        row.range->setBounds(strip);
        r.removeFromTop(11);
    }
}

// ---- moving averages --------------------------------------------------------------------------

bool MaLine::suits(const formula::CFormula& f) {
    const auto& params = f.params();
    if (f.getName() != "MA" || params.size() < 2)
        return false;
    const float count = params.back().defaultValue;
    // The default count must be whole and fit the periods: with five parameters 4 passes and 5
    // does not.
    return count >= 0 && count == std::floor(count) && count <= static_cast<float>(params.size() - 1);
}

MaLine::MaLine(CFormulaBlock* owner, std::vector<int>* rowList) : AverageLine(owner), maRows(rowList) {}

std::vector<int> MaLine::checkedRows() const {
    // An empty list counts as no list, and the formula's own count decides.
    if (maRows != nullptr && !maRows->empty())
        return *maRows;
    std::vector<int> out;
    const int count = static_cast<int>(formula->params().back().getValue());
    for (int i = 1; i <= count && i < static_cast<int>(formula->params().size()); ++i)
        out.push_back(i);
    return out;
}

void MaLine::buildRows() {
    // Rows go first, since their spin boxes point into rowParams.
    rows.clear();
    rowParams.clear();
    if (showsNoRows())
        return;
    const auto& params = formula->params();
    const auto on = checkedRows();
    const bool fromList = maRows != nullptr && !maRows->empty();
    for (size_t i = 0; i + 1 < params.size(); ++i) {
        const int rowNumber = static_cast<int>(i) + 1;
        // The position in the list is the packed place. With rows 1 and 3 on and periods 5 and 20
        // packed, row 3 is at position 1 and shows 20, while row 2 shows its default.
        const auto at = std::find(on.begin(), on.end(), rowNumber);
        const bool checked = at != on.end();
        formula::FormulaParam shown = params[i];
        // A row that is on shows the period packed for it; a row that is off its own default.
        if (checked)
            shown.currentValue = params[static_cast<size_t>(at - on.begin())].getValue();
        else if (fromList)
            shown.currentValue = shown.defaultValue;
        rowParams.push_back(shown);
        // Adding to the end of a deque leaves its elements where they are, so addresses given to
        // earlier rows stay valid.
        addRow(&rowParams.back(), juce::String::formatted("MA%d:", rowNumber), true, checked);
    }
}

void MaLine::valueChanged(combinButton* box, float value) {
    const Row* row = rowOf(box);
    if (row == nullptr) {
        AverageLine::valueChanged(box, value);
        return;
    }
    // A line that is off has no place in the formula, so its edit changes nothing there;
    // selectionToggled reads the box when the line is switched on.
    if (!row->check->isChecked())
        return;
    // The line's period sits at the row's place among the rows that are on.
    size_t packed = 0;
    for (const auto& r : rows) {
        if (&r == row)
            break;
        if (r.check->isChecked())
            ++packed;
    }
    auto& params = formula->params();
    // The bound keeps the last parameter, the line count, from being overwritten by a period.
    if (packed + 1 < params.size() && apply(params[packed], value))
        noteChange();
}

void MaLine::selectionToggled() {
    auto& params = formula->params();
    if (maRows != nullptr)
        maRows->clear();
    // Repacks everything from the rows. With rows 1 and 3 of four on, showing 5 and 20, the
    // parameters become 5, 20, unset, unset, 2 and the list {1, 3}.
    size_t packed = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].check->isChecked())
            continue;
        params[packed++].currentValue = rows[i].spin->getValue();
        if (maRows != nullptr)
            maRows->push_back(static_cast<int>(i) + 1);
    }
    for (size_t j = packed; j < params.size(); ++j)
        params[j].currentValue = -FLT_MAX;
    if (packed == 0)
        params.front().currentValue = 0;
    // Must follow the unsetting loop, which clears the count as well.
    params.back().currentValue = static_cast<float>(packed);
    noteChange();
}

void MaLine::restoreDefaults() {
    if (showsNoRows())
        return;
    auto& params = formula->params();
    const int count = static_cast<int>(params.back().defaultValue);
    if (maRows != nullptr)
        maRows->clear();
    for (size_t i = 0; i < rows.size(); ++i) {
        const int rowNumber = static_cast<int>(i) + 1;
        rows[i].check->setChecked(rowNumber <= count);
        if (rowNumber <= count && maRows != nullptr)
            maRows->push_back(rowNumber);
        rows[i].spin->resetToDefault();
        // Written directly because the spin boxes are bound to copies. Row and packed place
        // coincide here, since the lines that are on are the first ones; periods of lines that are
        // off get their defaults too.
        params[i].currentValue = params[i].defaultValue;
    }
    params.back().currentValue = params.back().defaultValue;
    noteChange();
}
