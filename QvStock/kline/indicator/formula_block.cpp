/*
 * Assembles one formula's model, painter, plot, axis, legend and buttons into a component and
 * keeps them in step. Initialisation makes the model first, places the formula in it, then builds
 * the painter and the children that read from it. The calls preview, loadFormula and reload only
 * place a formula; start runs it and redraws everything, while refresh runs or re-ranges it and
 * lets afterRun pick the smallest redraw the model's change report allows. Axis, legend and
 * buttons exist only in a sub-pane, so code shared with overlays tests them for null.
 */
#include "kline/indicator/formula_block.h"

#include <algorithm>

#include "look/images/embedded_skin_images.h"
#include "look/skin/colour_ids.h"
#include "kline/indicator/skin_access.h"
#include "kline/indicator/formula_usage_host.h"
#include "kline/indicator/gbk_display.h"
#include "look/text/utf8.h"

namespace {

// The plot and the axis start this far down; the legend and the buttons start at the top, inside
// the strip.
constexpr int titleHeight = 20;
constexpr int closeImage = 6;
constexpr int closeOverImage = 7;
constexpr int blockLearnImage = 28;
constexpr int learnOverImage = 27;
const char* const learnText = "学指标";


}  // namespace

// ---- the plot ----------------------------------------------------------------------------------

FormulaViewContext::FormulaViewContext(CFormulaPainter& painter, CY_SelfCoordinate* valueAxis)
    : view(painter), axis(valueAxis) {
    setInterceptsMouseClicks(false, false);
}

// The grid goes first so that the outputs are drawn over it. An overlay passes a null axis and so
// draws no rows of its own.
void FormulaViewContext::paint(juce::Graphics& g) {
    if (axis != nullptr)
        kline::drawGridRows(g, axis->getLabels(), static_cast<float>(getWidth()));
    view.draw(g);
}

// The painter lays out in the plot's own coordinates, so positions given to its hit test must be
// relative to the plot too.
void FormulaViewContext::resized() { view.setBounds(getLocalBounds()); }

// ---- the block ---------------------------------------------------------------------------------

CFormulaBlock::CFormulaBlock() {
    setInterceptsMouseClicks(false, true);
    // JUCE then keeps the block and its children as a cached image: a change shows only once
    // repaint has marked its area, and a repaint of one plot column leaves the rest of the image
    // as it was.
    setBufferedToImage(true);
}

// Members go in reverse order of declaration: buttons, legend, plot and axis first, then the
// painter, and last the model they read from.
CFormulaBlock::~CFormulaBlock() = default;

// The history source is read here and not again, so it must be set before initialisation. The
// range link goes in before any run, so that the first run already hands its range on.
void CFormulaBlock::init(CK_Data* bars, CCalc_MaxMinValue* rangeLink) {
    data = std::make_unique<CFormula_Data>(bars, historySource);
    data->setRangeLink(rangeLink);
}

// The block's stored name stays empty on this path, so storedFormula gives null and reload gives
// false without touching the model.
void CFormulaBlock::initWithFormula(CK_Data* bars, formula::FormulaPtr formula, CCalc_MaxMinValue* rangeLink) {
    init(bars, rangeLink);
    data->setFormula(std::move(formula));
    view = std::make_unique<CFormulaPainter>(data.get());
    buildChildren();
}

// When the name is unknown, painter and children are never made; methods that use the painter must
// not be called on such a block.
bool CFormulaBlock::initWithName(CK_Data* bars, const std::string& name, CCalc_MaxMinValue* rangeLink) {
    init(bars, rangeLink);
    if (!data->setFormulaByName(name, formulaStore))
        return false;
    formulaName = juce::String(name);
    view = std::make_unique<CFormulaPainter>(data.get());
    buildChildren();
    return true;
}

