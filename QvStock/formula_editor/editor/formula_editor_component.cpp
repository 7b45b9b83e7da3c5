/*
 * Runs the dialog that creates or changes a formula: it fills the controls from a stored formula,
 * checks and compiles what they hold, and saves the result. Edits reach a working copy that
 * applyAndCompile rewrites for each test, preview and save; the stored formula is changed only by
 * a save that has passed its checks. Formulas hold their texts in GBK and the controls in Unicode,
 * so texts are converted both ways. A new formula is handed to the store itself, while a modified
 * one is copied into the existing object. If the file cannot be written, the change to the store
 * is undone.
 */
#include "formula_editor/editor/formula_editor_component.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "look/dialogs/dialog_buttons.h"
#include "look/skin/colour_ids.h"
#include "look/skin/skins.h"
#include "formula_editor/code_editor/compile_messages.h"
#include "formula_editor/editor/formula_import.h"
#include "formula_editor/text/gbk_bridge.h"
#include "formula_editor/text/pinyin_initials.h"
#include "formula_editor/widgets/skin_scroll_bars.h"
#include "formula_editor/widgets/field_colours.h"
#include "formula_editor/widgets/tip_dialog.h"
#include "look/text/utf8.h"

namespace {

using formula::CFormula;
using formula::FormulaPtr;

const juce::Colour kEditorFrame = field_colours::frame;
const juce::Colour kFocusFrame = field_colours::focusFrame;
const juce::Colour kEditorText(51, 51, 51);
const juce::Colour kErrorFrame = field_colours::errorFrame;
const juce::Colour kErrorBackground = field_colours::errorBackground;

// Combo item ids, not positions: a JUCE combo box reports 0 when nothing is selected, so ids start
// at 1. A formula holds only whether it belongs to the main chart, found by comparing the id with
// kChartMain.
constexpr int kChartMain = 2;
constexpr int kChartSub = 1;
// Indexed by signal id minus one, so the order has to match the items of signalCombo: id 2, the
// second item, reads EXITLONG.
const char* const kSignalWords[] = {"ENTERLONG", "EXITLONG", "ENTERSHORT", "EXITSHORT"};
// Table values are cast to float when they go into a formula. 0.1 as a float is off by about
// 1.5e-9, so an exact comparison would report an untouched row as changed.
constexpr double kValueTolerance = 1e-6;

// The saving tips' title, as the formula dialogs have always written it.
juce::String saveTipTitle() { return utf8(u8"提示 "); }

// Why code compiled past what the store can pack is not saved.
juce::String codeTooLongToStore() {
    return utf8(u8"公式太长，编译后超过") + juce::String(formula::kMaxPackedInstructions) + utf8(u8"条指令，无法保存");
}

juce::String unsavableCharacterMessage(const juce::String& field, juce::juce_wchar c) {
    return field + utf8(u8"中的“") + juce::String::charToString(c) + utf8(u8"”无法保存，请修改！");
}

// Changes a to z only; other characters, Chinese ones included, pass through as they are.
juce::String upperCaseAscii(const juce::String& text) {
    juce::String upper;
    for (auto p = text.getCharPointer(); !p.isEmpty();) {
        const juce::juce_wchar c = p.getAndAdvance();
        upper += juce::String::charToString(c >= 'a' && c <= 'z' ? static_cast<juce::juce_wchar>(c - 'a' + 'A') : c);
    }
    return upper;
}

bool differ(double a, double b) { return std::abs(a - b) >= kValueTolerance; }

void styleTextEditor(juce::TextEditor& editor) {
    editor.setColour(juce::TextEditor::outlineColourId, kEditorFrame);
    editor.setColour(juce::TextEditor::focusedOutlineColourId, kFocusFrame);
    editor.setColour(juce::TextEditor::textColourId, kEditorText);
    editor.setFont(juce::Font(16.0f));
    editor.setJustification(juce::Justification::centredLeft);
}

}  // namespace

