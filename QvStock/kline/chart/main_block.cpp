/*
 * Builds and runs the price pane: the bars, the value range, the price axis, the candles, the
 * overlaid securities, the indicator blocks and the optional drawing and news layers. Bars and
 * indicators feed one shared range calculator, and the axis, grid and candles are drawn from its
 * result. New bars arrive in dataChanged(), a changed range in onRangeChanged(); both compare it
 * with the last drawn range to avoid needless work. buildChildren() must run before the other
 * calls, since they use the parts without a check; resized() alone tolerates their absence. Added,
 * replaced and removed indicators are reported to the listener, overlays to the parent component
 * by posted commands.
 */
#include "kline/chart/main_block.h"

#include <algorithm>

#include "look/skin/colour_ids.h"
#include "drawing/line_manager.h"
#include "formula/gbk_text.h"
#include "kline/chart/pane_layout.h"
#include "kline/indicator/skin_access.h"

namespace {

// The formula type whose blocks the Tab key shows and hides; blocks of other types stay as they
// are.
constexpr int mainBlockIndicatorType = 0;
// Commands posted to the chart when an overlay came or went.
constexpr int mainOverlayAddedCommand = 43368;
constexpr int mainOverlayRemovedCommand = 43369;

bool isValidAdjustment(int adjustment) { return adjustment >= 0 && adjustment <= 2; }

}  // namespace

// ---- the grid and the candles --------------------------------------------------------------

ViewContext::ViewContext(CK_MainBlock& owner) : pane(owner) { setInterceptsMouseClicks(false, false); }

// The grid rows come from the axis labels, so the axis has to be recalculated before this view is
// repainted, or the rows would stand at old prices.
void ViewContext::paint(juce::Graphics& g) {
    kline::drawGridRows(g, pane.getPriceAxis().getLabels(), static_cast<float>(getWidth()));
    if (!pane.hidesCandles())
        pane.getCandleView().draw(g);
}

// The candle view is not a component of its own and gets its area here; its coordinates therefore
// start at this view's corner, not at the pane's.
void ViewContext::resized() { pane.getCandleView().setBounds(getLocalBounds()); }

// ---- the pane ------------------------------------------------------------------------------

CK_MainBlock::CK_MainBlock(ChartEnvironment env) : environment(std::move(env)) {
    // Clicks on the pane itself pass through to what lies behind, but its children can still
    // receive them.
    setInterceptsMouseClicks(false, true);
    // The pane is kept as an image, so a change in its parts shows only after a repaint() of the
    // pane or of a child.
    setBufferedToImage(true);
}

CK_MainBlock::~CK_MainBlock() {
    *alive = false;
    // Cleared first, so that nothing below can call a listener during the teardown. The parts then
    // go in reverse order of dependence: layers, overlays, blocks and views hold plain pointers to
    // the bars, and the bars to the range calculator, which is why it goes last.
    listener = nullptr;
    lineLayer.reset();
    overlays.reset();
    formulaBlocks.clear();
    viewContext.reset();
    candleView.reset();
    priceAxis.reset();
    kData.reset();
    if (rangeCalc != nullptr)
        rangeCalc->setListener(nullptr);
}

// The order follows the pointers handed over: the range calculator is needed by the bars and the
// overlays, and the bars by the axis, the candles and the overlays.
void CK_MainBlock::buildChildren() {
    rangeCalc = std::make_unique<CCalc_MaxMinValue>();
    rangeCalc->setListener(this);
    kData = std::make_unique<CK_Data>(rangeCalc.get(), environment.klines);
    kData->firstReplyLateSignal.connect([this](bool late) {
        if (late)
            lateNotice.showAskedAgain();
        else
            lateNotice.hide();
    });
    priceAxis = std::make_unique<CY_Coordinate>(kData.get());
    addAndMakeVisible(*priceAxis);
    candleView = std::make_unique<CK_View<CK_Data>>(kData.get());
    viewContext = std::make_unique<ViewContext>(*this);
    addAndMakeVisible(*viewContext);
    overlays = std::make_unique<OverlayBlocks>(*this, *kData, rangeCalc.get(), this, environment.klines);
}

