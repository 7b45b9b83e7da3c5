// Draws the price pane with its three axes live: starts the local gateway replaying a trading
// day, subscribes SH600000 for one and five days and SH000001 for one through the data module,
// and writes a picture of each in the black and the white skin:
//
//     qv_minute_screenshots GATEWAY_PROGRAM SETTINGS_FILE OUTPUT_FOLDER
//
// Works in a scratch folder of its own (the data module's cache and logs go there). Fails when
// the gateway does not start, the code table or the minutes do not come, or a picture shows no
// price line, no scale or a line outside its pane. Runs without a display: the panes are painted
// into images.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

#include <juce_gui_basics/juce_gui_basics.h>

#include "minute/axes/x_coordinate.h"
#include "minute/data/local_time.h"
#include "minute/data/min_data.h"
#include "minute/pane/main_block.h"

#include "app/skin/colour_ids.h"
#include "../../app/test_support/default_skin.h"

#include "QvData2/Qvdata.h"

namespace {

constexpr int replayDate = 20240520;
constexpr int codeTableRequests = 5;
constexpr int width = 1000;
constexpr int paneHeight = 450;
constexpr int axisHeight = 30;

using Clock = std::chrono::steady_clock;

bool fail(const std::string& what) {
    std::cerr << what << "\n";
    return false;
}

// Runs the message loop until the condition holds or the time is up.
template <class Condition>
bool waitFor(Condition condition, std::chrono::seconds timeout) {
    const auto end = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() > end) return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }
    return true;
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
    const bool loaded = waitFor([&] { return receiver->replies >= codeTableRequests; }, std::chrono::seconds(60));
    Qvdata_freeInitRequest(receiver);
    return loaded || fail("the code table did not come");
}

// The line lies inside the pane, the previous close on its middle row, and the axes have ticks.
bool checkChart(PricePaneChart& chart, const juce::String& name) {
    auto& pane = chart.getPane();
    const auto& points = pane.getMainView().getPoints();
    if (points.empty()) return fail(name.toStdString() + ": no price line");
    const double height = pane.getMainView().getHeight();
    for (const auto& point : points)
        if (point.y < 0 || point.y > height || point.x < 0) return fail(name.toStdString() + ": a minute outside the pane");
    const auto& ticks = pane.getPercentAxis().getTicks();
    if (ticks.empty() || ticks[0].text != "0.00%" || std::abs(ticks[0].pos - height / 2) > 0.5)
        return fail(name.toStdString() + ": no percent scale about the previous close");
    if (pane.getPriceAxis().getTicks().empty()) return fail(name.toStdString() + ": no price scale");
    return true;
}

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

bool shootSkin(int style, const juce::File& output) {
    const DefaultSkin skin(style);
    const auto close = minute::toEpochSeconds(replayDate, 1500);
    bool ok = true;
    for (const auto& shot : shots) {
        const juce::String name = juce::String("price_pane_") + (style == 0 ? "black_" : "white_") + shot.name;
        PricePaneChart chart;
        chart.show(shot.code, shot.days);
        // The replay runs fast: wait for the whole day, then for the last push to settle.
        const bool complete = waitFor(
            [&] {
                const auto& model = chart.getModel();
                return model.getShownDayCount() == shot.days && model.getBar(-1).ShiJian >= close;
            },
            std::chrono::seconds(60));
        if (!complete) ok = fail(name.toStdString() + ": the minutes did not come");
        waitFor([] { return false; }, std::chrono::seconds(1));
        ok = checkChart(chart, name) && ok;
        ok = writePicture(chart, output.getChildFile(name + ".png")) && ok;
    }
    return ok;
}

// The gateway on a free port, replaying the trading day fast; the port in settings.json.
class Gateway {
public:
    bool start(const juce::String& program, const juce::File& settings, const juce::File& runSettings) {
        if (!process.start(juce::StringArray{program, "--settings", settings.getFullPathName(), "--port", "0",
                                             "--replay", juce::String(replayDate), "--speed", "3600"}))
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
        ok = loadCodeTable() && shootSkin(0, output);
        ok = ok && shootSkin(1, output);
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
