// The doors of the K-line chart live in the whole program: goes through the start-up in a laid-out
// run folder (the current directory) against the local stand-ins, logs in as the guest, opens
// "kline.json" for SH600000 and, in each skin:
//   - "修改指标公式" of the MACD sub-pane's menu opens the formula editor on MACD; its first
//     parameter is changed and saved, and the sub-pane must run MACD again with it;
//   - the tab bar's "更多指标" opens the formula manager as a picker; "KDJ" is chosen and must show
//     in the last sub-pane;
//   - "学指标" of a featured indicator's sub-pane must show its usage page from the web
//     application stand-in in the video window.
// Pictures, into the output folder:
//   {black,white}_doors_editor.png   the editor over the chart, the parameter changed
//   {black,white}_doors_saved.png    the chart after the save ("MACD(10,26,9)")
//   {black,white}_doors_manager.png  the manager as a picker over the chart, KDJ selected
//   {black,white}_doors_picked.png   the chart with KDJ in the last sub-pane
//   {black,white}_doors_video.png    the whole screen with the video window
// The changed parameter is put back afterwards. Fails when a step does not come. Run under an X
// server (Xvfb does):
//
//     qv_chart_doors_live <output folder> <web stand-in's address, "http://host:port">
#include <iostream>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/dialogs/common_dialog.h"
#include "frame/layout/base_content.h"
#include "shell/main/main_content.h"
#include "shell/main/main_window.h"
#include "look/skin/look_and_feel_mgr.h"
#include "formula/formula_store.h"
#include "formula/gbk_text.h"
#include "formula_editor/editor/formula_editor_component.h"
#include "formula_editor/manager/formula_manager.h"
#include "kline/chart/k_chart.h"
#include "screen_picture.h"
#include "test_support/live_shooter.h"
#include "test_support/modal_dialogs.h"
#include "web/video/video_window.h"
#include "whole_program.h"
#include "look/text/utf8.h"

namespace {

constexpr int kWindowWait = 20000;
constexpr int kPageWait = 30000;

Qv_KChart* fullChartIn(juce::Component* component) {
    if (component == nullptr)
        return nullptr;
    if (auto* chart = dynamic_cast<Qv_KChart*>(component); chart != nullptr && !chart->isLite())
        return chart;
    for (auto* child : component->getChildren())
        if (auto* chart = fullChartIn(child))
            return chart;
    return nullptr;
}

int subPaneOf(Qv_KChart& chart, const char* name) {
    for (int i = 0; i < chart.getSubPaneCount(); ++i)
        if (chart.getSubPane(i)->getFormulaName() == name)
            return i;
    return -1;
}

void selectSubPane(Qv_KChart& chart, int index) {
    chart.getPricePane().setSelected(false);
    for (int i = 0; i < chart.getSubPaneCount(); ++i)
        chart.getSubPane(i)->setSelected(i == index);
}

int menuItemId(const juce::PopupMenu& menu, const juce::String& text) {
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().text == text && it.getItem().subMenu == nullptr)
            return it.getItem().itemID;
    return 0;
}

// Runs open; inside the modal loop it starts, answer gets the dialog. A dialog still open after
// the wait is closed, and the step fails.
bool throughDialog(const char* step, const std::function<void()>& open, const std::function<void(CQvCommonDialog&)>& answer) {
    bool answered = false;
    CQvCommonDialog::setModalLoopHook([&](CQvCommonDialog& dialog) {
        if (answered)
            return;
        // The hook stays set until open returns: clearing it here would destroy this very closure.
        answered = true;
        juce::Component::SafePointer<CQvCommonDialog> window(&dialog);
        answer(dialog);
        juce::Timer::callAfterDelay(kWindowWait, [window] {
            if (window != nullptr && window->isCurrentlyModal())
                window->exitModalState(0);
        });
    });
    open();
    CQvCommonDialog::setModalLoopHook(nullptr);
    return answered || fail(juce::String(step) + ": the window did not open");
}

float firstParameter(const char* name) {
    const auto f = formula::CFormulaMgr::getInstance()->findFormula(name);
    return f != nullptr && !f->params().empty() ? f->params()[0].defaultValue : -1.0f;
}

// "修改指标公式" on the MACD sub-pane: the first parameter becomes `value` and is saved.
bool editMacd(LiveShooter& shooter, Qv_KChart& chart, const juce::String& value, bool picture) {
    const int pane = subPaneOf(chart, "MACD");
    if (pane < 0)
        return fail("no MACD sub-pane");
    selectSubPane(chart, pane);
    int extra = 0;
    const auto menu = chart.buildContextMenu(chart.getSubPane(pane)->getBounds().getCentre(), extra);
    const int id = menuItemId(menu, utf8("修改指标公式"));
    if (id == 0)
        return fail("the sub-pane's menu offers no 修改指标公式");
    bool ok = true;
    ok = throughDialog("修改指标公式", [&] { chart.getMenus().menuCallback(id, extra); },
                       [&](CQvCommonDialog& dialog) {
                           auto* editor = dynamic_cast<CFormulaEditorComponent*>(dialog.getContentComponent());
                           if (editor == nullptr || editor->getParamTable().getCell(0, 1) == nullptr) {
                               ok = fail("the formula editor did not open on MACD");
                               dialog.exitModalState(0);
                               return;
                           }
                           auto& cell = *editor->getParamTable().getCell(0, 1);
                           cell.selectAll();
                           cell.insertTextAtCaret(value);
                           letMessagesCatchUp();
                           if (picture)
                               ok = shooter.shootWithWindows(chart, "doors_editor") && ok;
                           findButton(*editor, utf8("确 定"))->triggerClick();
                       }) && ok;
    const float wanted = value.getFloatValue();
    const auto& shown = chart.getSubPane(pane)->getData()->getFormula();
    ok = shooter.await("the saved MACD", [&] {
        return firstParameter("MACD") == wanted && shown != nullptr && shown->params()[0].getValue() == wanted;
    }) && ok;
    return ok;
}