// Made on demand, and a second call does nothing. The layer does not know the bars; through the
// signals it asks the pane to convert between screen positions and bars.
void CK_MainBlock::createLineLayer() {
    if (lineLayer != nullptr)
        return;
    lineLayer = std::make_unique<CLine_Manager>();
    addAndMakeVisible(*lineLayer);
    lineLayer->resolveSignal.connect([this](KeyPoint* k, bool snap) { keyPointFromScreenSnapped(k, snap); });
    lineLayer->positionSignal.connect([this](KeyPoint* k) { keyPointToScreen(k); });
    lineLayer->barLocateSignal.connect([this](KeyPoint* k) { keyPointFromScreen(k); });
    lineLayer->barMetricsSignal.connect([this](float& pitch, float& gap) { getBarMetrics(pitch, gap); });
    lineLayer->barsBetweenSignal.connect(
        [this](juce::Point<float>& a, juce::Point<float>& b, std::vector<CandleRecord>& out) { barsBetween(a, b, out); });
    lineLayer->setAlwaysOnTop(true);
    // The new layer has no bounds yet; laying out the pane gives it the plot area.
    resized();
}

void CK_MainBlock::createNewsLayer() {
    if (newsLayer != nullptr)
        return;
    newsBars = std::make_unique<KDataNewsBars>(*kData);
    newsLayer = std::make_unique<InfoLandMine>(*newsBars, environment.news);
    addAndMakeVisible(*newsLayer);
    newsLayer->setAlwaysOnTop(true);
    resized();
}

// Does nothing until both the news layer and a security exist, so callers need not check.
void CK_MainBlock::loadNews() {
    if (newsLayer != nullptr && kData->getCode().isNotEmpty())
        newsLayer->requestNews(kData->getCode(), kData->getPeriod());
}

// ---- security, period, adjustment, window ----------------------------------------------------

void CK_MainBlock::showSecurity(const juce::String& code, int period) {
    // The pane's security cannot also be its overlay. With A shown and B overlaid, showing B
    // removes that overlay and parks its code; going back to A adds it again in the loop below.
    // indexOf() counts from 0 but remove() from 1, where 0 means all, hence the + 1.
    const int overlaid = overlays->indexOf(code);
    if (overlaid >= 0) {
        parkedOverlayCodes.push_back(code);
        overlays->remove(overlaid + 1);
        postToParent(mainOverlayRemovedCommand);
        kData->emitDataChanged();
    }
    // Showing the same code and period again does not subscribe anew; the news is still requested.
    if (code.isNotEmpty() && kline::isValidPeriod(period) && (code != kData->getCode() || period != kData->getPeriod())) {
        kData->setCode(code);
        kData->setPeriod(period);
        if (lineLayer != nullptr) {
            lineLayer->setPeriodAndRight(kData->getPeriod(), kData->getRight());
            lineLayer->setSecurity(code);
        }
        // Subscribed once, after both code and period are set, so that there is no request for the
        // new code with the old period.
        kData->subscribe(kData->getDefaultCount());
    }
    loadNews();
    for (auto it = parkedOverlayCodes.begin(); it != parkedOverlayCodes.end();) {
        // The code now on the pane stays parked; it can return only when another security is
        // shown.
        if (*it == kData->getCode()) {
            ++it;
            continue;
        }
        // Copied before the erase, which destroys the element; the loop goes on from the iterator
        // that erase returns.
        const auto parked = *it;
        it = parkedOverlayCodes.erase(it);
        addOverlay(parked);
    }
}

// The command is posted, so the parent handles it after the current call has finished; without a
// parent it is dropped.
void CK_MainBlock::postToParent(int commandId) {
    if (auto* parent = getParentComponent())
        parent->postCommandMessage(commandId);
}

OverlayBlocks::AddResult CK_MainBlock::addOverlay(const juce::String& code) {
    const auto result = overlays->add(code);
    // Any other result leaves the pane, its coordinates and the parent untouched.
    if (result != OverlayBlocks::AddResult::added)
        return result;
    postToParent(mainOverlayAddedCommand);
    overlays->setBounds(plotBounds);
    if (lineLayer != nullptr)
        lineLayer->toFront(false);
    // Securities at different price levels share one axis as percentages; removeOverlay() returns
    // to plain prices when the last overlay has gone.
    setCoordinateType(kline::percentageCoordinates);
    kData->emitDataChanged();
    return result;
}

// n counts from 1, and anything below 1 removes all overlays along with the parked codes, so that
// none comes back later. For n = 2 the block at index 1 is meant.
void CK_MainBlock::removeOverlay(int n) {
    if (n < 1) {
        overlays->remove(0);
        parkedOverlayCodes.clear();
    } else if (n <= overlays->size()) {
        // The code has to be read before remove() takes the block away.
        const auto code = overlays->getBlock(n - 1)->getCode();
        overlays->remove(n);
        parkedOverlayCodes.erase(std::remove(parkedOverlayCodes.begin(), parkedOverlayCodes.end(), code),
                                 parkedOverlayCodes.end());
    }
    postToParent(mainOverlayRemovedCommand);
    if (overlays->empty())
        setCoordinateType(kline::numericCoordinates);
    kData->emitDataChanged();
}

