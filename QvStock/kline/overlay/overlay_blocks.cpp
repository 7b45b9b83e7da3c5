/*
 * Keeps the overlaid blocks and their label entries as two parallel vectors: add appends to both,
 * and removeAt erases the same index from both. A block gets its colour, bounds, model,
 * subscription and mouse handling before it becomes a child of the host. Later changes of period,
 * adjustment, bounds or data are passed on to each block in turn.
 */
#include "kline/overlay/overlay_blocks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "look/skin/colour_ids.h"
#include "kline/model/calc_max_min_value.h"
#include "look/text/utf8.h"

namespace {

// Needs as many ids as maxBlocks: a higher limit without more ids would leave zero entries at the
// end.
constexpr std::array<int, OverlayBlocks::maxBlocks> overlayColours{colour_ids::klineOverlay1, colour_ids::klineOverlay2,
                                                                   colour_ids::klineOverlay3};

juce::String securityName(const ObjInfo& security) {
    return utf8Field(security.CNName, sizeof(security.CNName));
}

}  // namespace

OverlayBlocks::OverlayBlocks(juce::Component& hostComponent, CK_Data& main, CCalc_MaxMinValue* range,
                             juce::MouseListener* listener, std::shared_ptr<KLineService> dataService)
    : host(hostComponent), mainData(main), sharedRange(range), mouseListener(listener), service(std::move(dataService)) {}

OverlayBlocks::~OverlayBlocks() { remove(0); }

int OverlayBlocks::indexOf(const juce::String& code) const {
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i]->getCode() == code)
            return static_cast<int>(i);
    return -1;
}

// With the first and third colours in use this gives the second, whatever the order of the blocks.
// The fallback at the end is for a full set, which add has already turned away.
int OverlayBlocks::freeColour() const {
    for (const int colour : overlayColours) {
        const bool used = std::any_of(blocks.begin(), blocks.end(),
                                      [colour](const std::unique_ptr<CK_AddBlock>& b) { return b->getColourId() == colour; });
        if (!used)
            return colour;
    }
    return overlayColours.front();
}

OverlayBlocks::AddResult OverlayBlocks::add(const juce::String& code) {
    if (size() >= maxBlocks)
        return AddResult::full;
    if (code.isEmpty() || code == mainData.getCode() || indexOf(code) >= 0)
        return AddResult::refused;
    auto block = std::make_unique<CK_AddBlock>(service);
    // The new block is not in the vector yet, so it does not count as a user of a colour.
    block->setColourId(freeColour());
    block->setBounds(plotArea);
    block->initialise(&mainData, code, sharedRange);
    // The model looked the security up by exactly this code: an unknown code has no name.
    entries.push_back({securityName(block->getData()->getSecurity()), block->getColourId()});
    block->subscribeAll();
    if (mouseListener != nullptr)
        block->addMouseListener(mouseListener, true);
    else
        block->setInterceptsMouseClicks(false, false);
    host.addAndMakeVisible(*block);
    block->toFront(false);
    blocks.push_back(std::move(block));
    return AddResult::added;
}

void OverlayBlocks::removeAt(std::size_t index) {
    // The reference ends with blocks.erase, which destroys the block, so whatever needs its code
    // or the component comes before that.
    CK_AddBlock& block = *blocks[index];
    // The destructor of the overlay's model leaves its range registered, so it is taken out here,
    // under the same code.
    if (sharedRange != nullptr)
        sharedRange->removeRange(block.getCode().toStdString());
    if (mouseListener != nullptr)
        block.removeMouseListener(mouseListener);
    host.removeChildComponent(&block);
    blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(index));
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
}

bool OverlayBlocks::remove(int n) {
    if (n < 1) {
        while (!blocks.empty())
            removeAt(blocks.size() - 1);
        return true;
    }
    if (n > size())
        return false;
    // From 1-based to 0-based: n = 2 of three removes index 1, and the former third overlay then
    // answers to 2.
    removeAt(static_cast<std::size_t>(n - 1));
    return true;
}

void OverlayBlocks::setPeriod(int period, int count) {
    for (auto& block : blocks)
        block->setPeriod(period, count);
}

void OverlayBlocks::setRight(int right, int count) {
    for (auto& block : blocks)
        block->setRight(right, count);
}

void OverlayBlocks::refreshAll() {
    for (auto& block : blocks)
        block->refreshAndRepaint();
}

void OverlayBlocks::setBounds(juce::Rectangle<int> area) {
    // Kept for blocks added later, which take these bounds in add.
    plotArea = area;
    for (auto& block : blocks)
        block->setBounds(area);
}
