// Keyboard search latency over the gateway stand-in's full code table, with the program's function
// keys and formulas registered as at start-up: every keystroke of a few texts typed into the
// status bar's code box, from its key handler and its text listener (as JUCE delivers it after the
// change) until the popup with its hit list is painted. Beside it, the reference for the same
// job: the data module's search (Qvdata_SpiritChange) of the same texts, prefix by prefix, with
// the same limit and categories, into a receiver that keeps the records, then bare JUCE drawing of
// what the popup shows (its title, the visible rows' fills and texts, or the miss line) in a bare
// component of the popup's size. Each is timed as wall time per keystroke and as the processor
// time of the whole process (work handed to other threads counts); the search alone is reported
// too.
//
// Runs in a run folder against a gateway, under an X server:
//     bash tests/quotes_screenshots/run_with_gateway.sh build build/bench/quotes_search_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "QvData2/Qvdata.h"
#include "look/desktop/plain_program.h"
#include "shell/main/search_registration.h"
#include "look/skin/look_and_feel_mgr.h"
#include "formula/formula_store.h"
#include "quotes/search/spirit_search.h"
#include "quotes/status/status_component.h"

namespace {

// A code, pinyin initials of an index and of a name, a code of the other market, a formula and a
// function key, as traders type them.
const char* const typedTexts[] = {"600000", "szzs", "zgpa", "000001", "macd", "60"};

class NoReply : public Quote_recv_callback {
public:
    void recv(int, unsigned short, int, const char*, int) override {}
};

// What a bare caller of the search keeps: the records of the reply.
class KeepHits : public Quote_recv_callback {
public:
    void recv(int, unsigned short kind, int, const char* data, int bytes) override {
        hits.clear();
        if (kind == 4 && data != nullptr && bytes >= static_cast<int>(sizeof(ObjInfo))) {
            hits.resize(static_cast<size_t>(bytes) / sizeof(ObjInfo));
            std::memcpy(hits.data(), data, hits.size() * sizeof(ObjInfo));
        }
    }
    std::vector<ObjInfo> hits;
};

// Wall time and the whole process's processor time of the keystrokes measured, and of those
// that begin a text apart.
class KeystrokeClock {
public:
    void start() {
        wallStart = std::chrono::steady_clock::now();
        cpuStart = processSeconds();
    }
    void stop(bool firstOfText) {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        const double cpu = processSeconds() - cpuStart;
        wallSeconds += wall;
        cpuSeconds += cpu;
        if (firstOfText) {
            firstWallSeconds += wall;
            firstCpuSeconds += cpu;
        }
    }
    // Milliseconds per iteration: all keystrokes' processor time, the first keystrokes' wall and
    // processor time.
    void report(benchmark::State& state) const {
        const double perIteration = 1000.0 / static_cast<double>(state.iterations());
        state.counters["cpu_ms"] = benchmark::Counter(cpuSeconds * perIteration);
        state.counters["first_keys_ms"] = benchmark::Counter(firstWallSeconds * perIteration);
        state.counters["first_keys_cpu_ms"] = benchmark::Counter(firstCpuSeconds * perIteration);
    }
    double wallSeconds = 0;

private:
    static double processSeconds() {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }
    std::chrono::steady_clock::time_point wallStart;
    double cpuStart = 0, cpuSeconds = 0, firstWallSeconds = 0, firstCpuSeconds = 0;
};

// What the popup shows, drawn bare: the title, then the hits' rows that fit under it (code, name
// and category in a 16-point font made once, the first row selected), or the line saying that
// nothing matched; the outline.
class BarePopup : public juce::Component {
public:
    static constexpr int titleHeight = 30, rowHeight = 24, scrollBarWidth = 8;

    BarePopup() { setSize(StatusComponent::popupWidth, StatusComponent::popupHeight); }

    void show(const std::vector<ObjInfo>& newHits, const std::string& newTyped) {
        hits = &newHits;
        typed = juce::String::fromUTF8(newTyped.c_str());
    }