void CK_MainBlock::changePeriod(int period) {
    if (!kline::isValidPeriod(period))
        return;
    kData->setPeriod(period);
    if (lineLayer != nullptr)
        lineLayer->setPeriod(period);
    kData->subscribe(kData->getDefaultCount());
    loadNews();
    // The overlays get the pane's own bar count, read after its data has subscribed for the new
    // period.
    overlays->setPeriod(period, kData->getCount());
}

void CK_MainBlock::setPriceAdjustment(int adjustment) {
    if (!isValidAdjustment(adjustment))
        return;
    kData->setRight(adjustment);
    if (lineLayer != nullptr)
        lineLayer->setRecoverRight(adjustment);
    kData->subscribe(kData->getDefaultCount());
    overlays->setRight(adjustment, kData->getCount());
}

void CK_MainBlock::connectionReopened() { loadNews(); }

// A negative length goes towards older bars and a positive one towards newer; at the respective
// end nothing happens.
void CK_MainBlock::scrollBy(int len, bool byBars) {
    if (len == 0)
        return;
    const int n = kData->getCount();
    const int step = byBars && n <= kData->getVisibleCount() ? std::abs(len) : n;
    if (len < 0 && !kData->isAtOldest())
        kData->scroll(true, step);
    else if (len > 0 && !kData->isAtNewest())
        kData->scroll(false, step);
}

void CK_MainBlock::dataChanged(int changeCode) {
    {
        // The ranges the blocks set are read below: a notice of them would come after the work.
        const CCalc_MaxMinValue::HeldNotices held(*rangeCalc);
        for (auto& block : formulaBlocks)
            block->refresh(changeCode);
    }
    // New data that left the window, the bar count, the range and the first visible bar (the
    // base of percentages) as they were, such as a new price for the newest bar, redraws the
    // columns of the bars it changed: the axis, the grid, the overlays, the drawings and the news
    // stay where they are, and the blocks over the candles have repainted what of them changed.
    const bool push = changeCode == kline::newestDataArrived && currentRange() == drawnRange &&
                      kData->getFirstChangedIndex() > kData->getBeginIndex();
    // For a push the candle view names the columns it changed. The whole area, returned here for
    // every other change, leads to the full redraw below.
    const juce::Rectangle<int> columns = push ? candleView->refreshChanged() : candleView->getArea();
    if (columns != candleView->getArea()) {
        viewContext->repaint(columns);
        return;
    }
    // The axis comes before the candles and overlays, as in refreshPainters(). After a push
    // refreshChanged() has already run, so refresh() is left out.
    priceAxis->recalc();
    if (!push)
        candleView->refresh();
    // Remembered for the next push and for onRangeChanged(), which both skip work while the range
    // equals this one.
    drawnRange = currentRange();
    overlays->refreshAll();
    if (lineLayer != nullptr)
        lineLayer->updateLines();
    if (newsLayer != nullptr)
        newsLayer->relayout();
    repaint();
}

void CK_MainBlock::onRangeChanged(CCalc_MaxMinValue*) {
    // The painters already drew with this range when the bars changed.
    if (currentRange() == drawnRange)
        return;
    refreshPainters();
    repaint();
}

std::pair<double, double> CK_MainBlock::currentRange() const {
    std::pair<double, double> range;
    rangeCalc->getRange(range.first, range.second);
    return range;
}

// Everything drawn by price is worked out again for the new range; the bars themselves have not
// changed. The caller does the repaint.
void CK_MainBlock::refreshPainters() {
    priceAxis->recalc();
    candleView->refresh();
    drawnRange = currentRange();
    for (auto& block : formulaBlocks)
        block->recomputeView();
    overlays->refreshAll();
    if (lineLayer != nullptr)
        lineLayer->updateLines();
}

// ---- coordinates and axis --------------------------------------------------------------------

void CK_MainBlock::setCoordinateType(int type) {
    priceAxis->setCoordType(type);
    priceAxis->recalc();
    candleView->setCoordinateType(type);
    candleView->refresh();
    for (auto& block : formulaBlocks)
        block->setCoordinateType(type);
    if (lineLayer != nullptr)
        lineLayer->updateLines();
    repaint();
}

