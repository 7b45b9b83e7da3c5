/*
 * Owns the indicator panes in a vector whose order is their order on screen. A pane is created and
 * started first, then appended, which wires its close signal, its mouse events and its place among
 * the chart's children; removeAt undoes the last two and deletes it. Layout is separate: adding or
 * removing panes moves none of the others, so the caller has to call place() with new slots
 * afterwards.
 */
#include "kline/chart/sub_pane_stack.h"

#include <algorithm>

#include "formula/gbk_text.h"
#include "kline/chart/pane_layout.h"

namespace {

// The indicators that fill new sub-panes, in order.
const char* const defaultSubPaneIndicators[kline::maxSubPanes] = {"VOL", "MACD", "DMA", "KDJ", "RSI", "CCI", "BIAS", "DMI"};
// The height a pane keeps while another is maximised.
constexpr int maximisedStripHeight = 20;

}  // namespace

SubPaneStack::SubPaneStack(juce::Component& owner, const ChartEnvironment& env, CK_Data& bars)
    : chart(owner), environment(env), data(bars) {}

SubPaneStack::~SubPaneStack() { *alive = false; }

// The indicator name arrives in UTF-8 and is looked up in GBK. A block whose initialisation fails
// is dropped here, before it is started or joins the chart.
std::unique_ptr<CFormulaBlock> SubPaneStack::create(const juce::String& name) const {
    auto block = environment.makeBlock(false);
    if (!block->initWithName(&data, formula::utf8ToGbk(name.toStdString()), nullptr))
        return nullptr;
    block->start();
    return block;
}

void SubPaneStack::connectClose(CFormulaBlock& block) {
    // The block asks from inside its close button's click; it is deleted once that is over.
    std::weak_ptr<bool> stackAlive = alive;
    // Deleting the block inside its own signal would destroy the object still running the click,
    // so the removal is posted to the message loop. The stack may be gone by the time it runs; the
    // weak pointer has then expired and this is not touched.
    block.closeRequested.connect([this, stackAlive](CFormulaBlock* closing) {
        juce::MessageManager::callAsync([this, stackAlive, closing] {
            if (!stackAlive.expired())
                closed(closing);
        });
    });
}

void SubPaneStack::closed(CFormulaBlock* block) {
    // The pointer is compared but not dereferenced, because the pane may have been deleted while
    // the call was waiting. Two queued closes of one pane thus remove it once, and the second
    // reports removed as false.
    const auto at = std::find_if(panes.begin(), panes.end(), [block](const auto& pane) { return pane.get() == block; });
    const bool removed = at != panes.end();
    if (removed)
        removeAt(static_cast<int>(at - panes.begin()));
    if (onClosed)
        onClosed(removed);
}

CFormulaBlock& SubPaneStack::append(std::unique_ptr<CFormulaBlock> block) {
    connectClose(*block);
    // With true the chart also hears the mouse over the block's child components, not just over
    // the block itself.
    block->addMouseListener(&chart, true);
    chart.addAndMakeVisible(*block);
    // A newly added child lands in front of its siblings, so the top layer has to be raised again
    // after each pane; false keeps it from taking the focus.
    if (topLayer != nullptr)
        topLayer->toFront(false);
    panes.push_back(std::move(block));
    return *panes.back();
}

bool SubPaneStack::add(const juce::String& name) {
    if (size() >= kline::maxSubPanes)
        return false;
    auto block = create(name);
    if (block == nullptr)
        return false;
    append(std::move(block));
    return true;
}

void SubPaneStack::resize(int n) {
    // n must lie between 0 and maxSubPanes, since i indexes the default names. The search starts
    // at the new pane's own position and wraps round: with VOL and KDJ shown, growing to 4 adds
    // DMA, then skips KDJ and adds RSI. An indicator that cannot be created is passed over,
    // leaving fewer than n panes.
    for (int i = size(); i < n; ++i) {
        int candidate = i;
        for (int tries = 0; tries < kline::maxSubPanes; ++tries) {
            const bool taken = std::any_of(panes.begin(), panes.end(), [&](const auto& pane) {
                return pane->getFormulaName() == defaultSubPaneIndicators[candidate];
            });
            if (!taken)
                break;
            candidate = (candidate + 1) % kline::maxSubPanes;
        }
        if (auto block = create(defaultSubPaneIndicators[candidate]))
            append(std::move(block));
    }
    while (size() > n)
        removeAt(size() - 1);
}