// Needs the model with its formula and the painter in place, since the children take references to
// them. Later children lie in front: the legend may reach down over the plot, and the buttons stay
// above the legend.
void CFormulaBlock::buildChildren() {
    if (overlay) {
        plotArea = std::make_unique<FormulaViewContext>(*view, nullptr);
        addAndMakeVisible(*plotArea);
        return;
    }
    valueAxis = std::make_unique<CY_SelfCoordinate>(data.get());
    valueAxis->setStyle(kline::paneStyleWithoutTitle);
    addAndMakeVisible(*valueAxis);
    view->setStyle(kline::paneStyleWithoutTitle);
    plotArea = std::make_unique<FormulaViewContext>(*view, valueAxis.get());
    addAndMakeVisible(*plotArea);
    legend = std::make_unique<CLegend>();
    addAndMakeVisible(*legend);
    legend->setFormula(data.get());

    closeButton = std::make_unique<juce::ImageButton>();
    addAndMakeVisible(*closeButton);
    closeButton->setWantsKeyboardFocus(false);
    closeButton->addListener(this);

    learnButton = std::make_unique<SubHvButton>(utf8(learnText), SubHvButton::ellipse);
    // Added hidden; updateLearnButton below decides whether it shows.
    addChildComponent(*learnButton);
    learnButton->setFont(juce::Font(16.0f, juce::Font::plain));
    learnButton->setWantsKeyboardFocus(false);
    learnButton->addListener(this);
    applyButtonLooks();
    updateLearnButton();
}

// Colours and images are taken from the skin current at the call, so a skin change has to come
// through here again. JUCE can report such a change before the buttons exist, and overlays never
// have them, hence the null tests.
void CFormulaBlock::applyButtonLooks() {
    if (closeButton != nullptr) {
        const juce::Image normal = loadEmbeddedSkinImage(kline::currentSkinStyle(), closeImage);
        const juce::Image over = loadEmbeddedSkinImage(kline::currentSkinStyle(), closeOverImage);
        // The whole button takes the click, not only the cross's opaque strokes.
        closeButton->setImages(true, true, true, normal, 1.0f, {}, over, 1.0f, {}, over, 1.0f, {});
    }
    if (learnButton != nullptr) {
        learnButton->setImages(loadEmbeddedSkinImage(kline::currentSkinStyle(), blockLearnImage),
                               loadEmbeddedSkinImage(kline::currentSkinStyle(), learnOverImage), SubHvButton::imageLeft);
        learnButton->setColour(colour_ids::buttonTextOn, kline::skinColour(colour_ids::learnButtonTextOn));
        learnButton->setColour(colour_ids::buttonText, kline::skinColour(colour_ids::learnButtonText));
        learnButton->setColour(colour_ids::buttonTextOver, kline::skinColour(colour_ids::learnButtonTextOver));
        learnButton->setColour(colour_ids::buttonBackground, kline::skinColour(colour_ids::learnButtonBackground));
        learnButton->setColour(colour_ids::buttonBackgroundOver, kline::skinColour(colour_ids::learnButtonBackgroundOver));
        learnButton->setColour(colour_ids::buttonBackgroundOn, kline::skinColour(colour_ids::learnButtonBackgroundOn));
        learnButton->setColour(colour_ids::buttonFrame, kline::skinColour(colour_ids::learnButtonFrame));
        learnButton->setColour(colour_ids::buttonFrameOn, juce::Colours::transparentBlack);
    }
}

// Has to follow each change of formula, as the answer depends on the one in place; an empty pane
// hides the button.
void CFormulaBlock::updateLearnButton() {
    if (learnButton != nullptr)
        learnButton->setVisible(data->getFormula() != nullptr && data->getFormula()->isIndicatorGroup());
}

// ---- runs --------------------------------------------------------------------------------------

void CFormulaBlock::start() {
    // The run comes first because painter, axis and legend all read its outputs. Unlike afterRun,
    // everything is rebuilt whatever the run reports, since the formula itself may be new.
    data->run();
    view->refresh();
    if (valueAxis != nullptr) {
        valueAxis->setLargeValues(data->showsLargeValues());
        valueAxis->setVolumeValues(data->showsVolume());
        valueAxis->recalc();
    }
    // The formula may be another than the legend names.
    if (legend != nullptr)
        legend->setFormulaAndRefresh(data.get());
    repaint();
}