bool pickFromManager(LiveShooter& shooter, Qv_KChart& chart) {
    auto& bar = *chart.getFormulaTabBar();
    bar.selectGroup(0);
    letMessagesCatchUp();
    bool ok = throughDialog("更多指标",
                            [&] {
                                bar.getContent().getExtraButton().triggerClick();
                                letMessagesCatchUp();
                            },
                            [&](CQvCommonDialog& dialog) {
                                auto* manager = dynamic_cast<CFormulaMainComponent*>(dialog.getContentComponent());
                                if (manager == nullptr) {
                                    ok = fail("the formula manager did not open");
                                    dialog.exitModalState(0);
                                    return;
                                }
                                manager->selectByName("KDJ", CFormulaEditorComponent::formulaItemLevel);
                                // Its note slides in.
                                auto& note = manager->getNotePanel(0);
                                waitFor([&note] { return note.getBounds() == note.getTargetBounds(); }, kWindowWait);
                                ok = letMessagesCatchUp() && shooter.shootWithWindows(chart, "doors_manager") && ok;
                                findButton(*manager, utf8("确 定"))->triggerClick();
                            });
    ok = shooter.await("KDJ in the last sub-pane", [&] {
        return chart.getSubPaneCount() > 0 && chart.getSubPane(chart.getSubPaneCount() - 1)->getFormulaName() == "KDJ";
    }) && ok;
    return shooter.shoot(&chart, "doors_picked") && ok;
}

// A featured sub-chart indicator of the program's store; empty for none.
juce::String featuredSubIndicator(juce::String& shortcut) {
    formula::FormulaList all;
    formula::CFormulaMgr::getInstance()->getFormulasByType(0, all);
    for (const auto& f : all) {
        if (f->isIndicatorGroup() && !f->isMainChart()) {
            shortcut = juce::String(f->getShortcutCode());
            return juce::String::fromUTF8(formula::gbkToUtf8(f->getName()).c_str());
        }
    }
    return {};
}

bool learnIndicator(Qv_KChart& chart, const WebStandIn& standIn, const juce::File& output, const juce::String& skin) {
    juce::String shortcut;
    const auto name = featuredSubIndicator(shortcut);
    if (name.isEmpty())
        return fail("no featured sub-chart indicator in the store");
    const int last = chart.getSubPaneCount() - 1;
    selectSubPane(chart, last);
    chart.placeIndicator(name);
    auto* learn = chart.getSubPane(last)->getLearnButton();
    if (learn == nullptr || !learn->isVisible())
        return fail("the featured sub-pane shows no 学指标");
    const juce::String route("/quota/" + shortcut);
    const auto before = standIn.count(route, "route");
    learn->triggerClick();
    auto* video = CVideoWindow::getInstance();
    if (!waitFor([&] { return video->isOnDesktop() && video->isVisible(); }, kWindowWait))
        return fail("学指标 opened no video window");
    bool ok = waitFor([&] { return standIn.count(route, "route") > before; }, kPageWait);
    if (ok) {
        letMessagesRun(1500);
        ok = writeWholeScreenPicture(output.getChildFile(skin + "_doors_video.png"));
    } else {
        standIn.tell();
        fail("the usage page " + route + " did not show in the video window");
    }
    if (video->getName() != utf8("指标用法-") + name)
        ok = fail("the video window's title is " + video->getName());
    video->closeButtonPressed();
    return ok;
}

bool runDoors(MainWindow& window, const juce::File& output, const WebStandIn& standIn) {
    window.setSize(1400, 900);
    LiveShooter shooter(window.getContent(), output);
    const float original = firstParameter("MACD");
    bool ok = true;
    for (int style : {0, 1}) {
        shooter.useSkin(style);
        if (!shooter.open("kline.json", "SH600000"))
            return false;
        // The page opened before may still be in place, its chart about to go: the chart is taken
        // once the page has settled, and looked for again then.
        Qv_KChart* chart = nullptr;
        const auto shown = [&] {
            chart = fullChartIn(shooter.content().getPage());
            return chart != nullptr && chart->getData().getVisibleCount() > 10;
        };
        if (!shooter.await("the chart", shown) || !letMessagesCatchUp())
            return false;
        if (!shooter.await("the chart of the page opened", shown))
            return false;
        // Three charts: VOL and MACD beneath the candles.
        chart->setSubPaneCount(0);
        chart->setSubPaneCount(2);
        letMessagesCatchUp();
        const auto value = juce::String(style == 0 ? 10 : 11);
        ok = editMacd(shooter, *chart, value, true) && ok;
        ok = shooter.shoot(chart, "doors_saved") && ok;
        ok = pickFromManager(shooter, *chart) && ok;
        ok = learnIndicator(*chart, standIn, output, shooter.skin()) && ok;
        selectSubPane(*chart, 1);
        chart->placeIndicator("MACD");
        ok = editMacd(shooter, *chart, juce::String(original), false) && ok;
    }
    shooter.useSkin(0);
    return ok;
}

}  // namespace

int main(int argc, char* argv[]) { return runWholeProgram(argc, argv, "qv_chart_doors_live", runDoors); }