void CK_MainBlock::showAxisValueAt(juce::Point<float> point) {
    // The axis expects its own coordinates: with the axis at (500, 0), the pane's point (510, 40)
    // becomes (10, 40).
    priceAxis->showCrosshairValue(point.roundToInt() - priceAxis->getPosition());
}

void CK_MainBlock::showAxisValue(juce::Point<float> point, double value) {
    priceAxis->showCrosshairValue(point.roundToInt() - priceAxis->getPosition(), value);
}

void CK_MainBlock::setSelected(bool on) {
    if (on == selected)
        return;
    selected = on;
    for (auto& block : formulaBlocks)
        block->setSelected(on);
    // The only thing the pane itself draws differently is the frame around the axis, so no more
    // than that is repainted.
    repaint(priceAxis->getBounds());
}

// ---- indicator blocks over the candles -------------------------------------------------------

CFormulaBlock& CK_MainBlock::adopt(std::unique_ptr<CFormulaBlock> block) {
    // The block draws into the image the pane already keeps and needs none of its own.
    block->setBufferedToImage(false);
    // A block asks to close from inside its own button's click: it goes once that is over.
    std::weak_ptr<bool> paneAlive = alive;
    // The weak pointer expires with the pane, so a close still waiting in the message queue then
    // does nothing. removeFormulaBlock() looks the block up by address, so a second close of the
    // same block finds no match.
    block->closeRequested.connect([this, paneAlive](CFormulaBlock* closing) {
        juce::MessageManager::callAsync([this, paneAlive, closing] {
            if (!paneAlive.expired())
                removeFormulaBlock(closing);
        });
    });
    block->setBounds(plotBounds);
    addAndMakeVisible(*block);
    // The new block was added in front of the other children; the drawings go above it again,
    // without taking the keyboard focus.
    if (lineLayer != nullptr)
        lineLayer->toFront(false);
    formulaBlocks.push_back(std::move(block));
    // The reference stays valid as the vector grows, because the vector holds pointers; it ends
    // when the block is removed.
    return *formulaBlocks.back();
}

CFormulaBlock* CK_MainBlock::addMainFormula(const juce::String& name) {
    auto block = environment.makeBlock(true);
    // When the name cannot be loaded, the block is dropped before it becomes a child, so the pane
    // is unchanged.
    if (!block->initWithName(kData.get(), formula::utf8ToGbk(name.toStdString()), rangeCalc.get()))
        return nullptr;
    const auto styles = getCandleStyles();
    block->setCandleStyles(styles.first, styles.second);
    block->setCoordinateType(getCoordinateType());
    block->start();
    auto& added = adopt(std::move(block));
    // Told after adopt(), so that ownsData() already recognises the data when the listener asks.
    if (listener != nullptr)
        listener->formulaSet(added.getData());
    return &added;
}

void CK_MainBlock::showMainFormula(const juce::String& name) {
    const auto chosen = environment.findFormula(name);
    if (chosen == nullptr)
        return;
    // A block that already shows this formula is preferred, then one of the same type, whose
    // formula is replaced; only without either is a block added.
    auto* block = findFormulaBlock(name);
    for (auto it = formulaBlocks.begin(); block == nullptr && it != formulaBlocks.end(); ++it)
        if ((*it)->getFormulaType() == chosen->getType())
            block = it->get();
    if (block != nullptr) {
        // The formula it showed no longer widens the pane's range.
        rangeCalc->removeRange(block->getFormulaName());
        block->loadFormula(formula::utf8ToGbk(name.toStdString()));
        block->start();
        if (listener != nullptr)
            listener->formulaSet(block->getData());
        return;
    }
    addMainFormula(name);
    resized();
}

// Shows a formula object that need not be in the store. It takes over a block of its type as a
// preview, or gets a new block; syncFormulaNames() later restores or removes such blocks.
void CK_MainBlock::applyFormula(const formula::FormulaPtr& formula) {
    if (formula == nullptr)
        return;
    for (auto& block : formulaBlocks) {
        if (block->getFormulaType() == formula->getType()) {
            block->preview(formula);
            block->start();
            if (listener != nullptr)
                listener->formulaSet(block->getData());
            return;
        }
    }
    auto block = environment.makeBlock(true);
    block->initWithFormula(kData.get(), formula, rangeCalc.get());
    block->setCoordinateType(getCoordinateType());
    block->start();
    auto& added = adopt(std::move(block));
    resized();
    if (listener != nullptr)
        listener->formulaSet(added.getData());
}

