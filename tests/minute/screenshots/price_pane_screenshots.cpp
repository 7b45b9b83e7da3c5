// Draws the price pane with its three axes, then the whole intraday chart, live: starts the local
// gateway replaying a trading day, subscribes SH600000 for one and five days and SH000001 for one
// through the data module, and writes a picture of each in the black and the white skin; the
// chart also over five days with two overlaid indices and the crosshair stepped by keys, and the
// past-day window's chart for a day with data and for one without; the four-chart grid, then with
// SH000001 typed into its last pane:
//
//     qv_minute_screenshots GATEWAY_PROGRAM SETTINGS_FILE OUTPUT_FOLDER
//
// Works in a scratch folder of its own (the data module's cache and logs go there). Fails when
// the gateway does not start, the code table or the minutes do not come, or a picture shows no
// price line, no scale, a line outside its pane or a range without the day's high and low. Runs
// without a display: the panes are painted into images.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

#include <juce_gui_basics/juce_gui_basics.h>

#include "qv_build_paths.h"
#include "minute/axes/x_coordinate.h"
#include "frame/components/calls_message.h"
#include "frame/components/component_messages.h"
#include "minute/chart/minute_view.h"
#include "minute/chart/past_day_dialog.h"
#include "minute/minute_content_types.h"
#include "frame/grid/multi_stock_component.h"
#include "minute/data/local_time.h"
#include "minute/data/min_data.h"
#include "minute/pane/main_block.h"

#include "look/skin/colour_ids.h"
#include "../../app/test_support/default_skin.h"

#include "QvData2/Qvdata.h"
#include "run_until.h"

namespace {

constexpr int replayDate = 20240520;
constexpr int codeTableRequests = 5;
constexpr int width = 1000;
constexpr int paneHeight = 450;
constexpr int axisHeight = 30;

bool fail(const std::string& what) {
    std::cerr << what << "\n";
    return false;
}

// The chart in miniature: the price pane above the time axis, fed by one minute model.
class PricePaneChart : public juce::Component, private Min_Data::Listener {
public:
    PricePaneChart() {
        model.setListener(this);
        addAndMakeVisible(pane);
        addAndMakeVisible(timeAxis);
        setSize(width, paneHeight + axisHeight);
    }

    void show(const juce::String& code, int days) {
        model.setDays(days);
        model.changeSecurity(code);
        pane.onSecurityChanged();
    }

    const Min_Data& getModel() const { return model; }
    MainBlock& getPane() { return pane; }

    void paint(juce::Graphics& g) override { g.fillAll(findColour(colour_ids::componentBackground)); }
    void resized() override {
        auto area = getLocalBounds();
        timeAxis.setBounds(area.removeFromBottom(axisHeight));
        pane.setBounds(area);
        pane.relayoutLines();
    }

private:
    void onDataChanged() override {
        timeAxis.loadPeriods();
        pane.onDataChanged();
        repaint();
    }

