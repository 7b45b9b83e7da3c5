/*
 * Feeds the gauges from the caches and lays them out in a grid. Notices are never acted on where
 * they arrive: dataChanged and stateChanged only post a Change, and handleMessage passes it to
 * handleChange on the message thread. The messages carry no data, so the handler reads the caches
 * and the shared state as they are by then.
 */
#include "web/algorithm/algorithm_window.h"

#include "data_rules/model_change.h"

namespace Algorithm {

AlgorithmWindow::AlgorithmWindow(const juce::String& name, std::shared_ptr<KLineCache> klineCache,
                                 std::shared_ptr<DDXDataCache> ddxCache)
    : BaseComponent(name), klines(std::move(klineCache)), ddx(std::move(ddxCache)) {
    model_change::prepare(*this);
    indexCode = state->getIndexCode();
    securityCode = state->getSecurityCode();
    for (auto* gauge : std::initializer_list<juce::Component*>{&klineView, &barometer, &strength, &histogram,
                                                                &dashboard, &position, &chip})
        addAndMakeVisible(gauge);
    // From here on notices can come in, those of the cache from another thread even before this
    // constructor has ended.
    state->setListener(this);
    if (klines != nullptr)
        klines->setListener(this);
    // The cache may hold bars delivered before the window listened, and no notice will come for
    // those.
    model_change::post(*this, Change::bars);
}

AlgorithmWindow::~AlgorithmWindow() {
    if (klines != nullptr)
        klines->setListener(nullptr);
    // The shared state has one listener slot. If another window has taken it since, it must stay
    // with that window.
    if (state->getListener() == this)
        state->setListener(nullptr);
}

// On the delivering thread: the window is told on the message thread.
void AlgorithmWindow::dataChanged() { model_change::post(*this, Change::bars); }

// A change of the cursor index falls to the default and posts nothing; the gauges follow the
// cursor's time.
void AlgorithmWindow::stateChanged(int what) {
    switch (what) {
        case SharedState::cursorTimeChanged: model_change::post(*this, Change::cursorTime); break;
        // Only the chip distribution draws over the visible range.
        case SharedState::firstVisibleChanged:
        case SharedState::lastVisibleChanged: model_change::post(*this, Change::visibleRange); break;
        default: break;
    }
}

// Each gauge is compared with the cache by code and number of entries, which avoids copying the
// bars when both agree. A gauge showing 240 bars gets a new copy when the cache counts 241.
bool AlgorithmWindow::takeNewData() {
    if (klines == nullptr)
        return false;
    bool changed = false;
    const auto feed = [&](auto& gauge, const juce::String& code) {
        if (gauge.getCode() == code && gauge.entryCount() == klines->getBarCount(code))
            return;
        // The count waits for the cache's lock but getBars does not, so the copy can be empty
        // although bars were counted. Comparing before and after keeps a gauge that was empty and
        // stays empty from causing a repaint.
        const auto before = std::make_pair(gauge.getCode(), gauge.entryCount());
        gauge.setData(code, klines->getBars(code));
        changed = changed || std::make_pair(gauge.getCode(), gauge.entryCount()) != before;
    };
    feed(klineView, securityCode);
    feed(barometer, indexCode);
    feed(strength, indexCode);
    feed(dashboard, securityCode);
    feed(position, indexCode);
    feed(chip, securityCode);
    if (ddx != nullptr && (histogram.getCode() != securityCode ||
                           histogram.entryCount() != klines->getBarCount(securityCode))) {
        const auto records = ddx->getRecords(securityCode);
        // No samples, whether the code is unknown or the cache busy, leave the histogram as it is.
        if (!records.empty()) {
            histogram.setData(securityCode, records);
            changed = true;
        }
    }
    return changed;
}

void AlgorithmWindow::handleMessage(const juce::Message& message) {
    BaseComponent::handleMessage(message);
    // Messages of other kinds read as null and end with the base class's handling.
    if (const auto* change = model_change::read<Change>(message))
        handleChange(change->what);
}

void AlgorithmWindow::handleChange(Change what) {
    switch (what) {
        case Change::bars:
            if (takeNewData())
                repaint();
            break;
        case Change::cursorTime:
            // The time is read now and not when the change was posted, so when several changes
            // queue up the first already applies the newest time.
            for (Gauge* gauge : std::initializer_list<Gauge*>{&barometer, &strength, &histogram, &dashboard, &position,
                                                              &chip})
                gauge->setCursorTime(state->getCursorTime());
            repaint();
            break;
        case Change::visibleRange: chip.repaint(); break;
    }
}

void AlgorithmWindow::paint(juce::Graphics& g) {
    g.fillAll(juce::Colours::black);
    g.setColour(juce::Colour(0xff0000ff));
    for (const auto& frame : frames)
        g.drawRect(frame, 1);
}

void AlgorithmWindow::resized() {
    // Four columns, two rows: the K-line view over the first two cells of the top row.
    const int columnWidth = getWidth() / 4, rowHeight = getHeight() / 2;
    // In a window of 1280 x 720 a cell is 320 x 360, and i = 6 gives column 2, row 1, at (640,
    // 360). Pixels left over by the divisions stay black at the right and bottom edges.
    for (int i = 0; i < 8; ++i)
        frames[i] = {(i % 4) * columnWidth, (i / 4) * rowHeight, columnWidth, rowHeight};
    // Children paint over their parent, so each gauge is set in by one pixel to leave the blue
    // frame visible. The K-line view gets (1, 1, 638, 358) from two cells of 320 x 360.
    const auto inside = [](juce::Rectangle<int> r) { return r.reduced(1); };
    klineView.setBounds(inside(frames[0].getUnion(frames[1])));
    barometer.setBounds(inside(frames[2]));
    strength.setBounds(inside(frames[3]));
    histogram.setBounds(inside(frames[4]));
    dashboard.setBounds(inside(frames[5]));
    position.setBounds(inside(frames[6]));
    chip.setBounds(inside(frames[7]));
}

}  // namespace Algorithm