void CFormulaBlock::afterRun() {
    // A run that moved only the newest bar repaints that bar's column alone; one that added a bar
    // in the same range places the new bars alone. The axis keeps its labels, the legend its names.
    if (data->isResultsChanged() && data->getRunChange() == CFormula_Data::RunChange::newestBarOnly) {
        // An empty column means the painter could not confine the change to one bar; the code then
        // falls through to the full refresh below.
        const juce::Rectangle<int> column = view->refreshNewest();
        if (!column.isEmpty()) {
            if (legend != nullptr)
                legend->refreshValues();
            plotArea->repaint(column);
            return;
        }
    }
    // The change report is tested together with isResultsChanged because refreshRange clears only
    // that flag and leaves the report of the last run standing.
    if (data->isResultsChanged() && data->getRunChange() == CFormula_Data::RunChange::newBarAppended &&
        view->refreshAppended()) {
        if (legend != nullptr)
            legend->refreshValues();
        repaint();
        return;
    }
    view->refresh();
    if (valueAxis != nullptr) {
        valueAxis->setLargeValues(data->showsLargeValues());
        valueAxis->setVolumeValues(data->showsVolume());
        valueAxis->recalc();
    }
    if (legend != nullptr)
        legend->setFormulaAndRefresh(data.get());
    repaint();
}

// The stored name is left alone, which is how endPreview finds the formula to return to.
void CFormulaBlock::preview(formula::FormulaPtr formula) {
    data->preview(std::move(formula));
    updateLearnButton();
}

// After takeBack the outputs are already in place and reported as wholly changed, so afterRun
// redraws all without a second run. After reload there are none of this formula yet, so start has
// to run it.
bool CFormulaBlock::endPreview() {
    if (data->takeBack(storedFormula())) {
        updateLearnButton();
        afterRun();
        return true;
    }
    if (!reload())
        return false;
    updateLearnButton();
    start();
    return true;
}

// The name is kept even when nothing was found, so a later reload looks for it again. When it was
// found, the caller still has to call start.
void CFormulaBlock::loadFormula(const std::string& name) {
    const bool found = data->setFormulaByName(name, formulaStore);
    formulaName = juce::String(name);
    updateLearnButton();
    if (!found)
        afterRun();  // no such formula: the pane empties
}

// False has two causes: no stored name, where the model is left as it is, or a name the store no
// longer knows, where the model is emptied and redrawn. On true nothing has been run yet.
bool CFormulaBlock::reload() {
    if (formulaName.isEmpty() || !data->setFormulaByName(formulaName.toStdString(), formulaStore)) {
        if (formulaName.isNotEmpty())
            afterRun();  // the formula is gone: the pane empties
        return false;
    }
    return true;
}

// Falls back to the same store as the model's lookup by name, so both find the same object.
formula::FormulaPtr CFormulaBlock::storedFormula() const {
    if (formulaName.isEmpty())
        return nullptr;
    const auto* store = formulaStore != nullptr ? formulaStore : formula::CFormulaMgr::getInstance();
    return store->findFormula(formulaName.toStdString());
}

// Compares objects, not names: a preview's copy carrying the same name does not count. Without the
// null test, an empty pane with a missing name would compare null with null and give true.
bool CFormulaBlock::showsStoredFormula() const {
    return data->getFormula() != nullptr && storedFormula() == data->getFormula();
}

bool CFormulaBlock::reloadAndShowLearn() {
    const bool loaded = reload();
    updateLearnButton();
    return loaded;
}

// A moved window marks the results as unchanged, which sends afterRun down its full path; every
// column has moved, so that is needed.
void CFormulaBlock::refresh(int kind) {
    if (kind == kline::windowChanged)
        data->refreshRange();
    else
        data->run();
    afterRun();
}

// Axis and painter must get the same type, or the labels and grid rows would no longer match the
// outputs.
void CFormulaBlock::setCoordinateType(int type) {
    if (valueAxis != nullptr) {
        valueAxis->setCoordType(type);
        valueAxis->recalc();
    }
    view->setCoordinateType(type);
    view->refresh();
    repaint();
}

int CFormulaBlock::getFormulaType() const {
    return data->getFormula() != nullptr ? data->getFormula()->getType() : -1;
}

void CFormulaBlock::setSelected(bool on) {
    if (selected == on)
        return;
    // An overlay remembers the state but draws no frame for it, so it needs no repaint.
    selected = on;
    if (!overlay)
        repaint();
}

void CFormulaBlock::showAxisCursor(bool show) {
    if (valueAxis != nullptr)
        valueAxis->setVernierVisible(show);
}