// The order of the steps matters. The menu look has to exist before setUpControls gives it to the
// combo boxes, and the controls and buttons have to exist before loadFormula writes a stored
// formula into them.
CFormulaEditorComponent::CFormulaEditorComponent(int mode_, FormulaPtr stored, int type, const juce::String& groupName,
                                                 formula::CFormulaMgr& store_)
    : mode(mode_),
      store(store_),
      storedFormula(std::move(stored)),
      formulaType(type),
      tokeniser(&codeEditor),
      codeEditor(document, &tokeniser),
      paramTable(type) {
    auto menuLook = std::make_unique<LookAndFeel_S1>();
    menuLook->setColour(colour_ids::popupMenuBackground, juce::Colour(0xfffafafa));
    menuLook->setColour(colour_ids::popupMenuText, juce::Colour(0xff333333));
    menuLook->setColour(colour_ids::popupMenuHighlight, juce::Colour(0xffc2c2c2));
    menuLook->setColour(colour_ids::popupMenuHighlightedText, juce::Colours::white);
    menuLook->setColour(colour_ids::popupMenuBorder, juce::Colour(0xff808080));
    menuLook->setDefaultSansSerifTypefaceName("Microsoft YaHei");
    comboMenuLookAndFeel = std::move(menuLook);

    // A new formula gets a working copy for these three types only. With another type, or when
    // there is no stored formula to clone, workingCopy stays null and applyAndCompile returns
    // false.
    if (mode == newMode) {
        if (type == indicator || type == selector || type == trader) {
            workingCopy = formula::makeFormula(type);
            workingCopy->setGroupName(formula_text::toGbkDroppingOthers(groupName));
        }
    } else if (storedFormula != nullptr) {
        workingCopy = storedFormula->clone();
    }

    setUpControls();
    codeEditor.setHintVisible(mode == newMode);
    addAndMakeVisible(testLabel);
    makeButtons();
    if (mode == modifyMode) {
        loadFormula(storedFormula.get());
        // Replacing the document's content can be undone, so without this the first undo would
        // take away the code that was just loaded.
        document.clearUndoHistory();
    } else {
        tradeSettings = defaultTradeSettings();
    }
    addAndMakeVisible(codeEditor);
    codeEditor.attachCompletionList();
    // The desktop keeps a bare pointer to its listener, which is why the destructor begins by
    // taking this one out again.
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

CFormulaEditorComponent::~CFormulaEditorComponent() {
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    // A component does not own its look and feel. The combo boxes and the note editor let go of
    // theirs here, because the two objects are destroyed at the end of this body, before the
    // controls themselves.
    for (auto* combo : {&chartCombo, &signalCombo, &priceCombo})
        combo->setLookAndFeel(nullptr);
    noteEditor.setLookAndFeel(nullptr);
    for (auto* button : {&okButton, &cancelButton, &previewButton, &insertButton, &importButton, &restoreButton,
                         &testButton})
        button->reset();
    hideKLineBox.reset();
    noteScrollLookAndFeel.reset();
    comboMenuLookAndFeel.reset();
}

// ---- set-up -------------------------------------------------------------------------------------

void CFormulaEditorComponent::setUpControls() {
    const auto setUpCombo = [this](juce::ComboBox& combo) {
        combo.setLookAndFeel(comboMenuLookAndFeel.get());
        combo.setColour(juce::ComboBox::textColourId, kEditorText);
        combo.setColour(juce::ComboBox::buttonColourId, juce::Colour(0xffd3d3d3));
        combo.setJustificationType(juce::Justification::centredLeft);
        combo.setEditableText(false);
        combo.addListener(this);
    };
    setUpCombo(chartCombo);
    chartCombo.addItem(utf8(u8"主图"), kChartMain);
    if (formulaType == indicator || formulaType == featured)
        chartCombo.addItem(utf8(u8"副图"), kChartSub);
    // The notice has to be asynchronous: the listener is already attached, and comboBoxChanged
    // uses hideKLineBox, which is created only further down.
    chartCombo.setSelectedId(kChartMain, juce::sendNotificationAsync);
    addAndMakeVisible(chartCombo);

    const auto picture = [](const char* name) {
        // The pictures are sought under res in the process's working directory, so starting the
        // program from another directory changes where they are looked for.
        return juce::File::getCurrentWorkingDirectory().getChildFile("res").getChildFile(name);
    };
    hideKLineBox = std::make_unique<CCheckBox>(picture("formula_edit_checked.png"), picture("formula_edit_hang.png"),
                                               picture("formula_edit_uncheck.png"));
    // The box is created for every type but becomes a child for indicators only. resized,
    // comboBoxChanged and applyAndCompile use it without looking at the type, so it must not be
    // null.
    if (formulaType == indicator)
        addAndMakeVisible(*hideKLineBox);

    setUpCombo(signalCombo);
    const char* const signals[] = {u8"多头买入", u8"多头卖出", u8"空头买入", u8"空头卖出"};
    for (int i = 0; i < 4; ++i)
        signalCombo.addItem(utf8(signals[i]), i + 1);
    signalCombo.setSelectedId(1, juce::dontSendNotification);
    setUpCombo(priceCombo);
    const char* const prices[] = {u8"本周期中价", u8"本周期开盘价", u8"本周期最高价", u8"本周期最低价", u8"本周期收盘价",
                                  u8"次周期中价", u8"次周期开盘价", u8"次周期最高价", u8"次周期最低价", u8"次周期收盘价"};
    for (int i = 0; i < 10; ++i)
        priceCombo.addItem(utf8(prices[i]), i + 1);
    // Selected without a notice: the handler for this box writes into tradeSettings, which the
    // constructor fills only after the controls are set up.
    priceCombo.setSelectedId(1, juce::dontSendNotification);
    addChildComponent(signalCombo);
    addChildComponent(priceCombo);
    signalCombo.setVisible(formulaType == trader);
    priceCombo.setVisible(formulaType == trader);

    styleTextEditor(nameEditor);
    // The second argument passes ownership of the filter to the editor.
    nameEditor.setInputFilter(new CGroupInputFilter(), true);
    nameEditor.addListener(this);
    addAndMakeVisible(nameEditor);
    styleTextEditor(shortcutEditor);
    // Not for typing: nameChanged derives the shortcut from the name and would overwrite anything
    // entered here.
    shortcutEditor.setReadOnly(true);
    addAndMakeVisible(shortcutEditor);

    noteScrollLookAndFeel = makeSkinScrollBarLookAndFeel();
    noteEditor.setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    noteEditor.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    noteEditor.setColour(juce::TextEditor::textColourId, kEditorText);
    noteEditor.setScrollBarThickness(12);
    noteEditor.setLookAndFeel(noteScrollLookAndFeel.get());
    noteEditor.setIndents(4, 7);
    noteEditor.setMultiLine(true, true);
    noteEditor.setReturnKeyStartsNewLine(true);
    noteEditor.setFont(juce::Font(16.0f));
    noteEditor.addListener(this);
    addAndMakeVisible(noteEditor);

    addAndMakeVisible(remainingLabel);
    addAndMakeVisible(paramTable);
    addChildComponent(nameErrorBox);
}

void CFormulaEditorComponent::makeButtons() {
    const auto make = [this](std::unique_ptr<CFormulaDrawButton>& button, const char* text, int kind, int width) {
        button = std::make_unique<CFormulaDrawButton>(utf8(text), kind, width, 30);
        button->addListener(this);
        addAndMakeVisible(*button);
    };
    make(okButton, u8"确 定", CFormulaDrawButton::primary, 100);
    make(cancelButton, u8"取 消", CFormulaDrawButton::secondary, 100);
    make(previewButton, u8"预览图效", CFormulaDrawButton::plain, 115);
    make(insertButton, u8"插入函数", CFormulaDrawButton::plain, 115);
    make(importButton, u8"引入公式", CFormulaDrawButton::plain, 115);
    make(restoreButton, u8"恢复默认", CFormulaDrawButton::plain, 115);
    make(testButton, u8"测试公式", CFormulaDrawButton::plain, 115);
    dialog_buttons::makeDefault(*okButton);
    // Importing needs the formula manager's picker window.
    importButton->setButtonEnabled(mode != modifyMode && hasFormulaPickerWindow());
    // Restoring means loading the stored formula again, and a new formula has none.
    restoreButton->setButtonEnabled(mode != newMode);
}

CFormulaEditorComponent::TradeSettings CFormulaEditorComponent::defaultTradeSettings() {
    return {{1, {0, 0}}, {2, {0, 0}}, {3, {0, 0}}, {4, {0, 0}}};
}

// Gives each signal id from 1 to 4 the style held by a trading system, with 0 as the second number
// of the pair. A formula that is not a CTrader yields the defaults, so callers need not look at
// its class first.
CFormulaEditorComponent::TradeSettings CFormulaEditorComponent::tradeSettingsOf(const CFormula& f) const {
    TradeSettings settings = defaultTradeSettings();
    if (const auto* tradingSystem = dynamic_cast<const formula::CTrader*>(&f))
        for (int signal = 1; signal <= 4; ++signal)
            settings[signal] = {tradingSystem->getSignalStyle(kSignalWords[signal - 1]), 0};
    return settings;
}

// ---- loading ------------------------------------------------------------------------------------

void CFormulaEditorComponent::loadFormula(CFormula* f) {
    // Writes to the controls only, not to the working copy, which is why the constructor, the
    // restore button and an import can share it. Null leaves the controls as they are.
    if (f == nullptr)
        return;
    const juce::String name = formula_text::fromGbk(f->getName());
    const juce::String shortcut = formula_text::fromGbk(f->getShortcutCode());
    const juce::String note = formula_text::fromGbk(f->getNote());
    const juce::String source = formula_text::fromGbk(f->getSource());
    const int chartChoice = f->isMainChart() ? kChartMain : kChartSub;
    if (formulaType == trader) {
        tradeSettings = tradeSettingsOf(*f);
        // Styles count from 0 and combo ids from 1: style 4 selects id 5, the closing price of the
        // current period.
        priceCombo.setSelectedId(tradeSettings[signalCombo.getSelectedId()].first + 1, juce::sendNotificationAsync);
    }
    nameEditor.setText(name, true);
    shortcutEditor.setText(shortcut, true);
    noteEditor.setText(note, true);
    document.replaceAllContent(source);
    codeEditor.setHintVisible(false);
    // Needed when the new formula has fewer parameters than the table shows: loading two over five
    // would otherwise leave rows three to five of the old one in place.
    paramTable.clear();
    const auto& params = f->params();
    for (size_t i = 0; i < params.size(); ++i) {
        const auto& p = params[i];
        paramTable.setRow(static_cast<int>(i),
                          {formula_text::fromGbk(p.name), p.defaultValue, p.minValue, p.maxValue, p.step});
    }
    chartCombo.setSelectedId(chartChoice, juce::sendNotificationAsync);
    if (formulaType == indicator)
        hideKLineBox->setState(f->getKLineFlag() ? CCheckBox::checked : CCheckBox::unchecked);
}

// ---- text changes -------------------------------------------------------------------------------

void CFormulaEditorComponent::textEditorTextChanged(juce::TextEditor& editor) {
    if (&editor == &nameEditor)
        nameChanged();
    else if (&editor == &noteEditor)
        noteChanged();
}

void CFormulaEditorComponent::noteChanged() {
    // An overlong note is cut back to the limit rather than refused. Replacing the text raises
    // another change notice, but that note fits and is not cut again. The count is taken from the
    // shorter length, so a note three characters over the limit shows 0 left, not -3.
    const juce::String note = noteEditor.getText();
    if (note.length() > maxNoteCharacters)
        noteEditor.setText(note.substring(0, maxNoteCharacters), true);
    remainingLabel.setRemaining(maxNoteCharacters - juce::jmin(note.length(), maxNoteCharacters));
}

// Derives the shortcut from the name, even from one that is then refused, and shows the first
// problem it finds. Characters that GBK lacks have to be caught before nameExists, because the
// store lookup there answers false for a name it cannot convert. applyAndCompile calls this too,
// to put the reason for a refused save on screen.
void CFormulaEditorComponent::nameChanged() {
    const juce::String name = nameEditor.getText();
    const std::string initials = formula_text::gbkToPinyinInitials(formula_text::toGbkDroppingOthers(name));
    shortcutEditor.setText(upperCaseAscii(formula_text::fromGbk(initials)), true);
    if (name.length() > maxNameCharacters) {
        showNameError(utf8(u8"已超出字数限制，请调整！"));
        return;
    }
    if (name.isEmpty()) {
        showNameError(utf8(u8"请输入指标名称！"));
        return;
    }
    if (const juce::juce_wchar c = formula_text::firstCharacterWithoutGbk(name)) {
        showNameError(unsavableCharacterMessage(utf8(u8"名称"), c));
        return;
    }
    // Clears what an earlier keystroke reported, so that a name which turns out to be free is left
    // with the normal frame.
    hideNameError();
    if (nameExists(name))
        showNameError(utf8(u8"存在同名指标，请修改！"));
}

void CFormulaEditorComponent::showNameError(const juce::String& text) {
    nameEditor.setColour(juce::TextEditor::outlineColourId, kErrorFrame);
    nameEditor.setColour(juce::TextEditor::focusedOutlineColourId, kErrorFrame);
    nameEditor.setColour(juce::TextEditor::backgroundColourId, kErrorBackground);
    nameErrorBox.setText(text);
    // With the name editor at y 20 and 30 pixels high, the box runs from 43 to 80: it overlaps the
    // editor by seven pixels and reaches over the top of the note frame. toFront is given false so
    // that the keyboard focus stays where it is. resized repeats this rectangle.
    nameErrorBox.setBounds(nameEditor.getX(), nameEditor.getBottom() - 7, nameEditor.getWidth(),
                           nameEditor.getHeight() + 7);
    nameErrorBox.setVisible(true);
    nameErrorBox.toFront(false);
    nameErrorBox.repaint();
}

void CFormulaEditorComponent::hideNameError() {
    nameErrorBox.setVisible(false);
    nameEditor.setColour(juce::TextEditor::outlineColourId, kEditorFrame);
    nameEditor.setColour(juce::TextEditor::focusedOutlineColourId, kFocusFrame);
    nameEditor.setColour(juce::TextEditor::backgroundColourId, juce::Colours::white);
}

// Asks the listener first and then the store. In modify mode both questions leave out the
// formula's own name, since otherwise keeping the name would count as a clash.
bool CFormulaEditorComponent::nameExists(const juce::String& name) {
    if (listener != nullptr && !(mode == modifyMode && name == listener->currentName()) && listener->nameExists(name))
        return true;
    // The store replaces a formula of the same name when it adds one, and refuses a rename onto
    // one: whatever the opener knows, a stored name is taken (except the one being modified).
    const auto gbk = formula_text::toGbk(name);
    if (!gbk)
        return false;
    if (mode == modifyMode && storedFormula != nullptr && *gbk == storedFormula->getName())
        return false;
    return store.findFormula(*gbk) != nullptr;
}

// ---- combo boxes and buttons --------------------------------------------------------------------

void CFormulaEditorComponent::comboBoxChanged(juce::ComboBox* combo) {
    // tradeSettings holds one price for each signal, while the single price box shows that of the
    // selected signal. Going from signal 1 to signal 3 brings up the price held for 3, and
    // choosing a price changes the entry of the signal selected at that moment.
    if (combo == &signalCombo) {
        priceCombo.setSelectedId(tradeSettings[signalCombo.getSelectedId()].first + 1, juce::sendNotificationAsync);
    } else if (combo == &priceCombo) {
        tradeSettings[signalCombo.getSelectedId()] = {priceCombo.getSelectedId() - 1, 0};
    } else if (combo == &chartCombo) {
        // The box is offered for an indicator on the main chart only. Its caption is drawn by
        // paint and is not a component, so the repaint is what makes the caption come and go with
        // the box.
        hideKLineBox->setVisible(chartCombo.getSelectedId() == kChartMain && formulaType == indicator);
        repaint();
    }
}

void CFormulaEditorComponent::buttonClicked(juce::Button* button) {
    if (button == okButton.get())
        saveAndClose();
    else if (button == cancelButton.get())
        closeWithoutSaving();
    else if (button == previewButton.get())
        preview();
    else if (button == insertButton.get())
        showInsertFunctionDialog(this);
    else if (button == importButton.get())
        importFormula();
    else if (button == restoreButton.get())
        loadFormula(storedFormula.get());
    else if (button == testButton.get())
        test();
}

void CFormulaEditorComponent::insertFunction(const juce::String& name) {
    codeEditor.insertTextAtCaret(name);
    codeEditor.setHintVisible(false);
}

void CFormulaEditorComponent::importFormula() {
    // The chosen formula's contents, name included, go into the controls, while the working copy
    // keeps the group it was given at construction. When the picker returns null, nothing changes.
    if (const FormulaPtr chosen = runFormulaPickerWindow())
        loadFormula(chosen.get());
}

// ---- checking and compiling ---------------------------------------------------------------------

bool CFormulaEditorComponent::hideKLineBoxShown() const {
    // Saving, comparing and painting share this test. While the box is hidden its state is neither
    // written to the working copy nor compared, so the flag the copy already has is left alone.
    return formulaType == indicator && hideKLineBox->isVisible();
}

// Stops at the first bad row and reports it by its number, counting from 1. A default equal to
// either limit passes. With default 2, minimum 10 and maximum 3 the first test passes and the
// second reports the reversed range; the name is tested only once the numbers are in order.
bool CFormulaEditorComponent::checkParameters(const std::vector<ParamRow>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
        const ParamRow& row = rows[i];
        const juce::String prefix = utf8(u8"参数") + juce::String(static_cast<int>(i) + 1);
        juce::String problem;
        if (row.defaultValue > row.maxValue)
            problem = prefix + utf8(u8"缺省值超出范围最大！");
        else if (row.maxValue < row.minValue)
            problem = prefix + utf8(u8"最小值超出范围最大！");
        else if (row.defaultValue < row.minValue)
            problem = prefix + utf8(u8"缺省值超出范围最小！");
        else if (const juce::juce_wchar c = formula_text::firstCharacterWithoutGbk(row.name))
            problem = unsavableCharacterMessage(prefix + utf8(u8"名称"), c);
        if (problem.isNotEmpty()) {
            testLabel.setResult(problem);
            return false;
        }
    }
    return true;
}

