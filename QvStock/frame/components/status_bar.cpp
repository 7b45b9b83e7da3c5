/*
 * Builds status bars through an installable maker and keeps the living ones in creation order. The
 * base constructor and destructor maintain that register, so derived bars take part without code
 * of their own.
 */
#include "frame/components/status_bar.h"

#include <algorithm>
#include <vector>

#include "look/skin/colour_ids.h"

namespace {

StatusBar::Maker& installedStatusBarMaker() {
    static StatusBar::Maker maker;
    return maker;
}

std::vector<StatusBar*>& alive() {
    static std::vector<StatusBar*> bars;
    return bars;
}

}  // namespace

StatusBar::StatusBar() { alive().push_back(this); }

StatusBar::~StatusBar() {
    auto& bars = alive();
    bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
}

std::unique_ptr<StatusBar> StatusBar::make() {
    // A maker may return null; the plain strip then steps in, so the caller gets a bar either way.
    if (installedStatusBarMaker())
        if (auto bar = installedStatusBarMaker()())
            return bar;
    return std::make_unique<StatusBar>();
}

void StatusBar::installMaker(Maker maker) { installedStatusBarMaker() = std::move(maker); }

StatusBar* StatusBar::current() { return alive().empty() ? nullptr : alive().back(); }

bool StatusBar::offerKey(const juce::KeyPress&) { return false; }

void StatusBar::paint(juce::Graphics& g) { g.fillAll(findColour(colour_ids::componentBackground)); }