CFormulaBlock* CK_MainBlock::findFormulaBlock(const juce::String& name) const {
    const auto formula = environment.findFormula(name);
    if (formula == nullptr)
        return nullptr;
    // Formulas are compared by pointer, so a block previewing an edited copy is not found under
    // the stored name.
    for (const auto& block : formulaBlocks)
        if (block->getData()->getFormula() == formula)
            return block.get();
    return nullptr;
}

// The index must be valid. The block leaves the list before its range is removed, so a range
// change that follows no longer reaches it. The caller owns the result; one that ignores it
// destroys the block at once.
std::unique_ptr<CFormulaBlock> CK_MainBlock::takeBlockAt(std::size_t index) {
    auto block = std::move(formulaBlocks[index]);
    formulaBlocks.erase(formulaBlocks.begin() + static_cast<std::ptrdiff_t>(index));
    removeChildComponent(block.get());
    rangeCalc->removeRange(block->getFormulaName());
    return block;
}

void CK_MainBlock::removeFormulaBlock(CFormulaBlock* block) {
    for (std::size_t i = 0; i < formulaBlocks.size(); ++i) {
        if (formulaBlocks[i].get() == block) {
            // Read now, because the next line destroys the block.
            const int type = block->getFormulaType();
            takeBlockAt(i);
            repaint();
            if (listener != nullptr)
                listener->formulaRemoved(type);
            return;
        }
    }
}

bool CK_MainBlock::ownsData(const CFormula_Data* data) const {
    return std::any_of(formulaBlocks.begin(), formulaBlocks.end(),
                       [data](const auto& block) { return block->getData() == data; });
}

void CK_MainBlock::removeFormulaOfType(int formulaType) {
    for (std::size_t i = 0; i < formulaBlocks.size(); ++i) {
        // Only the first block of the type goes, and the listener is told once.
        if (formulaBlocks[i]->getViewFormulaType() == formulaType) {
            takeBlockAt(i);
            repaint();
            if (listener != nullptr)
                listener->formulaRemoved(formulaType);
            return;
        }
    }
}

void CK_MainBlock::reloadFormulaBlocks() {
    for (std::size_t i = 0; i < formulaBlocks.size();) {
        const int type = formulaBlocks[i]->getFormulaType();
        // A block whose formula cannot be loaded again is removed. The index then stays, since the
        // next block has moved into its place.
        if (!formulaBlocks[i]->reload()) {
            takeBlockAt(i);
            if (listener != nullptr)
                listener->formulaRemoved(type);
            continue;
        }
        formulaBlocks[i]->start();
        if (listener != nullptr)
            listener->formulaSet(formulaBlocks[i]->getData());
        ++i;
    }
    repaint();
}

void CK_MainBlock::syncFormulaNames() {
    for (std::size_t i = 0; i < formulaBlocks.size();) {
        auto& block = *formulaBlocks[i];
        // A block made for a preview alone goes; one that shows another formula than the store's
        // of its name (a preview's, one renamed or deleted) takes that again.
        if (block.getStoredName().isEmpty()) {
            const int type = block.getViewFormulaType();
            takeBlockAt(i);
            if (listener != nullptr)
                listener->formulaRemoved(type);
            continue;
        }
        // The listener is tested last on purpose: endPreview() has to run even when nobody
        // listens.
        if (!block.showsStoredFormula() && block.endPreview() && listener != nullptr)
            listener->formulaSet(block.getData());
        ++i;
    }
    repaint();
}

// Later indicators get the same styles, because addMainFormula() reads them from the candle view.
void CK_MainBlock::setCandleStyles(std::pair<int, int> styles) {
    candleView->setCandleStyles(styles);
    for (auto& block : formulaBlocks)
        block->setCandleStyles(styles.first, styles.second);
    candleView->refresh();
    repaint();
}

// One indicator whose formula sets the flag is enough; the view then draws the grid without
// candles.
bool CK_MainBlock::hidesCandles() const {
    for (const auto& block : formulaBlocks) {
        const auto& formula = block->getData()->getFormula();
        if (formula != nullptr && formula->getKLineFlag())
            return true;
    }
    return false;
}

// ---- conversions -----------------------------------------------------------------------------

juce::Point<float> CK_MainBlock::offsetToPane(juce::Point<float> p) const {
    // A point with both coordinates negative, such as (-1, -1), stays as it is rather than being
    // shifted into the pane.
    if (p.x < 0 && p.y < 0)
        return p;
    return p + viewContext->getPosition().toFloat();
}