void CFormulaEditorComponent::writeParameters(const std::vector<ParamRow>& rows) {
    // The stored formula's parameters carry the current values a chart set; the working copy's
    // lose them once written, so a second test or save still finds them.
    static const std::vector<formula::FormulaParam> none;
    const auto& old = storedFormula != nullptr ? storedFormula->params() : none;
    std::vector<formula::FormulaParam> params;
    for (const ParamRow& row : rows) {
        formula::FormulaParam p;
        p.name = formula_text::toGbkDroppingOthers(row.name);
        p.defaultValue = static_cast<float>(row.defaultValue);
        p.minValue = static_cast<float>(row.minValue);
        p.maxValue = static_cast<float>(row.maxValue);
        p.step = static_cast<float>(row.step);
        // -FLT_MAX stands for no current value, the same marker the loop below looks for in the
        // stored parameters.
        p.currentValue = -FLT_MAX;
        for (const auto& previous : old) {
            // A default the user left alone gives way to the value set on a chart: with a stored
            // default of 5 and a chart value of 8, a row still reading 5 is written as 8, while a
            // row changed to 6 stays 6. Both names are in GBK here, so they can be compared
            // directly.
            if (previous.name == p.name && previous.currentValue != -FLT_MAX &&
                !differ(previous.defaultValue, row.defaultValue)) {
                p.defaultValue = previous.currentValue;
                break;
            }
        }
        params.push_back(std::move(p));
    }
    workingCopy->params() = std::move(params);
}