    Min_Data model;
    XCoordinate timeAxis{model};
    MainBlock pane{model, timeAxis};
};

// Counts the code-table replies.
class CodeTableReceiver : public Quote_recv_callback {
public:
    void recv(int, unsigned short kind, int, const char*, int) override {
        if (kind == RequestKind::CodeTable) ++replies;
    }
    std::atomic<int> replies{0};
};

bool loadCodeTable() {
    auto receiver = std::make_shared<CodeTableReceiver>();
    int ids[100] = {};
    Qvdata_initCommodityInfo(ids, receiver);
    const bool loaded = run_until::runUntil([&] { return receiver->replies >= codeTableRequests; }, 60000);
    Qvdata_freeInitRequest(receiver);
    return loaded || fail("the code table did not come");
}

// What the pane draws outside itself now (a minute of the price line, a point of a price-pane
// formula's line or of an overlay); empty when every line lies inside.
std::string drawnOutside(MainBlock& pane) {
    const double height = pane.getMainView().getHeight();
    const auto outside = [height](double y) { return y != minute::kMissing && (y < 0 || y > height); };
    for (const auto& point : pane.getMainView().getPoints())
        if (outside(point.y)) return "the minute at " + std::to_string(point.price) + " outside the pane";
    for (int b = 0; b < pane.getFormulaBlockCount(); ++b) {
        for (const auto& [date, result] : pane.getFormulaBlock(b).getFormulaData().getResults())
            for (const auto& line : result.lines)
                if (line != nullptr)
                    for (std::size_t i = 0; i < line->points.size() && i < line->values.size(); ++i)
                        if (outside(line->points[i].y))
                            return line->name + " at " + std::to_string(line->values[i]) + " outside the range " +
                                   std::to_string(pane.getPercentAxis().getRange().getMin()) + " to " +
                                   std::to_string(pane.getPercentAxis().getRange().getMax());
    }
    for (int i = 0; i < pane.getOverlayCount(); ++i)
        for (const auto& point : pane.getOverlay(i).getPoints())
            if (outside(point.y)) return "an overlay outside the pane";
    return {};
}

// Watches the pane through every push until the condition holds: the first line found outside
// the pane, in `outside`.
template <class Condition>
bool waitWatching(MainBlock& pane, std::string& outside, Condition condition) {
    return run_until::runUntil(
        [&] {
            if (outside.empty()) outside = drawnOutside(pane);
            return condition();
        },
        60000);
}

// What the chart lacks now of a line inside the pane, the previous close on its middle row and
// axes with ticks; empty when nothing.
std::string chartFault(MainBlock& pane) {
    const auto& points = pane.getMainView().getPoints();
    if (points.empty()) return "no price line";
    const double height = pane.getMainView().getHeight();
    for (const auto& point : points)
        if (point.y < 0 || point.y > height || point.x < 0) return "a minute outside the pane";
    const auto& ticks = pane.getPercentAxis().getTicks();
    if (ticks.empty() || ticks[0].text != "0.00%" || std::abs(ticks[0].pos - height / 2) > 0.5)
        return "no percent scale about the previous close";
    if (pane.getPriceAxis().getTicks().empty()) return "no price scale";
    return {};
}

// Waits until the chart has no fault (fault(), empty when none), or says the last one it had.
template <class Fault>
bool drawnWithout(const juce::String& name, Fault fault) {
    std::string last;
    run_until::runUntil(
        [&] {
            last = fault();
            return last.empty();
        },
        60000);
    return last.empty() || fail(name.toStdString() + ": " + last);
}

bool checkChart(MainBlock& pane, const juce::String& name) {
    return drawnWithout(name, [&] { return chartFault(pane); });
}

// Lets the loop handle what was posted before (the last replies' changes, the panes' layout), so
// that a picture shows all of it.
bool caughtUp() { return run_until::deliverPosted(10000) || fail("the message queue did not come round"); }

bool writePicture(juce::Component& component, const juce::File& file) {
    const auto image = component.createComponentSnapshot(component.getLocalBounds());
    file.deleteFile();
    juce::FileOutputStream out(file);
    if (!out.openedOk() || !juce::PNGImageFormat().writeImageToStream(image, out))
        return fail("cannot write " + file.getFullPathName().toStdString());
    std::cout << file.getFullPathName() << "\n";
    return true;
}

struct Shot {
    const char* code;
    int days;
    const char* name;
};

const Shot shots[] = {{"SH600000", 1, "SH600000_1d"}, {"SH600000", 5, "SH600000_5d"}, {"SH000001", 1, "SH000001"}};

// The chart as a page shows it, fed by the data module.
struct ChartShot {
    const char* code;
    int days;
    const char* name;
    int overlays;
    int crosshairSteps;
};

const ChartShot chartShots[] = {
    {"SH600000", 1, "min_SH600000", 0, 0},
    {"SH600000", 5, "min_SH600000_5d", 2, 40},
    {"SH000001", 1, "min_SH000001", 0, 0},
};

// The newest day's high and low of one security, from its own quote subscription.
class DayExtremes : public Quote_recv_callback {
public:
    void recv(int, unsigned short kind, int, const char* data, int bytes) override {
        if (kind != RequestKind::DynaQuote || data == nullptr || bytes < static_cast<int>(sizeof(Dyna))) return;
        Dyna quote;
        std::memcpy(&quote, data, sizeof(quote));
        const std::lock_guard<std::mutex> guard(lock);
        high = quote.ZuiGaoJia;
        low = quote.ZuiDiJia;
    }
    std::pair<double, double> get() {
        const std::lock_guard<std::mutex> guard(lock);
        return {high, low};
    }

private:
    std::mutex lock;
    double high = 0;
    double low = 0;
};

// The price pane's range holds the day's high and low of the quote, which the minute closes may
// not reach.
bool checkDayExtremes(MainBlock& pane, const char* code, const juce::String& name) {
    auto extremes = std::make_shared<DayExtremes>();
    const int id = Qvdata_subscribeDynaWithOrder(code, "", false, extremes);
    const auto& range = pane.getPercentAxis().getRange();
    const auto holds = [&] {
        const auto [high, low] = extremes->get();
        return high > 0 && range.getMax() >= high - 1e-9 && range.getMin() <= low + 1e-9;
    };
    const bool held = run_until::runUntil(holds, 30000);
    Qvdata_unsubscribe(id, extremes);
    if (held) return true;
    const auto [high, low] = extremes->get();
    return fail(name.toStdString() + ": the range " + std::to_string(range.getMin()) + " to " +
                std::to_string(range.getMax()) + " misses the day's high " + std::to_string(high) + " or low " +
                std::to_string(low) + " (or no quote came)");
}

bool checkView(MinuteView& view, const juce::String& name, int overlays) {
    return drawnWithout(name, [&]() -> std::string {
        if (auto fault = chartFault(view.getMainBlock()); !fault.empty()) return fault;
        if (view.getMainBlock().getOverlayCount() != overlays) return "overlays missing";
        for (int i = 0; i < overlays; ++i)
            if (view.getMainBlock().getOverlay(i).getPoints().empty()) return "an overlay without minutes";
        return {};
    });
}

bool shootCharts(int style, const juce::File& output) {
    const auto close = minute::toEpochSeconds(replayDate, 1500);
    const juce::String skinName = style == 0 ? "black_" : "white_";
    bool ok = true;
    for (const auto& shot : chartShots) {
        const juce::String name = skinName + shot.name;
        MinuteView view(component_names::minuteChart);
        juce::DynamicObject::Ptr properties = new juce::DynamicObject();
        properties->setProperty("isLite", false);
        view.applyProperties(juce::var(properties.get()));
        view.setSize(1200, 700);
        view.getData().setDays(shot.days);
        view.setCode(shot.code);
        const char* overlayCodes[] = {"SH000001", "SZ399001"};
        for (int i = 0; i < shot.overlays; ++i)
            view.getMainBlock().addOverlay(overlayCodes[i]);
        std::string outside;
        const auto overlaysDrawn = [&] {
            auto& block = view.getMainBlock();
            for (int i = 0; i < block.getOverlayCount(); ++i)
                if (block.getOverlay(i).getPoints().empty()) return false;
            return true;
        };
        const bool complete = waitWatching(view.getMainBlock(), outside, [&] {
            const auto& model = view.getData();
            return model.getShownDayCount() == shot.days && model.getBar(-1).ShiJian >= close && overlaysDrawn();
        });
        if (!complete) ok = fail(name.toStdString() + ": the minutes or the overlays' minutes did not come");
        if (!outside.empty()) ok = fail(name.toStdString() + " after a push: " + outside);
        ok = checkView(view, name, shot.overlays) && ok;
        for (int i = 0; i < shot.crosshairSteps; ++i)
            view.keyPressed(juce::KeyPress(juce::KeyPress::leftKey));
        ok = checkDayExtremes(view.getMainBlock(), shot.code, name) && ok;
        ok = caughtUp() && writePicture(view, output.getChildFile(name + ".png")) && ok;
    }
    {
        // The "min4.json" page: four lite charts in the grid, from SH600000 on.
        const juce::String name = skinName + "min4";
        MultiStockComponent grid("MultiStockChart_4", {});
        auto page = juce::JSON::parse(juce::File(QV_SOURCE_DIR "/data/Page/min4.json"));
        grid.applyProperties(page["Archive"]);
        grid.setSize(1200, 800);
        grid.distributeCode("SH600000");
        std::string outside;
        const bool filled = run_until::runUntil(
            [&] {
                bool all = grid.getComponentCount() == 4;
                for (int i = 0; i < grid.getComponentCount(); ++i) {
                    auto* cell = dynamic_cast<MinuteView*>(grid.getCell(i));
                    if (cell != nullptr && outside.empty()) outside = drawnOutside(cell->getMainBlock());
                    all = all && cell != nullptr && cell->getData().getBar(-1).ShiJian >= close;
                }
                return all;
            },
            60000);
        if (!filled) ok = fail(name.toStdString() + ": the four charts did not fill");
        if (!outside.empty()) ok = fail(name.toStdString() + " after a push: " + outside);
        for (int i = 0; filled && i < grid.getComponentCount(); ++i) {
            auto* cell = dynamic_cast<MinuteView*>(grid.getCell(i));
            const auto& info = cell->getData().getInfo();
            const std::string code(info.Code, strnlen(info.Code, sizeof(info.Code)));
            ok = checkDayExtremes(cell->getMainBlock(), code.c_str(), name + " " + code) && ok;
        }
        ok = caughtUp() && writePicture(grid, output.getChildFile(name + ".png")) && ok;

        // The last pane selected and SH000001 typed into the keyboard search: that pane shows it,
        // the others keep theirs.
        for (int i = 0; i < 3; ++i)
            grid.keyPressed(juce::KeyPress(juce::KeyPress::rightKey));
        grid.postMessage(new CallsMessage(component_messages::MessageWriter()
                                              .set("TO_COMPONENT_NAME", grid.getComponentName())
                                              .set("BY_COMPONENT_NAME", component_names::keyboardSearch)
                                              .set("FunctionNo", 200)
                                              .set("Code", "SH000001")
                                              .text()));
        const bool typed = run_until::runUntil(
            [&] {
                auto* cell = dynamic_cast<MinuteView*>(grid.getCell(3));
                return cell != nullptr && cell->getCode() == "SH000001" && cell->getData().getBar(-1).ShiJian >= close;
            },
            60000);
        if (!typed || grid.getCell(0)->getCode() != "SH600000")
            ok = fail(name.toStdString() + ": the typed code did not go to the selected pane alone");
        ok = caughtUp() && writePicture(grid, output.getChildFile(name + "_typed.png")) && ok;
    }
    for (const auto& [date, shotName] : {std::pair<int, const char*>{replayDate, "pastday"}, {19900101, "pastday_nodata"}}) {
        const juce::String name = skinName + shotName;
        FenShi content;
        content.setSecurityAndDay("SH600000", minute::toEpochSeconds(date, 1030));
        auto& view = content.getMinuteView();
        const bool noData = date != replayDate;
        const bool arrived = run_until::runUntil(
            [&] { return noData ? view.getNoDataLabel() != nullptr : view.getData().getBar(-1).ShiJian >= close; },
            60000);
        if (!arrived) ok = fail(name.toStdString() + (noData ? ": no notice" : ": the day did not come"));
        ok = caughtUp() && writePicture(content, output.getChildFile(name + ".png")) && ok;
    }
    return ok;
}

bool shootSkin(int style, const juce::File& output) {
    const DefaultSkin skin(style);
    const auto close = minute::toEpochSeconds(replayDate, 1500);
    bool ok = true;
    for (const auto& shot : shots) {
        const juce::String name = juce::String("price_pane_") + (style == 0 ? "black_" : "white_") + shot.name;
        PricePaneChart chart;
        chart.show(shot.code, shot.days);
        // The replay runs fast: wait for the whole day, then for the chart to show it.
        std::string outside;
        const bool complete = waitWatching(chart.getPane(), outside, [&] {
            const auto& model = chart.getModel();
            return model.getShownDayCount() == shot.days && model.getBar(-1).ShiJian >= close;
        });
        if (!complete) ok = fail(name.toStdString() + ": the minutes did not come");
        if (!outside.empty()) ok = fail(name.toStdString() + " after a push: " + outside);
        ok = checkChart(chart.getPane(), name) && ok;
        ok = caughtUp() && writePicture(chart, output.getChildFile(name + ".png")) && ok;
    }
    return ok;
}

// The gateway on a free port, replaying the trading day fast; the port in settings.json.
class Gateway {
public:
    bool start(const juce::String& program, const juce::File& settings, const juce::File& runSettings) {
        if (!process.start(juce::StringArray{program, "--settings", settings.getFullPathName(), "--port", "0",
                                             "--replay", juce::String(replayDate), "--speed", "3600",
                                             "--replay-hold"}))
            return fail("cannot start the gateway");
        juce::String firstLine;
        char c = 0;
        while (process.readProcessOutput(&c, 1) == 1 && c != '\n') firstLine += c;
        const int port = firstLine.fromLastOccurrenceOf(":", false, false).getIntValue();
        if (port <= 0) return fail("the gateway did not say its port: " + firstLine.toStdString());
        auto parsed = juce::JSON::parse(settings);
        if (auto* gateway = parsed["gateway"].getDynamicObject())
            gateway->setProperty("port", port);
        else
            return fail("no gateway in the settings");
        return runSettings.replaceWithText(juce::JSON::toString(parsed)) || fail("cannot write the settings");
    }
    ~Gateway() { process.kill(); }

private:
    juce::ChildProcess process;
};

bool run(const juce::String& gatewayProgram, const juce::File& settings, const juce::File& output) {
    Gateway gateway;
    if (!gateway.start(gatewayProgram, settings, juce::File::getCurrentWorkingDirectory().getChildFile("settings.json")))
        return false;
    Qvdata_init(0);
    bool ok = false;
    {
        juce::ScopedJuceInitialiser_GUI session;
        registerMinuteContentTypes();
        ok = loadCodeTable() && shootSkin(0, output);
        ok = ok && shootSkin(1, output);
        for (const int style : {0, 1}) {
            const DefaultSkin skin(style);
            ok = shootCharts(style, output) && ok;
        }
    }
    Qvdata_fini();
    return ok;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::cerr << "usage: qv_minute_screenshots GATEWAY_PROGRAM SETTINGS_FILE OUTPUT_FOLDER\n";
        return 2;
    }
    const auto here = juce::File::getCurrentWorkingDirectory();
    const juce::File gateway(here.getChildFile(argv[1]));
    const juce::File settings(here.getChildFile(argv[2]));
    const juce::File output(here.getChildFile(argv[3]));
    if (!output.createDirectory()) {
        std::cerr << "cannot create " << output.getFullPathName() << "\n";
        return 2;
    }
    std::string scratch = (std::filesystem::temp_directory_path() / "qv_minute_shots_XXXXXX").string();
    if (mkdtemp(scratch.data()) == nullptr) return 2;
    const juce::File folder(scratch);
    folder.setAsCurrentWorkingDirectory();
    const bool ok = run(gateway.getFullPathName(), settings, output);
    here.setAsCurrentWorkingDirectory();
    folder.deleteRecursively();
    return ok ? 0 : 1;
}
