// Keyboard search latency over the gateway stand-in's full code table, with the program's function
// keys and formulas registered as at start-up: every keystroke of a few texts typed into the
// status bar's code box, from its key handler and its text listener (as JUCE delivers it after the
// change) until the popup with its hit list is painted. Beside it, the reference: the data
// module's search (Qvdata_SpiritChange) of the same texts, prefix by prefix, with the same limit
// and categories, into a receiver that keeps the records.
//
// Runs in a run folder against a gateway, under an X server:
//     bash tests/quotes_screenshots/run_with_gateway.sh build build/bench/quotes_search_bench
#include <benchmark/benchmark.h>

#include <chrono>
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

// The status bar at the bottom of a window on the desktop, as the main window holds it.
struct Session {
    Session() {
        holder.setSize(1600, 200);
        holder.addToDesktop(0);
        holder.setVisible(true);
        status = std::make_unique<StatusComponent>();
        holder.addAndMakeVisible(*status);
        status->setBounds(0, 200 - StatusBar::preferredHeight, 1600, StatusBar::preferredHeight);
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
    // The first keystroke of each text also shows the popup window (maps and raises it, a round
    // trip to the window system) and moves the focus into the code box.
    std::chrono::duration<double> showing{};
    for (auto _ : state) {
        std::chrono::duration<double> elapsed{};
        for (const char* text : typedTexts) {
            for (const char* c = text; *c != 0; ++c) {
                const auto start = std::chrono::steady_clock::now();
                box.keyPressed(keyOf(*c));
                box.textEditorTextChanged(box);
                {
                    juce::Graphics g(image);
                    popup.paintEntireComponent(g, false);
                }
                const auto spent = std::chrono::steady_clock::now() - start;
                elapsed += spent;
                if (c == text)
                    showing += spent;
                hits += popup.getResults().getNumRows();
                settle();
            }
            box.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
            settle();
        }
        state.SetIterationTime(elapsed.count());
    }
    if (hits == 0)
        state.SkipWithError("the popup listed nothing");
    state.counters["first_keys_ms"] = benchmark::Counter(showing.count() * 1000.0 / static_cast<double>(state.iterations()));
    benchmark::DoNotOptimize(image.getPixelAt(10, 40));
}
BENCHMARK(BM_KeystrokeToPaintedHits)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ReferenceSpiritChange(benchmark::State& state) {
    auto receiver = std::make_shared<KeepHits>();
    size_t hits = 0;
    for (auto _ : state) {
        std::chrono::duration<double> elapsed{};
        for (const char* text : typedTexts) {
            std::string typed;
            for (const char* c = text; *c != 0; ++c) {
                typed += *c;
                const auto start = std::chrono::steady_clock::now();
                Qvdata_SpiritChange(typed, spirit_search::hitLimit, receiver, spirit_search::allCategories);
                elapsed += std::chrono::steady_clock::now() - start;
                hits += receiver->hits.size();
                settle();
            }
        }
        state.SetIterationTime(elapsed.count());
    }
    if (hits == 0)
        state.SkipWithError("the search found nothing");
}
BENCHMARK(BM_ReferenceSpiritChange)->Unit(benchmark::kMillisecond)->UseManualTime();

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