// Moves the contents of the controls into the working copy and compiles it; true means the
// compiler reported no fault. The input checks come before the first setter, so refused input
// leaves the copy as it was. A compile fault is found after the setters, and the copy then holds
// the faulty code until the next call overwrites it. Test and preview pass false, as only a save
// needs a usable name.
bool CFormulaEditorComponent::applyAndCompile(bool checkName) {
    const juce::String name = nameEditor.getText();
    if (checkName && (name.isEmpty() || name.length() > maxNameCharacters ||
                      formula_text::firstCharacterWithoutGbk(name) != 0 || nameExists(name))) {
        nameChanged();
        return false;
    }
    const juce::String shortcut = shortcutEditor.getText();
    const juce::String note = noteEditor.getText();
    const int chartId = chartCombo.getSelectedId();
    const bool hideKLines = hideKLineBox->getState() == CCheckBox::checked;

    std::vector<ParamRow> rows;
    if (!paramTable.readRows(rows)) {
        testLabel.setResult(utf8(u8"请输入合理的参数！"));
        return false;
    }
    if (!checkParameters(rows))
        return false;
    const juce::String source = document.getAllContent();
    if (!source.containsNonWhitespaceChars()) {
        testLabel.setResult(utf8(u8"指标算法为空！"));
        return false;
    }
    // The strict conversion is used for the note and the source: one character that GBK lacks
    // fails the whole text and is named in the message. Dropping it instead would store something
    // other than what was typed.
    const auto noteGbk = formula_text::toGbk(note);
    if (!noteGbk) {
        testLabel.setResult(unsavableCharacterMessage(utf8(u8"指标注释"), formula_text::firstCharacterWithoutGbk(note)));
        return false;
    }
    auto sourceGbk = formula_text::toGbk(source);
    if (!sourceGbk) {
        testLabel.setResult(unsavableCharacterMessage(utf8(u8"指标算法"), formula_text::firstCharacterWithoutGbk(source)));
        return false;
    }
    if (workingCopy == nullptr)
        return false;

    // Test and preview can get here with an unchecked name, from which the characters GBK lacks
    // are simply dropped. On a save the name check has already refused such a name.
    workingCopy->setName(formula_text::toGbkDroppingOthers(name));
    workingCopy->setShortcutCode(formula_text::toGbkDroppingOthers(shortcut));
    workingCopy->setNote(*noteGbk);
    workingCopy->setMainChart(chartId == kChartMain);
    if (hideKLineBoxShown())
        workingCopy->setKLineFlag(hideKLines);
    writeParameters(rows);
    workingCopy->setSource(std::move(*sourceGbk));
    if (auto* tradingSystem = dynamic_cast<formula::CTrader*>(workingCopy.get()); tradingSystem && formulaType == trader)
        for (int signal = 1; signal <= 4; ++signal)
            tradingSystem->signalStyles[signal - 1] = tradeSettings[signal].first;

    // Takes away the message of the previous run, which would otherwise stay on screen while this
    // one compiles.
    testLabel.setResult({});
    int column = 0, reserved = 0, line = 0;
    std::string faultName;
    const int code = workingCopy->compile(column, reserved, line, &faultName);
    if (code != 0) {
        // The compiler worked on GBK text, where a Chinese character takes two bytes, so its
        // column is turned into a character position with the help of the line as the editor holds
        // it. The line number is used unchanged.
        codeEditor.selectLine(line);
        const int character = formula_text::characterColumn(document.getLine(line), column);
        testLabel.setResult(compileErrorMessage(line, character, code, formula_text::fromGbk(faultName)));
        return false;
    }
    testLabel.setResult({});
    return true;
}

