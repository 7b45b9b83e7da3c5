// What the chart asks of the formula manager, the formula editor and the indicators' usage pages
// through their installed services, and what it does with the answers; the legend after the
// parameters changed and after a block it showed went.
#include <gtest/gtest.h>

#include "frame/components/calls_message.h"
#include "frame/components/formula_windows.h"
#include "frame/components/indicator_usage.h"
#include "chart/chart_fixture.h"
#include "formula/gbk_text.h"
#include "kline/dialogs/formula_set_component.h"
#include "kline/dialogs/parameter_editor.h"
#include "support/compiled_formula.h"
#include "support/fresh_comparison.h"
#include "support/modal_recorder.h"

namespace kline_test {
namespace {

// The formula windows as a test plays them: each opening is recorded, then the test's action
// answers as the window would.
struct ScriptedFormulaWindows {
    struct Manager {
        bool picker;
        bool setCommonButton;
    };
    struct Editor {
        int mode;
        int type;
        formula::FormulaPtr formula;
        juce::String groupName;
    };

    ScriptedFormulaWindows() {
        formula_windows::Windows windows;
        windows.manager = [this](FormulaManagerListener* owner, bool picker, bool setCommonButton) {
            managers.push_back({picker, setCommonButton});
            return managerAction ? managerAction(*owner) : 0;
        };
        windows.editor = [this](int mode, int type, formula::FormulaPtr formula, const juce::String& groupName,
                                FormulaEditorListener* listener) {
            editors.push_back({mode, type, formula, groupName});
            if (editorAction)
                editorAction(*listener, *formula);
        };
        formula_windows::install(std::move(windows));
    }
    ~ScriptedFormulaWindows() { formula_windows::install({}); }