    void paint(juce::Graphics& g) override {
        g.fillAll(juce::Colours::white);
        g.setFont(font);
        g.setColour(titleFill);
        g.fillRect(0, 0, getWidth(), titleHeight);
        g.setColour(juce::Colours::white);
        g.drawText(title, 10, 0, getWidth() - 10, titleHeight, juce::Justification::centredLeft, false);
        if (hits->empty()) {
            g.setColour(juce::Colours::black);
            g.drawText(missBefore + typed + missAfter, 10, titleHeight, getWidth() - 10, titleHeight,
                       juce::Justification::centredLeft, true);
            g.setColour(missLine);
            g.fillRect(0, 2 * titleHeight, getWidth(), 1);
        } else {
            const int width = getWidth() - 2 - scrollBarWidth;
            const int bottom = getHeight() - 1;
            int y = titleHeight + 1;
            for (size_t i = 0; i < hits->size() && y < bottom; ++i, y += rowHeight) {
                const auto& hit = (*hits)[i];
                g.setColour(i == 0 ? selectedFill : juce::Colours::white);
                g.fillRect(1, y, width, rowHeight);
                g.setColour(nameInk);
                g.drawText(juce::String::fromUTF8(hit.ShowCode, static_cast<int>(strnlen(hit.ShowCode, sizeof(hit.ShowCode)))),
                           11, y, width / 4, rowHeight, juce::Justification::centredLeft, true);
                g.drawText(juce::String::fromUTF8(hit.CNName, static_cast<int>(strnlen(hit.CNName, sizeof(hit.CNName)))),
                           1 + width / 4 + 10, y, width - width / 4 - 60, rowHeight, juce::Justification::centredLeft,
                           true);
                g.setColour(categoryInk);
                g.drawText(categoryOf(hit.Type), 1 + width - 50, y, 40, rowHeight, juce::Justification::centredRight,
                           false);
            }
        }
        g.setColour(titleFill);
        g.drawRect(getLocalBounds(), 1);
    }

private:
    const juce::String& categoryOf(int type) const {
        switch (type) {
            case 0: return categories[0];
            case 1: return categories[1];
            case 9900: return categories[2];
            case 9001: return categories[3];
            case 9002: return categories[4];
            default: return categories[5];
        }
    }

    const juce::Font font{16.0f};
    const juce::String title = juce::String::fromUTF8("键盘精灵");
    const juce::String missBefore = juce::String::fromUTF8("“"), missAfter = juce::String::fromUTF8("”未找到匹配项");
    const juce::String categories[6] = {juce::String::fromUTF8("指数"), juce::String::fromUTF8("股票"),
                                        juce::String::fromUTF8("板块"), juce::String::fromUTF8("功能"),
                                        juce::String::fromUTF8("指标"), {}};
    const juce::Colour titleFill{0xFF3A486Du}, selectedFill{0xFFE6E6E6u}, nameInk{0xFF333333u},
        categoryInk{0xFF666666u}, missLine{0xFF999999u};
    const std::vector<ObjInfo>* hits = nullptr;
    juce::String typed;
};

// The status bar at the bottom of a window of the main window's usual size on the desktop, as the
// main window holds it.
struct Session {
    static constexpr int width = 1600, height = 900;

    Session() {
        holder.setSize(width, height);
        holder.addToDesktop(0);
        holder.setVisible(true);
        status = std::make_unique<StatusComponent>();
        holder.addAndMakeVisible(*status);
        status->setBounds(0, height - StatusBar::preferredHeight, width, StatusBar::preferredHeight);
        runMessagesUntil([] { return false; }, 200);
    }
    ~Session() {
        status.reset();
        holder.removeFromDesktop();
    }
    juce::Component holder;
    std::unique_ptr<StatusComponent> status;
};

Session* session = nullptr;

juce::KeyPress keyOf(char c) { return juce::KeyPress(c, 0, static_cast<juce::juce_wchar>(c)); }

// Lets the messages the keys left behind (the text listener's deliveries, repaints) run outside
// the measured time.
void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil(2); }