void CFormulaEditorComponent::test() { applyAndCompile(false); }

void CFormulaEditorComponent::preview() {
    // The listener gets a bare pointer. The editor keeps its own hold on the working copy and
    // rewrites the same object on the next test, preview or save.
    if (applyAndCompile(false) && listener != nullptr)
        listener->previewFormula(workingCopy.get());
}

// Compares the controls with the stored formula, not with the working copy, which a test may have
// rewritten already. For a new formula there is nothing to compare with, so any text, parameter
// row or changed trade setting counts, but the chart type does not. A parameter table that cannot
// be read counts as a change in both modes.
bool CFormulaEditorComponent::isModified() {
    std::vector<ParamRow> rows;
    const bool readable = paramTable.readRows(rows);
    if (mode == newMode) {
        return nameEditor.getText().isNotEmpty() || noteEditor.getText().isNotEmpty() ||
               document.getNumCharacters() > 0 || !readable || !rows.empty() ||
               (formulaType == trader && tradeSettings != defaultTradeSettings());
    }
    if (storedFormula == nullptr)
        return false;
    const CFormula& stored = *storedFormula;
    if (nameEditor.getText() != formula_text::fromGbk(stored.getName()))
        return true;
    // The text editor separates lines with a bare LF. Without the replacement a stored note with
    // CR LF pairs would count as changed though nobody touched it.
    if (formula_text::fromGbk(stored.getNote()).replace("\r\n", "\n") != noteEditor.getText())
        return true;
    if (formula_text::fromGbk(stored.getSource()) != document.getAllContent())
        return true;
    if (!readable || rows.size() != stored.params().size())
        return true;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        const auto& p = stored.params()[i];
        // Rows are held against the stored default, which is what loadFormula put into them, and
        // not against the value set on a chart. The step counts for trading systems only.
        if (row.name != formula_text::fromGbk(p.name) || differ(row.defaultValue, p.defaultValue) ||
            differ(row.maxValue, p.maxValue) || differ(row.minValue, p.minValue) ||
            (formulaType == trader && differ(row.step, p.step)))
            return true;
    }
    if (chartCombo.getSelectedId() != (stored.isMainChart() ? kChartMain : kChartSub))
        return true;
    if (hideKLineBoxShown() && (hideKLineBox->getState() == CCheckBox::checked) != stored.getKLineFlag())
        return true;
    return formulaType == trader && tradeSettings != tradeSettingsOf(stored);
}

