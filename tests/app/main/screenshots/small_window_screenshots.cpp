// Every page of the main menu in the smallest main window: the whole program against the local
// stand-ins in a run folder (the current directory), logged in as the guest, the window restored
// to 1024 x 640 (its minimum) and then to 1024 x 700, in both skins. Each entry of the menu that
// names a page is chosen as the user chooses it and the window is photographed once the page is
// current and every view on it shows its data (LiveShooter::awaitPageData):
//   <output>/<skin>_<width>x<height>_<page>[_<n>].png
// (n counts the entries after the first that show the same page, with another block). At
// 1024 x 700 only the home, intraday, K-line and ranking pages are taken, at 1280 x 800 the home
// page, and at 1440 x 900 the intraday and K-line pages. At 1024 x 640 the formula
// manager with a formula's usage note is taken too:
//   <output>/<skin>_1024x640_formula_note.png
// Fails when a page does not open or its data does not come (saying which view lacks what), when
// a ranking box cuts a number or a name to fewer than four characters or is wider than its box,
// when anything of the status bar's lower row runs into the clock, or when a chart's title buttons
// cut its legend while one of them could give way (or, at 1440 x 900, when any of them is gone). Run under an X server (Xvfb
// does):
//
//     qv_small_window_screenshots <output folder>
#include <map>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "shell/commands/menu_commands.h"
#include "look/desktop/window_placement.h"
#include "frame/layout/base_content.h"
#include "shell/main/main_content.h"
#include "shell/main/main_window.h"
#include "shell/main/program_hooks.h"
#include "look/skin/menu_property.h"
#include "formula_editor/manager/formula_manager.h"
#include "kline/chart/k_chart.h"
#include "minute/chart/minute_view.h"
#include "quotes/rank/rank_component.h"
#include "quotes/status/status_component.h"
#include "../../test_support/live_shooter.h"
#include "../../test_support/modal_dialogs.h"