void BM_KeystrokeToPaintedHits(benchmark::State& state) {
    auto& box = session->status->getCodeInputBox();
    auto& popup = session->status->getSearchPopup();
    juce::Image image(juce::Image::ARGB, StatusComponent::popupWidth, StatusComponent::popupHeight, true);
    int hits = 0;
    // The first keystroke of each text also shows the popup over the window and moves the focus
    // into the code box.
    KeystrokeClock clock;
    for (auto _ : state) {
        const double before = clock.wallSeconds;
        for (const char* text : typedTexts) {
            for (const char* c = text; *c != 0; ++c) {
                clock.start();
                box.keyPressed(keyOf(*c));
                box.textEditorTextChanged(*box.getEditor());
                {
                    juce::Graphics g(image);
                    popup.paintEntireComponent(g, false);
                }
                clock.stop(c == text);
                hits += popup.getResults().getNumRows();
                settle();
            }
            box.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
            settle();
        }
        state.SetIterationTime(clock.wallSeconds - before);
    }
    if (hits == 0)
        state.SkipWithError("the popup listed nothing");
    clock.report(state);
    benchmark::DoNotOptimize(image.getPixelAt(10, 40));
}
BENCHMARK(BM_KeystrokeToPaintedHits)->Unit(benchmark::kMillisecond)->UseManualTime();

// Every keystroke's search into a receiver that keeps the hits and, when asked, the hits drawn.
template <bool painted>
void searchEveryKeystroke(benchmark::State& state) {
    auto receiver = std::make_shared<KeepHits>();
    BarePopup bare;
    juce::Image image(juce::Image::ARGB, StatusComponent::popupWidth, StatusComponent::popupHeight, true);
    size_t hits = 0;
    KeystrokeClock clock;
    for (auto _ : state) {
        const double before = clock.wallSeconds;
        for (const char* text : typedTexts) {
            std::string typed;
            for (const char* c = text; *c != 0; ++c) {
                typed += *c;
                clock.start();
                Qvdata_SpiritChange(typed, spirit_search::hitLimit, receiver, spirit_search::allCategories);
                if constexpr (painted) {
                    bare.show(receiver->hits, typed);
                    juce::Graphics g(image);
                    bare.paintEntireComponent(g, false);
                }
                clock.stop(c == text);
                hits += receiver->hits.size();
                settle();
            }
        }
        state.SetIterationTime(clock.wallSeconds - before);
    }
    if (hits == 0)
        state.SkipWithError("the search found nothing");
    clock.report(state);
    benchmark::DoNotOptimize(image.getPixelAt(10, 40));
}

void BM_ReferenceSearchAndBarePaint(benchmark::State& state) { searchEveryKeystroke<true>(state); }
BENCHMARK(BM_ReferenceSearchAndBarePaint)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ReferenceSearchOnly(benchmark::State& state) { searchEveryKeystroke<false>(state); }
BENCHMARK(BM_ReferenceSearchOnly)->Unit(benchmark::kMillisecond)->UseManualTime();

int run(int argc, char** argv) {
    Qvdata_init(0);
    auto loader = std::make_shared<NoReply>();
    int ids[100] = {};
    Qvdata_initCommodityInfo(ids, loader);
    ObjInfo probe{};
    if (!runMessagesUntil([&] { return Qvdata_GetGoodsinfo(&probe, "SH600000", 0) == 1; }, 60000)) {
        std::cerr << "the code table did not come\n";
        return 1;
    }
    CLookAndFeelMgr::getInstance();
    search_registration::registerFunctionKeys();
    search_registration::registerFormulas(*formula::CFormulaMgr::getInstance(), true);
    {
        Session live;
        session = &live;
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            return 1;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        session = nullptr;
    }
    CLookAndFeelMgr::deleteInstance();
    Qvdata_fini();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    makeXErrorsSurvivable();
    juce::ScopedJuceInitialiser_GUI gui;
    return run(argc, argv);
}