int CK_MainBlock::barIndexAtX(juce::Point<float> point, bool clamp) const {
    // The candle view counts from the plot's left edge, so the plot's offset is taken off first.
    return candleView->barIndexAtX(point.x - static_cast<float>(viewContext->getX()), clamp);
}

void CK_MainBlock::barsBetween(juce::Point<float>& a, juce::Point<float>& b, std::vector<CandleRecord>& out) const {
    candleView->barsBetween(a, b, out);
}

void CK_MainBlock::getBarMetrics(float& pitch, float& gap) const {
    pitch = candleView->getBarPitch();
    gap = candleView->getGap();
}

bool CK_MainBlock::isMouseOverLine(const juce::MouseEvent& e) const {
    // The layer tests in its own coordinates, hence the converted event.
    return lineLayer != nullptr && lineLayer->isMouseOverLine(e.getEventRelativeTo(lineLayer.get()));
}

bool CK_MainBlock::hasNoSelectedLine() const { return lineLayer == nullptr || !lineLayer->hasSelectedLine(); }

// ---- keys and mouse --------------------------------------------------------------------------

bool CK_MainBlock::keyPressed(const juce::KeyPress& key) {
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::deleteKey) {
        // Deletion goes in order: a drawing, then the first indicator with a selected output. When
        // neither exists the result is false, and ChartKeyHandler turns to the watch list.
        if (lineLayer != nullptr && lineLayer->keyPressed(key))
            return true;
        for (std::size_t i = 0; i < formulaBlocks.size(); ++i) {
            if (formulaBlocks[i]->isOutputSelected()) {
                const int type = formulaBlocks[i]->getViewFormulaType();
                takeBlockAt(i);
                repaint();
                if (listener != nullptr)
                    listener->formulaRemoved(type);
                return true;
            }
        }
    }
    if (code == juce::KeyPress::downKey)
        kData->zoomOut();
    else if (code == juce::KeyPress::upKey)
        kData->zoomIn();
    // Up and Down end here with false although they zoomed; a caller cannot tell from the result
    // that the key had an effect.
    if (code != juce::KeyPress::tabKey)
        return false;
    for (auto& block : formulaBlocks) {
        if (block->getFormulaType() != mainBlockIndicatorType)
            continue;
        block->setVisible(!block->isVisible());
        if (listener != nullptr)
            listener->indicatorsShown(block->isVisible());
    }
    return true;
}

void CK_MainBlock::mouseMove(const juce::MouseEvent& e) { priceAxis->mouseMove(e.getEventRelativeTo(priceAxis.get())); }

void CK_MainBlock::mouseExit(const juce::MouseEvent& e) { mouseMove(e); }

void CK_MainBlock::mouseDown(const juce::MouseEvent& e) {
    for (auto& block : formulaBlocks) {
        block->mouseDown(e.getEventRelativeTo(block.get()));
        block->setSelected(true);
    }
}

void CK_MainBlock::paintOverChildren(juce::Graphics& g) {
    g.setColour(kline::skinColour(colour_ids::klineGrid));
    g.drawRect(getLocalBounds().toFloat(), 1.0f);
    // The axis frame needs both: the pane is selected and the chart has the keyboard.
    if (selected && kline::chartHasKeys(*this)) {
        g.setColour(kline::skinColour(colour_ids::klinePriceAxisSelectedFrame));
        g.drawRect(priceAxis->getBounds().toFloat(), 1.0f);
    }
}

void CK_MainBlock::resized() {
    // A size can be set before buildChildren() has run; there is nothing to lay out then.
    if (viewContext == nullptr)
        return;
    const auto parts = kline::layoutPricePane(getWidth(), getHeight(), getAxisWidth());
    // Kept for indicators and overlays added later, which take their bounds from it without a new
    // layout.
    plotBounds = parts.plot;
    viewContext->setBounds(parts.plot);
    for (auto& block : formulaBlocks)
        block->setBounds(parts.plot);
    overlays->setBounds(parts.plot);
    if (lineLayer != nullptr)
        lineLayer->setBounds(parts.plot);
    if (newsLayer != nullptr)
        newsLayer->setBounds(parts.news);
    priceAxis->setBounds(parts.axis);
    // Recalculated after the axis has its new height, on which the label positions depend.
    priceAxis->recalc();
    lateNotice.layOut();
}