void SubPaneStack::removeAt(int index) {
    // Taking ownership out of the vector first keeps the block alive until it is detached from the
    // chart; it is deleted on return.
    auto block = std::move(panes[static_cast<std::size_t>(index)]);
    panes.erase(panes.begin() + index);
    block->removeMouseListener(&chart);
    chart.removeChildComponent(block.get());
}

void SubPaneStack::removeAll() {
    while (!panes.empty())
        removeAt(size() - 1);
}

bool SubPaneStack::reloadFormulas(bool allSaved) {
    bool removed = false;
    // The index advances just for a pane that stays, because a removal moves the next pane into
    // the same position.
    for (int i = 0; i < size();) {
        auto& pane = at(i);
        // A pane that shows another formula than the store's of its name (a preview's, one
        // renamed or deleted) takes that again; one made for a preview alone goes.
        bool shown = true;
        if (allSaved) {
            shown = pane.reload();
            if (shown)
                pane.start();
        } else if (!pane.showsStoredFormula()) {
            shown = pane.endPreview();
        }
        if (!shown) {
            removeAt(i);
            removed = true;
            continue;
        }
        ++i;
    }
    return removed;
}

void SubPaneStack::place(const std::vector<juce::Rectangle<int>>& slots) {
    maximised.clear();
    for (std::size_t i = 0; i < panes.size() && i < slots.size(); ++i)
        panes[i]->setBounds(slots[i]);
}

// Needs at least one pane and a valid index. With three panes spanning y 300 to 600 and index 1,
// pane 0 gets 300 to 320, pane 2 gets 580 to 600 and pane 1 the 260 pixels between.
void SubPaneStack::maximise(int index) {
    const int n = size();
    const auto first = panes.front()->getBounds();
    const auto last = panes.back()->getBounds();
    int top = first.getY();
    for (int i = 0; i < index; ++i, top += maximisedStripHeight)
        at(i).setBounds(first.getX(), top, first.getWidth(), maximisedStripHeight);
    int bottom = last.getBottom();
    for (int i = n - 1; i > index; --i) {
        bottom -= maximisedStripHeight;
        at(i).setBounds(last.getX(), bottom, last.getWidth(), maximisedStripHeight);
    }
    at(index).setBounds(first.getX(), top, first.getWidth(), std::max(0, bottom - top));
    maximised.push_back(index);
}

bool SubPaneStack::isMaximised(int index) const {
    return std::find(maximised.begin(), maximised.end(), index) != maximised.end();
}

int SubPaneStack::indexAt(juce::Point<int> point) const {
    for (std::size_t i = 0; i < panes.size(); ++i)
        if (panes[i]->getBounds().contains(point))
            return static_cast<int>(i);
    return -1;
}

int SubPaneStack::borderBandAt(juce::Point<int> point) const {
    for (std::size_t i = 0; i < panes.size(); ++i) {
        const auto b = panes[i]->getBounds();
        // For a pane starting at y 302 the band is rows 300 and 301; row 302 already belongs to
        // the pane, so indexAt and this method do not both claim a point for the same pane.
        if (point.x >= b.getX() && point.x < b.getRight() && point.y >= b.getY() - kline::subPaneGap && point.y < b.getY())
            return static_cast<int>(i);
    }
    return -1;
}

CFormulaBlock* SubPaneStack::firstSelected() const {
    for (const auto& pane : panes)
        if (pane->isSelected())
            return pane.get();
    return nullptr;
}

void SubPaneStack::deselectAll() {
    for (auto& pane : panes)
        pane->setSelected(false);
}