// ---- saving -------------------------------------------------------------------------------------

bool CFormulaEditorComponent::save() {
    // Once this has passed, the working copy exists, its name was found free and its code
    // compiles. Both save methods rely on that and do not check again.
    if (!applyAndCompile(true))
        return false;
    // The store keeps the packed code only: code the packer refused would be stored without any.
    if (!workingCopy->hasPackedCode()) {
        showTipDialog(saveTipTitle(), CTipDialog::failure, utf8(mode == newMode ? u8"新建失败" : u8"修改失败"),
                      codeTooLongToStore());
        return false;
    }
    return mode == newMode ? saveNewFormula() : saveModifiedFormula();
}

// Adds the formula to the store in memory, then writes the file. Undoing the addition by name
// works only because the name was found free before: had the addition replaced another formula,
// deleting would not bring that one back. The listener hears of the new formula only after the
// file is written.
bool CFormulaEditorComponent::saveNewFormula() {
    if (!store.addFormula(workingCopy)) {
        showTipDialog(saveTipTitle(), CTipDialog::failure, utf8(u8"新建失败"), "addFormula failed");
        return false;
    }
    if (!store.saveFormula()) {
        // The file keeps what it had: so does the store.
        store.deleteFormula(workingCopy->getName());
        showTipDialog(saveTipTitle(), CTipDialog::failure, utf8(u8"新建失败"), formula_text::saveFailure(store));
        return false;
    }
    if (listener != nullptr) {
        // The listener learns of the formula before it is asked to select it by name, so it has
        // the chance to put the item in place first.
        listener->formulaCreated(workingCopy);
        listener->selectItem(formula_text::fromGbk(workingCopy->getName()), formulaItemLevel);
    }
    return true;
}