    std::function<int(FormulaManagerListener&)> managerAction;
    std::function<void(FormulaEditorListener&, formula::CFormula&)> editorAction;
    std::vector<Manager> managers;
    std::vector<Editor> editors;
};

struct RecordedUsagePages {
    RecordedUsagePages() {
        indicator_usage::install([this](const juce::String& name, const juce::String& id) { pages.push_back(name + "|" + id); });
    }
    ~RecordedUsagePages() { indicator_usage::install({}); }
    std::vector<juce::String> pages;
};

// A user's formula in the store while it lives: its one output is its parameter N.
struct StoredFormula {
    StoredFormula(const char* name, std::int32_t type, bool mainChart, float n, const char* source = "A:N;")
        : gbkName(formula::utf8ToGbk(name)), formula(compiled(type, name, source, {{"N", n}})) {
        formula->setMainChart(mainChart);
        formula->setGroupName(formula::utf8ToGbk("我的指标"));
        systemStore().addFormula(formula);
    }
    ~StoredFormula() { systemStore().deleteFormula(gbkName); }
    std::string gbkName;
    formula::FormulaPtr formula;
};

// The item of that text in the menu or one of its submenus; 0 when there is none.
int itemIdOf(const juce::PopupMenu& menu, const juce::String& text) {
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().text == text && it.getItem().subMenu == nullptr)
            return it.getItem().itemID;
    return 0;
}

double lastValue(const CFormulaBlock& block) {
    const auto* data = block.getData();
    return data->getOutputValue(0, data->getEndIndex(), "FormulaData");
}

// "修改指标公式" opens the editor in modify mode on the pane's stored formula; a save re-runs
// that pane with the saved formula, and the price pane's legend shows the new parameters.
TEST_F(ChartTest, ModifyingAnIndicatorsFormulaOpensTheEditorAndASaveRunsItAgain) {
    StoredFormula sub("JOINSUB", 0, false, 5);
    StoredFormula main("JOINMAIN", 0, true, 5);
    auto chart = makeChart(layout(R"({"ArchiveName": "join_edit", "mainModule": true,
                                     "MainChart": ["JOINMAIN"], "SubChart": ["VOL", "JOINSUB"]})"));
    showBars(*chart, "SH600000");
    ScriptedFormulaWindows windows;
    windows.editorAction = [](FormulaEditorListener& listener, formula::CFormula& stored) {
        EXPECT_FALSE(listener.nameExists("MACD")) << "the chart knows no other names";
        EXPECT_EQ(listener.currentName(), formula::gbkToUtf8(stored.getName()).c_str());
        stored.params()[0].defaultValue = 8;
        listener.formulaModified(juce::String::fromUTF8(formula::gbkToUtf8(stored.getName()).c_str()));
        listener.refresh();
    };

    struct Case {
        const char* title;
        juce::Point<int> at;
        CFormulaBlock* block;
        StoredFormula* stored;
    };
    ASSERT_FALSE(chart->getPricePane().getFormulaBlocks().empty());
    auto& priceBlock = *chart->getPricePane().getFormulaBlocks().front();
    const Case cases[] = {
        {"当前副图指标", chart->getSubPane(1)->getBounds().getCentre(), chart->getSubPane(1), &sub},
        {"当前主图指标", chart->getPricePane().getBounds().getCentre(), &priceBlock, &main},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        chart->getPricePane().setSelected(c.block == &priceBlock);
        for (int i = 0; i < chart->getSubPaneCount(); ++i)
            chart->getSubPane(i)->setSelected(chart->getSubPane(i) == c.block);
        EXPECT_EQ(lastValue(*c.block), 5.0);
        int pane = 0;
        const auto menu = chart->buildContextMenu(c.at, pane);
        const int id = itemIdOf(menu, utf8("修改指标公式"));
        ASSERT_NE(id, 0);
        chart->getMenus().menuCallback(id, pane);

        ASSERT_FALSE(windows.editors.empty());
        const auto& opened = windows.editors.back();
        EXPECT_EQ(opened.mode, formula_windows::modifyFormula);
        EXPECT_EQ(opened.type, 0);
        EXPECT_EQ(opened.formula, c.stored->formula) << "the stored formula, not a copy";
        EXPECT_EQ(opened.groupName, utf8("我的指标"));
        EXPECT_EQ(lastValue(*c.block), 8.0) << "run again with the saved parameter";
    }
    EXPECT_EQ(chart->getLegend().getIndicatorLabel()->getText(), "JOINMAIN(8)");
}

// The editor's test shows the compiled copy in the selected pane; closing it without a save
// puts the stored formula back.
TEST_F(ChartTest, TheEditorsTestShowsTheCopyUntilTheEditorIsCancelled) {
    StoredFormula sub("JOINSUB", 0, false, 5);
    auto chart = makeChart(layout(R"({"ArchiveName": "join_test", "SubChart": ["JOINSUB"]})"));
    showBars(*chart, "SH600000");
    chart->getSubPane(0)->setSelected(true);
    ScriptedFormulaWindows windows;
    windows.editorAction = [&](FormulaEditorListener& listener, formula::CFormula& stored) {
        auto copy = stored.clone();
        copy->params()[0].defaultValue = 13;
        listener.previewFormula(copy.get());
        copy.reset();
        EXPECT_EQ(lastValue(*chart->getSubPane(0)), 13.0) << "the copy, kept after the editor's went";
        listener.editCancelled();
    };
    chart->getMenus().menuCallback(ChartMenus::indicatorCommandBase + ChartMenus::editSource, 0);
    ASSERT_EQ(windows.editors.size(), 1u);
    EXPECT_EQ(lastValue(*chart->getSubPane(0)), 5.0);
    EXPECT_EQ(chart->getSubPane(0)->getFormulaName(), sub.gbkName);
}

// A preview from the main window's formula manager, or an editor it opened, shows in a pane;
// once the manager or the editor closes without a save, each pane takes back the indicator it
// showed before, and a pane that the preview alone made goes.
TEST_F(ChartTest, AClosedPreviewGivesEachPaneBackTheIndicatorItShowed) {
    StoredFormula sub("JOINSUB", 0, false, 5);
    StoredFormula main("JOINMAIN", 0, true, 5);
    const auto copyOf = [](const StoredFormula& stored, float n) {
        formula::FormulaPtr copy(stored.formula->clone());
        copy->params()[0].defaultValue = n;
        return copy;
    };
    struct Case {
        const char* what;
        const char* layout;
        std::function<formula::FormulaPtr()> preview;
        int subPanesAfter;
    };
    const Case cases[] = {
        {"a changed copy of the sub-pane's own formula", R"("SubChart": ["JOINSUB"])", [&] { return copyOf(sub, 13); }, 1},
        {"a new formula in the sub-pane", R"("SubChart": ["JOINSUB"])",
         [] { return compiled(0, "JOINNEW", "A:N;", {{"N", 21}}); }, 1},
        {"a chart without sub-panes", R"("SubChart": [])", [] { return compiled(0, "JOINNEW", "A:N;", {{"N", 21}}); }, 0},
        {"a changed copy of the price pane's formula", R"("SubChart": ["JOINSUB"], "MainChart": ["JOINMAIN"])",
         [&] { return copyOf(main, 13); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto archive = juce::String("join_preview_") + juce::String(static_cast<int>(&c - cases));
        auto chart = makeChart(
            juce::JSON::parse(R"({"mainModule": true, "ArchiveName": ")" + archive + R"(", )" + c.layout + "}"));
        showBars(*chart, "SH600000");
        const auto preview = c.preview();
        const bool onPricePane = preview->isMainChart();
        chart->getPricePane().setSelected(onPricePane);
        if (chart->getSubPaneCount() > 0)
            chart->getSubPane(0)->setSelected(!onPricePane);
        chart->previewFormula(preview);
        auto* shown = chart->findSelectedBlock();
        ASSERT_NE(shown, nullptr);
        EXPECT_NE(lastValue(*shown), 5.0) << "the preview is shown";

        chart->handleMessage(CallsMessage(component_messages::formulaEventText(FunctionNo::formulaManagerClosed)));
        ASSERT_EQ(chart->getSubPaneCount(), c.subPanesAfter);
        if (c.subPanesAfter > 0) {
            EXPECT_EQ(chart->getSubPane(0)->getFormulaName(), sub.gbkName);
            EXPECT_EQ(lastValue(*chart->getSubPane(0)), 5.0);
        }
        if (onPricePane) {
            const auto& blocks = chart->getPricePane().getFormulaBlocks();
            ASSERT_EQ(blocks.size(), 1u);
            EXPECT_EQ(blocks.front()->getFormulaName(), main.gbkName);
            EXPECT_EQ(lastValue(*blocks.front()), 5.0);
        }
    }
}

// The editor opened on a pane and cancelled without a preview leaves the pane as it is, its
// formula not run again (a long one held the cancel for a whole run).
TEST_F(ChartTest, AnEditorCancelledWithoutAPreviewRunsNothing) {
    StoredFormula sub("JOINSUB", 0, false, 5);
    auto chart = makeChart(layout(R"({"ArchiveName": "join_cancel", "SubChart": ["JOINSUB"]})"));
    showBars(*chart, "SH600000");
    auto& pane = *chart->getSubPane(0);
    pane.setSelected(true);
    ScriptedFormulaWindows windows;
    windows.editorAction = [](FormulaEditorListener& listener, formula::CFormula&) { listener.editCancelled(); };
    const auto runs = pane.getData()->getRunNumber();
    chart->getMenus().menuCallback(ChartMenus::indicatorCommandBase + ChartMenus::editSource, 0);
    ASSERT_EQ(windows.editors.size(), 1u);
    EXPECT_EQ(pane.getData()->getRunNumber(), runs);
    EXPECT_EQ(lastValue(pane), 5.0);
}

// A preview runs its formula once, and its cancel shows the pane as it was before without running
// the stored formula again: it put the formula in place and ran it whole over the same bars (a
// second or more for a long formula, tens on a loaded machine). A new price or bar that came
// during the preview is taken in by one run. On each road (the editor opened on the pane, the
// main window's manager on a sub-pane and on the price pane), the pane after the cancel shows the
// lines and the picture of the same chart never previewed that took the same bars.
TEST_F(ChartTest, APreviewRunsOnceAndItsCancelShowsThePaneAsItWasWithoutARun) {
    StoredFormula sub("JOINSUB", 0, false, 5, "A:MA(C,N);");
    StoredFormula main("JOINMAIN", 0, true, 5, "A:MA(C,N);");
    const auto copyOf = [](const StoredFormula& stored) {
        formula::FormulaPtr copy(stored.formula->clone());
        copy->params()[0].defaultValue = 13;
        return copy;
    };
    const auto runsOf = [](const CFormulaBlock& block) { return block.getData()->getRunNumber(); };
    struct Runs {
        std::uint64_t preview = 0;
        std::uint64_t cancel = 0;
    };
    // What comes while the preview shows (a push, or none).
    using DuringPreview = std::function<void(CFormulaBlock&)>;
    // The manager previews a changed copy of the stored formula, then closes without a save.
    const auto mainWindowRoad = [&](const StoredFormula& stored) {
        return [&, copy = copyOf(stored)](Qv_KChart& chart, CFormulaBlock& pane, const DuringPreview& during) {
            Runs runs;
            const auto before = runsOf(pane);
            chart.previewFormula(copy);
            runs.preview = runsOf(pane) - before;
            during(pane);
            const auto cancelFrom = runsOf(pane);
            chart.handleMessage(CallsMessage(component_messages::formulaEventText(FunctionNo::formulaManagerClosed)));
            runs.cancel = runsOf(pane) - cancelFrom;
            return runs;
        };
    };
    struct Road {
        const char* name;
        bool onPricePane;
        std::function<Runs(Qv_KChart&, CFormulaBlock&, const DuringPreview&)> previewAndCancel;
    };
    const Road roads[] = {
        {"the editor opened on the pane", false,
         [&](Qv_KChart& chart, CFormulaBlock& pane, const DuringPreview& during) {
             Runs runs;
             ScriptedFormulaWindows windows;
             windows.editorAction = [&](FormulaEditorListener& listener, formula::CFormula& stored) {
                 auto copy = stored.clone();
                 copy->params()[0].defaultValue = 13;
                 const auto before = runsOf(pane);
                 listener.previewFormula(copy.get());
                 runs.preview = runsOf(pane) - before;
                 during(pane);
                 const auto cancelFrom = runsOf(pane);
                 listener.editCancelled();
                 runs.cancel = runsOf(pane) - cancelFrom;
             };
             chart.getMenus().menuCallback(ChartMenus::indicatorCommandBase + ChartMenus::editSource, 0);
             return runs;
         }},
        {"the main window, a sub-pane", false, mainWindowRoad(sub)},
        {"the main window, the price pane", true, mainWindowRoad(main)},
    };
    // The bars a push brings after the newest one, none for a preview without pushes.
    struct Push {
        const char* name;
        std::function<BarRun(const _KLINEDATA& newest)> bars;
    };
    const Push pushes[] = {
        {"no push", nullptr},
        {"a new price for the newest bar",
         [](_KLINEDATA bar) {
             bar.ShouPanJia += 3;
             bar.ZuiGaoJia = std::max(bar.ZuiGaoJia, bar.ShouPanJia);
             return BarRun{bar};
         }},
        {"a new bar",
         [](_KLINEDATA bar) {
             bar.ShiJian += 86400;
             bar.ShouPanJia += 2;
             bar.ZuiGaoJia = std::max(bar.ZuiGaoJia, bar.ShouPanJia);
             return BarRun{bar};
         }},
    };
    int archives = 0;
    for (const auto& road : roads) {
        for (const auto& push : pushes) {
            SCOPED_TRACE(std::string(road.name) + ", " + push.name);
            const auto open = [&](const juce::String& name) {
                const auto archive = juce::String("join_runs_") + juce::String(archives++);
                auto chart = makeChart(juce::JSON::parse(R"({"mainModule": true, "ArchiveName": ")" + archive +
                                                         R"(", "SubChart": ["JOINSUB"], "MainChart": ["JOINMAIN"]})"),
                                       name);
                showBars(*chart, "SH600000");
                chart->getPricePane().setSelected(road.onPricePane);
                chart->getSubPane(0)->setSelected(!road.onPricePane);
                return chart;
            };
            const auto paneOf = [&](Qv_KChart& chart) -> CFormulaBlock& {
                return road.onPricePane ? *chart.getPricePane().getFormulaBlocks().front() : *chart.getSubPane(0);
            };
            const auto pushTo = [&](Qv_KChart& chart) {
                if (!push.bars)
                    return;
                service->answer(chart.getData().getSubscriptionId(), push.bars(chart.getData().getBars().back()),
                                chart.getPeriodIndex());
                deliverPostedMessages();
            };
            auto plain = open("KChart_plain");
            pushTo(*plain);
            auto chart = open("KChart");
            auto& pane = paneOf(*chart);
            const auto shownBefore = lineValues(*pane.getData());
            const Runs runs = road.previewAndCancel(*chart, pane, [&](CFormulaBlock& previewing) {
                EXPECT_NE(lineValues(*previewing.getData()), shownBefore) << "the preview shows its own lines";
                if (const auto* legend = previewing.getLegend()) {
                    EXPECT_EQ(legend->getIndicatorLabel().getText(), "JOINSUB(13)") << "the preview's parameter named";
                }
                pushTo(*chart);
            });
            deliverPostedMessages();  // the price pane's notice of its range
            EXPECT_EQ(runs.preview, 1u);
            EXPECT_EQ(runs.cancel, push.bars ? 1u : 0u);
            EXPECT_TRUE(pane.showsStoredFormula());
            EXPECT_EQ(lineValues(*pane.getData()), lineValues(*paneOf(*plain).getData()));
            if (!push.bars) {
                EXPECT_EQ(lineValues(*pane.getData()), shownBefore);
            }
            const auto at = firstDifference(chart->createComponentSnapshot(chart->getLocalBounds(), false),
                                            plain->createComponentSnapshot(plain->getLocalBounds(), false));
            EXPECT_EQ(at, juce::Point<int>(-1, -1)) << "pixel " << at.toString();
        }
    }
}

// An indicator chosen for a sub-pane is named in the pane's legend as soon as it shows: the
// legend named the indicator shown before, over the new one's lines.
TEST_F(ChartTest, AnIndicatorChosenForASubPaneIsNamedInItsLegend) {
    StoredFormula sub("JOINSUB", 0, false, 5);
    StoredFormula other("JOINOTHER", 0, false, 7);
    auto chart = makeChart(layout(R"({"ArchiveName": "join_chosen", "SubChart": ["JOINSUB"]})"));
    showBars(*chart, "SH600000");
    auto& pane = *chart->getSubPane(0);
    pane.setSelected(true);
    ASSERT_EQ(pane.getLegend()->getIndicatorLabel().getText(), "JOINSUB(5)");
    chart->placeIndicator("JOINOTHER");
    ASSERT_EQ(pane.getFormulaName(), "JOINOTHER");
    EXPECT_EQ(pane.getLegend()->getIndicatorLabel().getText(), "JOINOTHER(7)");
}

// A preview, from the main window or from the editor opened on the pane, is the chart's own copy
// kept as a stored formula is kept, not under the editor's modified mark, under which the engine
// read it anew and ran it whole at every push (seconds a push for a long formula on a live chart).
// A push then shows its value.
TEST_F(ChartTest, APreviewIsKeptAsAStoredFormulaAndFollowsPushes) {
    StoredFormula sub("JOINSUB", 0, false, 5);
    ScriptedFormulaWindows windows;
    windows.editorAction = [](FormulaEditorListener& listener, formula::CFormula&) {
        const auto written = compiled(0, "JOINNEW", "A:C+N;", {{"N", 2}});
        listener.previewFormula(written.get());
    };
    struct Case {
        const char* route;
        std::function<void(Qv_KChart&)> preview;
    };
    const Case cases[] = {
        {"the main window", [](Qv_KChart& chart) { chart.previewFormula(compiled(0, "JOINNEW", "A:C+N;", {{"N", 2}})); }},
        {"the editor",
         [](Qv_KChart& chart) {
             chart.getMenus().menuCallback(ChartMenus::indicatorCommandBase + ChartMenus::editSource, 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        auto chart = makeChart(juce::JSON::parse(juce::String(R"({"ArchiveName": "join_kept_)") +
                                                 juce::String(static_cast<int>(&c - cases)) +
                                                 R"(", "SubChart": ["JOINSUB"]})"));
        showBars(*chart, "SH600000");
        chart->getSubPane(0)->setSelected(true);
        c.preview(*chart);
        auto& pane = *chart->getSubPane(0);
        ASSERT_NE(pane.getData()->getFormula(), nullptr);
        EXPECT_EQ(pane.getFormulaName(), formula::utf8ToGbk("JOINNEW"));
        EXPECT_FALSE(pane.getData()->getFormula()->isModified());

        service->answer(chart->getData().getSubscriptionId(), {bar("SH600000", 150, 150, 160.5)}, chart->getPeriodIndex());
        deliverPostedMessages();
        EXPECT_EQ(lastValue(pane), 162.5);
    }
}

// "更多指标…", and the tab bar's "更多指标" and "设置常用", open the manager as a picker with
// "设为常用"; the chosen formula goes where a tab's would.
TEST_F(ChartTest, MoreIndicatorsOpenTheManagerAsAPickerAndTheChoiceIsPlaced) {
    auto chart = makeChart(layout(R"({"ArchiveName": "join_more", "mainModule": true, "SubChart": ["VOL", "MACD"]})"));
    showBars(*chart, "SH600000");
    ScriptedFormulaWindows windows;
    juce::String chosen;
    windows.managerAction = [&](FormulaManagerListener& owner) {
        owner.formulaChosen({});
        owner.formulaChosen(chosen);
        return 1;
    };
    auto& bar = *chart->getFormulaTabBar();
    struct Case {
        const char* name;
        const char* chosen;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"menu item", "KDJ", [&] { chart->getMenus().menuCallback(ChartMenus::moreIndicators, 1); }},
        {"更多指标 tab", "RSI",
         [&] {
             bar.selectGroup(0);
             deliverPostedMessages();
             bar.getContent().getExtraButton().triggerClick();
             deliverPostedMessages();
         }},
        {"设置常用 tab", "CCI",
         [&] {
             bar.selectGroup(1);
             deliverPostedMessages();
             bar.getContent().getExtraButton().triggerClick();
             deliverPostedMessages();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chosen = c.chosen;
        const auto before = windows.managers.size();
        c.open();
        ASSERT_EQ(windows.managers.size(), before + 1);
        EXPECT_TRUE(windows.managers.back().picker);
        EXPECT_TRUE(windows.managers.back().setCommonButton);
        EXPECT_EQ(subPaneNames(*chart), (std::vector<juce::String>{"VOL", c.chosen})) << "the last sub-pane takes it";
    }
}

// An indicator chosen in the manager goes into the selected sub-pane and no other pane; with the
// price pane or nothing selected a sub-chart indicator goes into the last sub-pane, and with no
// sub-pane it makes one.
TEST_F(ChartTest, AChosenIndicatorLandsInTheSelectedSubPaneAlone) {
    struct Case {
        const char* what;
        int subPanes;
        int selected;  // a sub-pane; -1 the price pane, -2 none
        std::vector<juce::String> after;
    };
    const Case cases[] = {
        {"the first sub-pane selected", 3, 0, {"KDJ", "MACD", "DMA"}},
        {"the second sub-pane selected", 3, 1, {"VOL", "KDJ", "DMA"}},
        {"the price pane selected", 3, -1, {"VOL", "MACD", "KDJ"}},
        {"nothing selected", 3, -2, {"VOL", "MACD", "KDJ"}},
        {"no sub-pane", 0, -2, {"KDJ"}},
    };
    ScriptedFormulaWindows windows;
    windows.managerAction = [](FormulaManagerListener& owner) {
        owner.formulaChosen("KDJ");
        return 1;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto properties = juce::String(R"({"ArchiveName": "join_place_)") + juce::String(static_cast<int>(&c - cases)) +
                                R"(", "MainChart": ["MA"], "SubChart": ["VOL", "MACD", "DMA"]})";
        auto chart = makeChart(juce::JSON::parse(properties));
        chart->setSubPaneCount(c.subPanes);
        showBars(*chart, "SH600000");
        chart->getPricePane().setSelected(c.selected == -1);
        for (int i = 0; i < chart->getSubPaneCount(); ++i)
            chart->getSubPane(i)->setSelected(i == c.selected);
        chart->getMenus().menuCallback(ChartMenus::moreIndicators, -1);

        EXPECT_EQ(subPaneNames(*chart), c.after);
        ASSERT_EQ(chart->getPricePane().getFormulaBlocks().size(), 1u);
        EXPECT_EQ(chart->getPricePane().getFormulaBlocks().front()->getFormulaName(), "MA") << "the price pane keeps its own";
    }
}

// The learn buttons and "指标视频" open the usage page of their indicator with its shortcut code.
TEST_F(ChartTest, LearnButtonsOpenTheIndicatorsUsagePage) {
    formula::FormulaList all;
    systemStore().getFormulasByType(0, all);
    formula::FormulaPtr mainFeatured, subFeatured;
    for (const auto& f : all) {
        if (!f->isIndicatorGroup())
            continue;
        auto& slot = f->isMainChart() ? mainFeatured : subFeatured;
        if (slot == nullptr)
            slot = f;
    }
    ASSERT_TRUE(mainFeatured != nullptr && subFeatured != nullptr);
    const auto nameOf = [](const formula::FormulaPtr& f) { return juce::String::fromUTF8(formula::gbkToUtf8(f->getName()).c_str()); };
    const auto pageOf = [&](const formula::FormulaPtr& f) { return nameOf(f) + "|" + juce::String(f->getShortcutCode()); };
    const auto properties = "{\"ArchiveName\": \"join_learn\", \"MainChart\": [\"" + nameOf(mainFeatured) +
                            "\"], \"SubChart\": [\"" + nameOf(subFeatured) + "\"]}";
    auto chart = makeChart(juce::JSON::parse(properties));
    showBars(*chart, "SH600000");
    RecordedUsagePages usage;

    ASSERT_NE(chart->getSubPane(0)->getLearnButton(), nullptr);
    ASSERT_TRUE(chart->getSubPane(0)->getLearnButton()->isVisible());
    chart->getSubPane(0)->getLearnButton()->triggerClick();
    deliverPostedMessages();
    ASSERT_TRUE(chart->getTitleButtons()->getLearnButton().isVisible());
    chart->getTitleButtons()->getLearnButton().triggerClick();
    deliverPostedMessages();
    EXPECT_EQ(usage.pages, (std::vector<juce::String>{pageOf(subFeatured), pageOf(mainFeatured)}));

    auto& bar = *chart->getFormulaTabBar();
    formula::FormulaList featured;
    systemStore().getFeaturedFormulas(CK_FormulaTools::chartFeaturedKind, featured);
    if (featured.empty() || featured.front() == nullptr)
        GTEST_SKIP() << "the shipped store features no indicator for the chart";
    bar.selectGroup(2);
    deliverPostedMessages();
    ASSERT_EQ(bar.getContent().getExtraButton().getButtonText(), utf8("指标视频"));
    bar.getContent().getExtraButton().triggerClick();
    deliverPostedMessages();
    ASSERT_EQ(usage.pages.size(), 3u);
    EXPECT_EQ(usage.pages[2], pageOf(featured.front()));
}

// "指标参数" changes the price pane's indicator: the legend names it with the new parameters.
// With no indicator on the price pane the dialog says so.
TEST_F(ChartTest, TheLegendShowsNewParametersAndNoIndicatorIsSaid) {
    auto chart = makeChart(layout(R"({"ArchiveName": "join_params", "MainChart": ["BOLL"]})"));
    showBars(*chart, "SH600000");
    ASSERT_EQ(chart->getLegend().getIndicatorLabel()->getText(), "BOLL(20,2)");
    ASSERT_EQ(chart->getPricePane().getFormulaBlocks().size(), 1u);
    auto& boll = *chart->getPricePane().getFormulaBlocks().front();
    const auto before = lastValue(boll);
    {
        ModalRecorder modal([&](CQvCommonDialog& dialog) {
            auto* content = dynamic_cast<FormulaSetComponent*>(dialog.getContentComponent());
            ASSERT_NE(content, nullptr);
            ASSERT_NE(content->getEditor(), nullptr);
            ASSERT_FALSE(content->getEditor()->getRows().empty());
            content->getEditor()->getRows()[0].spin->getEditor().setText("26", true);
            deliverPostedMessages();
            dialog.exitModalState(0);
        });
        chart->getTitleButtons()->getParamsButton().triggerClick();
        deliverPostedMessages();
        ASSERT_EQ(modal.seen.size(), 1u);
    }
    boll.getData()->getFormula()->params()[0].currentValue = -FLT_MAX;
    EXPECT_EQ(chart->getLegend().getIndicatorLabel()->getText(), "BOLL(26,2)");
    EXPECT_NE(lastValue(boll), before) << "run again with 26";

    chart->getPricePane().removeFormulaOfType(boll.getViewFormulaType());
    ASSERT_TRUE(chart->getPricePane().getFormulaBlocks().empty());
    juce::Image painted;
    ModalRecorder modal([&](CQvCommonDialog& dialog) {
        auto* content = dialog.getContentComponent();
        painted = content->createComponentSnapshot(content->getLocalBounds());
        EXPECT_EQ(dynamic_cast<FormulaSetComponent*>(content)->getMenu().getNumTabs(), 0);
        dialog.exitModalState(0);
    });
    chart->getTitleButtons()->getParamsButton().triggerClick();
    deliverPostedMessages();
    ASSERT_EQ(modal.seen.size(), 1u) << "the dialog opens without indicators";
    EXPECT_EQ(modal.seen[0].title, utf8("指标参数设置"));
    int dark = 0;
    for (int y = 0; y < painted.getHeight(); ++y)
        for (int x = 0; x < painted.getWidth(); ++x)
            dark += painted.getPixelAt(x, y).getBrightness() < 0.3f ? 1 : 0;
    EXPECT_GT(dark, 50) << "the text \"抱歉！没有技术指标。\" in black";
}

// A colour K-line's block lights the legend as the indicator; however its block goes, the legend
// lets go of its data before the next crosshair move or push reads it.
TEST_F(ChartTest, TheLegendLetsGoOfAColourKLinesDataWhenItsBlockGoes) {
    struct Case {
        const char* name;
        std::function<void(Qv_KChart&, StoredFormula&)> remove;
    };
    const Case cases[] = {
        {"deleted from the store, then reloaded",
         [](Qv_KChart& chart, StoredFormula& colour) {
             systemStore().deleteFormula(colour.gbkName);
             chart.handleMessage(CallsMessage(component_messages::formulaEventText(FunctionNo::formulasSaved)));
         }},
        {"removed before it was painted",
         [](Qv_KChart& chart, StoredFormula&) { chart.getPricePane().removeFormulaOfType(-1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoredFormula colour("JOINCOLOUR", formula::kColourKLineType, true, 5, "A:CLOSE>MA(CLOSE,N),COLORRED;");
        // Each chart its own settings: a chart keeps the price pane it was left with.
        const auto properties = juce::String(R"({"mainModule": true, "MainChart": ["JOINCOLOUR"], "ArchiveName": "join_colour_)") +
                                juce::String(static_cast<int>(&c - cases)) + "\"}";
        auto chart = makeChart(juce::JSON::parse(properties));
        showBars(*chart, "SH600000");
        ASSERT_EQ(chart->getPricePane().getFormulaBlocks().size(), 1u);
        ASSERT_EQ(chart->getLegend().getIndicatorData(), chart->getPricePane().getFormulaBlocks().front()->getData());

        c.remove(*chart, colour);
        EXPECT_TRUE(chart->getPricePane().getFormulaBlocks().empty());
        EXPECT_EQ(chart->getLegend().getIndicatorData(), nullptr);
        chart->updateCursorDisplays(chart->getPricePane().getBounds().getCentre().toFloat());
        showBars(*chart, "SH600000", 151);
    }
}

}  // namespace
}  // namespace kline_test