void CFormulaBlock::updateLegend() {
    if (legend != nullptr)
        legend->refreshValues();
}

// ---- mouse and buttons ---------------------------------------------------------------------------

void CFormulaBlock::mouseMove(const juce::MouseEvent& e) {
    if (valueAxis != nullptr)
        valueAxis->mouseMove(e.getEventRelativeTo(valueAxis.get()));
}

void CFormulaBlock::mouseExit(const juce::MouseEvent& e) { mouseMove(e); }

// A hit selects the output; a miss clears the selection. A miss with nothing selected changes
// nothing and so repaints nothing.
void CFormulaBlock::mouseDown(const juce::MouseEvent& e) {
    const int hit = view->hitTest(e.getEventRelativeTo(plotArea.get()).position);
    if (hit >= 0 || view->isSelected()) {
        view->setSelected(hit >= 0);
        plotArea->repaint();
    }
}

void CFormulaBlock::buttonClicked(juce::Button* button) {
    if (button == closeButton.get()) {
        // The block does not remove itself; it names itself to whoever listens.
        closeRequested(this);
    } else if (button == learnButton.get()) {
        // The host is looked for among the parents at each click; without one, or without a
        // formula, the click does nothing.
        auto* host = findParentComponentOfClass<FormulaUsageHost>();
        const auto& formula = data->getFormula();
        if (host != nullptr && formula != nullptr)
            host->showFormulaUsage(kline::fromGbk(formula->getName()), kline::fromGbk(formula->getShortcutCode()));
    }
}

// ---- layout and painting --------------------------------------------------------------------------

void CFormulaBlock::resized() {
    lastBounds = getLocalBounds();
    // JUCE may size the block before initialisation has made its children.
    if (plotArea == nullptr)
        return;
    if (overlay) {
        plotArea->setBounds(lastBounds);
        return;
    }
    // For a block 800 by 120 with a preferred axis width of 60, the plot gets x 1, y 20, 740 by
    // 100. The axis takes the rest from 741 to 800, so it is one pixel narrower than asked and
    // leaves the left column to the frame.
    const auto b = lastBounds;
    const int axisWidth = valueAxis->getPreferredWidth();
    plotArea->setBounds(b.getX() + 1, b.getY() + titleHeight, b.getWidth() - axisWidth, b.getHeight() - titleHeight);
    valueAxis->setBounds(plotArea->getRight(), b.getY() + titleHeight, b.getRight() - plotArea->getRight(),
                         b.getHeight() - titleHeight);
    // The learn button as wide as its text, never narrower than 65; the legend ends a column before it.
    const int learnWidth = std::max(65, learnButton->getWidthForText());
    // The legend's rows below the title strip may go down over the plot.
    legend->setBounds(b.getX(), b.getY(), b.getWidth() - 26 - learnWidth, b.getHeight());
    // With width 800 and a learn button of 65, the legend ends at 709, the learn button spans 710
    // to 775 and the close button 780 to 800.
    closeButton->setBounds(b.getRight() - 20, b.getY(), 20, 20);
    learnButton->setBounds(b.getRight() - 25 - learnWidth, b.getY() + 1, learnWidth, 19);
    // Comes last because the axis has only now got its new bounds.
    valueAxis->recalc();
}

// Drawn after the children, so that plot and axis cannot cover the frames. The focus is read at
// paint time: a change of focus shows at the next repaint.
void CFormulaBlock::paintOverChildren(juce::Graphics& g) {
    if (overlay)
        return;
    g.setColour(kline::skinColour(colour_ids::klineGrid));
    g.drawRect(getLocalBounds(), 1);
    if (selected && valueAxis != nullptr && kline::chartHasKeys(*this)) {
        g.setColour(kline::skinColour(colour_ids::klinePriceAxisSelectedFrame));
        g.drawRect(valueAxis->getBounds(), 1);
    }
}

void CFormulaBlock::lookAndFeelChanged() { applyButtonLooks(); }

// The true argument also counts focus held by a component inside the chart. A pane without a
// parent gives false.
bool kline::chartHasKeys(const juce::Component& pane) {
    const auto* chart = pane.getParentComponent();
    return chart != nullptr && chart->hasKeyboardFocus(true);
}