bool CFormulaEditorComponent::saveModifiedFormula() {
    // An unchanged formula closes the dialog just as a saved one does, but the store is not
    // written and the listener gets no notice.
    if (!isModified()) {
        workingCopy.reset();
        return true;
    }
    if (storedFormula == nullptr)
        return false;
    // Both names are kept as copies, because the rename and the copy below change the name held by
    // the stored formula, and the failure branch still has to tell whether there was a rename.
    const std::string oldName = storedFormula->getName();
    const std::string newName = workingCopy->getName();
    // What a failed write puts back: the store's order and the formula as it was (a rename
    // touches the formula, clearing its system flag).
    formula::FormulaList order;
    store.getAllFormulas(order);
    const std::unique_ptr<CFormula> previous = storedFormula->clone();
    if (!store.renameFormula(oldName, newName)) {
        showTipDialog(saveTipTitle(), CTipDialog::failure, utf8(u8"修改失败"), "renameFormula failed");
        return false;
    }
    // The contents go into the existing object instead of the working copy taking its place, so
    // whoever shares the pointer sees the new version.
    storedFormula->copyFrom(*workingCopy);
    if (!store.saveFormula()) {
        // The file keeps what it had: the stored formula takes back its contents and name, and
        // the formulas the rename put in front of it go behind it again.
        storedFormula->copyFrom(*previous);
        if (oldName != newName) {
            // With the order A, B, C, D and B renamed, C and D are added again in that order. If
            // the formula is not in the list, the iterator stays at the end and the loop does
            // nothing, where std::next would step past it.
            const auto at = std::find(order.begin(), order.end(), storedFormula);
            for (auto it = at == order.end() ? at : std::next(at); it != order.end(); ++it)
                store.addFormula(*it);
        }
        showTipDialog(saveTipTitle(), CTipDialog::failure, utf8(u8"修改失败"), formula_text::saveFailure(store));
        return false;
    }
    if (listener != nullptr) {
        listener->formulaModified(nameEditor.getText());
        listener->refresh();
    }
    workingCopy.reset();
    return true;
}

// The modal state belongs to the window around the editor, not to the editor, hence the way
// through the top-level component. A save passes 1 and a cancel -1.
void CFormulaEditorComponent::endModalState(int result) {
    if (auto* top = getTopLevelComponent())
        top->exitModalState(result);
}

// A failed save leaves the dialog open with the input as it was, so it can be corrected and tried
// again.
void CFormulaEditorComponent::saveAndClose() {
    if (save())
        endModalState(1);
}

// The listener is told first, while the working copy it may have been given for a preview is still
// held here. Dropping that copy is enough to discard the edits, since tests and previews do not
// write to the stored formula.
void CFormulaEditorComponent::closeWithoutSaving() {
    if (listener != nullptr)
        listener->editCancelled();
    workingCopy.reset();
    endModalState(-1);
}

// ---- layout and painting ------------------------------------------------------------------------

void CFormulaEditorComponent::mouseMove(const juce::MouseEvent&) { codeEditor.hideKeywordTip(); }

// Places the child components and also works out the label areas and the note frame that paint
// draws. The left column has fixed sizes, and the code box takes the width and height that remain.
// The buttons are only moved and keep the size they were made with.
void CFormulaEditorComponent::resized() {
    const int w = getWidth();
    const int h = getHeight();
    nameLabelArea = {20, 20, 60, 30};
    nameEditor.setBounds(nameLabelArea.getRight() + 6, 20, 180, 30);
    shortcutLabelArea = {nameEditor.getRight() + 22, 20, 45, 30};
    shortcutEditor.setBounds(shortcutLabelArea.getRight() + 6, 20, 180, 30);
    noteLabelArea = {20, nameLabelArea.getBottom() + 10, 60, 30};
    noteFrame = {86, noteLabelArea.getY(), w - 106, 80};
    const auto inner = noteFrame.reduced(2);
    // In whole numbers (76 / 5) * 3 + 13 is 58, so of the 76 pixels inside the note frame 18 are
    // left for the remaining-characters label.
    noteEditor.setBounds(inner.getX(), inner.getY(), inner.getWidth(), (76 / 5) * 3 + 13);
    remainingLabel.setBounds(inner.getX(), noteEditor.getBottom(), inner.getWidth(), inner.getBottom() - noteEditor.getBottom());
    typeLabelArea = {20, noteFrame.getBottom() + 10, 60, 30};
    chartCombo.setBounds(86, typeLabelArea.getY(), 193, 30);
    paramTable.setBounds(20, 190, 260, 410);

    const int besideTable = paramTable.getRight() + 10;
    // Seven pixels down puts the 14-pixel box level with the middle of its 28-pixel caption.
    hideKLineBox->setBounds(besideTable, chartCombo.getY() + 7, 14, 14);
    // At least as wide as its text in the program's font, which is wider than the 70 pixels the
    // label has always had.
    const int hideKLineTextWidth =
        static_cast<int>(std::ceil(juce::Font(16.0f).getStringWidthFloat(utf8(u8"隐藏主图K线"))));
    hideKLineLabelArea = {hideKLineBox->getRight() + 5, chartCombo.getY(), juce::jmax(70, hideKLineTextWidth + 2), 28};
    signalLabelArea = {besideTable, chartCombo.getY(), 55, 30};
    signalCombo.setBounds(signalLabelArea.getRight() + 5, chartCombo.getY(), 180, 30);
    priceLabelArea = {signalCombo.getRight() + 10, chartCombo.getY(), 55, 30};
    priceCombo.setBounds(priceLabelArea.getRight() + 5, chartCombo.getY(), 180, 30);

    insertButton->setTopLeftPosition(signalLabelArea.getX(), signalLabelArea.getBottom() + 10);
    importButton->setTopLeftPosition(insertButton->getRight() + 10, insertButton->getY());
    restoreButton->setTopLeftPosition(importButton->getRight() + 10, insertButton->getY());
    testButton->setTopLeftPosition(restoreButton->getRight() + 10, insertButton->getY());

    // The 120 pixels left free at the bottom hold the test result and the last row of buttons. At
    // a height of 650 and with buttons 30 pixels high, the frame runs from 230 to 540, the result
    // ends at 598 and the buttons lie between 608 and 638.
    const juce::Rectangle<int> codeFrame(insertButton->getX(), insertButton->getBottom() + 10, w - insertButton->getX() - 20,
                                         h - insertButton->getBottom() - 120);
    codeEditor.setBounds(codeFrame.reduced(1));
    testLabel.setBounds(juce::Rectangle<int>(codeEditor.getX(), codeEditor.getBottom() + 10, w - codeEditor.getX() - 20, 50)
                            .reduced(1));
    cancelButton->setTopLeftPosition(testLabel.getRight() - cancelButton->getWidth(), testLabel.getBottom() + 10);
    okButton->setTopLeftPosition(cancelButton->getX() - 10 - okButton->getWidth(), cancelButton->getY());
    previewButton->setTopLeftPosition(okButton->getX() - 20 - previewButton->getWidth(), cancelButton->getY());
    // An error box on display has to follow the name editor; a hidden one gets its place from
    // showNameError when it is needed.
    if (nameErrorBox.isVisible())
        nameErrorBox.setBounds(nameEditor.getX(), nameEditor.getBottom() - 7, nameEditor.getWidth(),
                               nameEditor.getHeight() + 7);
}