namespace {

constexpr int pageTimeoutMs = 60000;
// A window this wide leaves the charts' title rows room for every button.
constexpr int wideWidth = 1440;
constexpr int wideHeight = 900;

// The menu entries that open a page, depth first, as the menu lists them.
void collectPages(const MenuPropery::Item& entry, std::vector<MenuPropery::Item>& out) {
    if (entry.page_name.isNotEmpty())
        out.push_back(entry);
    for (const auto& child : entry.child)
        collectPages(child, out);
}

std::vector<MenuPropery::Item> menuPages() {
    std::vector<MenuPropery::Item> pages;
    for (const auto& entry : MenuPropery::getInstance()->getItems())
        collectPages(entry, pages);
    return pages;
}

bool restoreTo(MainWindow& window, int width, int height) {
    if (window.isFullScreen())
        toggleMaximised(window);
    window.setBounds(0, 0, width, height);
    return waitFor([&] { return !window.isFullScreen() && window.getWidth() == width && window.getHeight() == height; },
                   pageTimeoutMs) ||
           fail("the window did not take " + juce::String(width) + " x " + juce::String(height));
}

template <class Wanted>
void collect(juce::Component& from, std::vector<Wanted*>& out) {
    if (auto* found = dynamic_cast<Wanted*>(&from))
        out.push_back(found);
    for (auto* child : from.getChildren())
        collect(*child, out);
}

// Every ranking box on the page shows each text whole: every column is at least as wide as its
// widest cell text, narrowed as far as a cell narrows it, with the cells' margins; a name longer
// than four characters shows four of them at least.
bool rankBoxesShowWholeTexts(MainContentComponent& content, const juce::String& where) {
    std::vector<RankList::CRankComponent*> boxes;
    if (auto* page = content.getPage())
        collect(*page, boxes);
    // A cell narrows its text down to the least scale before it cuts it.
    const auto cellFont = juce::Font(18.0f).withHorizontalScale(0.95f * CTableView::leastTextScale());
    bool ok = true;
    for (auto* box : boxes) {
        auto& table = *box->getTable().getTableView();
        auto& header = table.getHeader();
        const int columns = header.getNumColumns(true);
        const auto margins = static_cast<float>(2 * table.getCellInset());
        for (int id = 1; id <= columns; ++id) {
            const bool name = header.getColumnName(id) == juce::String::fromUTF8("名称");
            TableCell cell;
            for (int row = 0; row < table.getRowCount(); ++row)
                if (box->getTable().getTableModel()->getCell(row * columns + id - 1, cell) &&
                    cellFont.getStringWidthFloat(name ? cell.text.substring(0, 4) : cell.text) + margins > static_cast<float>(header.getColumnWidth(id)))
                    ok = fail(where + ": " + box->getTitle() + " cuts \"" + cell.text + "\" in " +
                              header.getColumnName(id));
        }
        const auto* viewport = table.getTableListBox()->getViewport();
        if (header.getTotalWidth() > viewport->getMaximumVisibleWidth())
            ok = fail(where + ": " + box->getTitle() + "'s columns are wider than the box");
    }
    return ok;
}

// The clock shows its whole time clear of the code box and the news.
bool clockStandsClear(MainContentComponent& content, const juce::String& where) {
    auto* bar = dynamic_cast<StatusComponent*>(content.getStatusBar());
    if (bar == nullptr)
        return true;
    auto& clock = bar->getClock();
    const auto& font = clock.getLookAndFeel().getLabelFont(clock);
    const bool clear = !clock.getBounds().intersects(bar->getCodeInputBox().getBounds()) &&
                       !clock.getBounds().intersects(bar->getRollingNews().getBounds()) &&
                       font.getStringWidthFloat(clock.getText()) <=
                           static_cast<float>(clock.getWidth() - clock.getBorderSize().getLeftAndRight());
    return clear || fail(where + ": the clock's time is cut or overlapped");
}

// The charts' title rows: the legend is shown whole, its buttons giving way as far as they may (the
// watch-list button always stays); with `allButtons` (a wide window) every button is there too.
bool titleRowsShowTheLegend(MainContentComponent& content, const juce::String& where, bool allButtons) {
    bool ok = true;
    const auto check = [&](const juce::String& chart, int needed, const juce::Component& legend,
                           const juce::Component& buttons, const std::vector<const juce::Component*>& givingWay,
                           const juce::Component& watch, const juce::Component* learn) {
        int shown = 0;
        for (const auto* button : givingWay)
            shown += button->isVisible() ? 1 : 0;
        const int shownWithLearn = shown + (learn != nullptr && learn->isVisible() ? 1 : 0);
        if (needed > legend.getWidth() && shownWithLearn > 0)
            ok = fail(where + ": the " + chart + " legend needs " + juce::String(needed) + " pixels, has " +
                      juce::String(legend.getWidth()) + ", beside " + juce::String(shownWithLearn) +
                      " buttons that could give way");
        if (legend.getRight() > buttons.getX())
            ok = fail(where + ": the " + chart + " legend runs under its buttons");
        if (!watch.isVisible())
            ok = fail(where + ": the " + chart + " watch-list button went");
        if (allButtons && shown < static_cast<int>(givingWay.size()))
            ok = fail(where + ": the " + chart + " title shows " + juce::String(shown) + " of its " +
                      juce::String(static_cast<int>(givingWay.size())) + " buttons");
    };
    std::vector<Qv_KChart*> klines;
    std::vector<MinuteView*> minutes;
    if (auto* page = content.getPage()) {
        collect(*page, klines);
        collect(*page, minutes);
    }
    for (auto* chart : klines)
        if (auto* buttons = chart->getTitleButtons(); buttons != nullptr && chart->isShowing())
            check("K-line", chart->getLegend().getNeededWidth(), chart->getLegend(), *buttons,
                  {&buttons->getAdjustButton(), &buttons->getWindowButton(), &buttons->getOverlayButton(),
                   &buttons->getParamsButton(), &buttons->getDrawButton()},
                  buttons->getWatchButton(), &buttons->getLearnButton());
    for (auto* chart : minutes)
        if (auto* buttons = chart->getTitleButtons(); buttons != nullptr && chart->isShowing())
            check("intraday", chart->getLegend().getNeededWidth(), chart->getLegend(), *buttons,
                  {buttons->getButton("jia"), buttons->getButton("jian"), buttons->getButton("diejia")},
                  *buttons->getButton(titleButton::watchListName), nullptr);
    return ok;
}

bool shootPages(MainWindow& window, LiveShooter& shooter, const juce::String& size,
                const std::vector<MenuPropery::Item>& pages) {
    auto& content = window.getContent();
    std::map<juce::String, int> taken;
    bool ok = true;
    for (const auto& entry : pages) {
        content.getMenuCommands().menuItemChosen(entry);
        const bool opened = waitFor([&] { return content.getCurrentPage().name == entry.page_name.toStdString(); },
                                    pageTimeoutMs);
        if (!opened) {
            ok = fail(shooter.skin() + " " + size + ": the page " + entry.page_name + " did not open");
            continue;
        }
        const auto stem = entry.page_name.upToFirstOccurrenceOf(".", false, false);
        const auto where = shooter.skin() + " " + size + " " + stem;
        ok = shooter.awaitPageData(size + " " + stem) && ok;
        ok = rankBoxesShowWholeTexts(content, where) && ok;
        ok = clockStandsClear(content, where) && ok;
        ok = titleRowsShowTheLegend(content, where, window.getWidth() >= wideWidth) && ok;
        const int seen = taken[stem]++;
        ok = shooter.shoot(&window, size + "_" + stem + (seen > 0 ? "_" + juce::String(seen) : juce::String())) && ok;
    }
    return ok;
}

// The formula manager over the smallest window, as 公式管理器 opens it, with a formula chosen and
// its usage note (用法注释) slid in beside the tree.
bool shootFormulaNote(MainWindow& window, LiveShooter& shooter) {
    bool opened = false;
    bool ok = true;
    WhileModal driver([&](CQvCommonDialog& dialog) {
        if (auto* manager = dynamic_cast<CFormulaMainComponent*>(dialog.getContentComponent())) {
            opened = true;
            manager->selectByName("MACD", -1);
            auto& note = manager->getNotePanel(manager->getCurrentTab());
            const bool shown = waitFor(
                [&note] { return note.isShown() && note.getBounds() == note.getTargetBounds() && note.getNoteText().isNotEmpty(); },
                pageTimeoutMs);
            ok = (shown || fail(shooter.skin() + ": the usage note of MACD did not slide in")) && ok;
            ok = letMessagesCatchUp() && ok;
            ok = shooter.shootWithWindows(window, "1024x640_formula_note") && ok;
        }
        if (dialog.isCurrentlyModal())
            dialog.exitModalState(0);
    });
    window.getContent().openFormulaManager();
    return (opened || fail(shooter.skin() + ": 公式管理器 opened no manager")) && ok;
}

bool shootAll(MainWindow& window, const juce::File& output) {
    LiveShooter shooter(window.getContent(), output);
    const auto pages = menuPages();
    if (pages.empty())
        return fail("the menu names no page");
    std::vector<MenuPropery::Item> taller;
    std::vector<MenuPropery::Item> charts;
    std::vector<MenuPropery::Item> home;
    for (const auto& entry : pages) {
        if (entry.page_name == "home.json" && home.empty())
            home.push_back(entry);
        for (const char* name : {"home.json", "min.json", "kline.json", "increase_ranks.json"})
            if (entry.page_name == name)
                taller.push_back(entry);
        for (const char* name : {"min.json", "kline.json"})
            if (entry.page_name == name)
                charts.push_back(entry);
    }

    bool ok = true;
    for (const int style : {0, 1}) {
        shooter.useSkin(style);
        ok = restoreTo(window, MainWindow::minimumWidth, MainWindow::minimumHeight) &&
             shootPages(window, shooter, "1024x640", pages) && ok;
        ok = shootFormulaNote(window, shooter) && ok;
        ok = restoreTo(window, 1024, 700) && shootPages(window, shooter, "1024x700", taller) && ok;
        ok = restoreTo(window, 1280, 800) && shootPages(window, shooter, "1280x800", home) && ok;
        ok = restoreTo(window, wideWidth, wideHeight) && shootPages(window, shooter, "1440x900", charts) && ok;
    }
    shooter.useSkin(0);
    return ok;
}

}  // namespace

int main(int argc, char* argv[]) {
    return runScreenshotProgram(argc, argv, "qv_small_window_screenshots", [](const juce::File& output) {
        return runAsGuest([&](MainWindow& window) { return shootAll(window, output); }, programHooks());
    });
}