void CFormulaEditorComponent::paint(juce::Graphics& g) {
    g.fillAll(juce::Colours::white);
    g.setColour(juce::Colours::black);
    g.setFont(juce::Font(16.0f));
    const auto label = [&g](const char* text, juce::Rectangle<int> area, juce::Justification justification) {
        g.drawText(utf8(text), area, justification, false);
    };
    label(u8"指标名称", nameLabelArea, juce::Justification::centred);
    label(u8"快捷码", shortcutLabelArea, juce::Justification::centred);
    label(u8"指标注释", noteLabelArea, juce::Justification::centred);
    label(u8"公式类型", typeLabelArea, juce::Justification::centred);
    if (formulaType == trader) {
        label(u8"介入时机", signalLabelArea, juce::Justification::centred);
        label(u8"介入价位", priceLabelArea, juce::Justification::centred);
    }
    // The caption follows the same test as the saved flag, so it is not drawn beside a hidden box.
    if (hideKLineBoxShown())
        label(u8"隐藏主图K线", hideKLineLabelArea, juce::Justification::centredLeft);

    // Children are painted over their parent, so each frame has to lie outside the child it
    // surrounds; that is what the one-pixel expansion in the calls is for.
    const auto frame = [&g](juce::Rectangle<int> area, bool focused) {
        g.setColour(focused ? kFocusFrame : kEditorFrame);
        g.drawRect(area, 1);
    };
    frame(testLabel.getBounds().expanded(1), false);
    // The code box with the keys wears the skin's focus mark alone.
    frame(codeEditor.getBounds().expanded(1), false);
    // Passing true counts the focus of child components inside the note editor as well.
    frame(noteFrame, noteEditor.hasKeyboardFocus(true));
    frame(paramTable.getBounds().expanded(1), paramTable.hasFocusedRow());
}

// ---- the window ---------------------------------------------------------------------------------

void showFormulaEditorDialog(int mode, int type, FormulaPtr formula, const juce::String& groupName,
                             CFormulaEditorComponent::Listener* listener, formula::CFormulaMgr& store) {
    // The editor and its window live on this stack frame while runModal keeps the call waiting.
    // The editor is declared first and so is destroyed last, which matters because the window
    // holds a pointer to it. The listener may be null; the editor tests for that before each use.
    CFormulaEditorComponent editor(mode, std::move(formula), type, groupName, store);
    editor.setListener(listener);
    editor.setSize(800, 680);
    const bool isNew = mode == CFormulaEditorComponent::newMode;
    const juce::String title = utf8(isNew ? u8"公式编辑器-新建" : u8"公式编辑器-修改");
    // The question on closing with unsaved input: a new formula's under the editor's own title.
    CModifiableTipDlg frame(isNew ? title : utf8(u8"修改指标"), title, &editor,
                            juce::DocumentWindow::maximiseButton | juce::DocumentWindow::closeButton);
    frame.setListener(&editor);
    editor.setSize(800, 650);
    frame.runModal();
}

void showFormulaEditorDialog(int mode, int type, FormulaPtr formula, const juce::String& groupName,
                             CFormulaEditorComponent::Listener* listener) {
    // Works on the program's shared formula store; the overload above lets the caller pass another
    // one.
    showFormulaEditorDialog(mode, type, std::move(formula), groupName, listener, *formula::CFormulaMgr::getInstance());
}
