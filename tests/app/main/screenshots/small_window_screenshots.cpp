// Every page of the main menu in the smallest main window: the whole program against the local
// stand-ins in a run folder (the current directory), logged in as the guest, the window restored
// to 1024 x 640 (its minimum) and then to 1024 x 700, in both skins. Each entry of the menu that
// names a page is chosen as the user chooses it and the window is photographed once the page is
// current and its data had time to come:
//   <output>/<skin>_<width>x<height>_<page>[_<n>].png
// (n counts the entries after the first that show the same page, with another block). At
// 1024 x 700 only the home, intraday, K-line and ranking pages are taken. Fails when a page does
// not open. Run under an X server (Xvfb does):
//
//     qv_small_window_screenshots <output folder>
#include <map>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/commands/menu_commands.h"
#include "app/desktop/window_placement.h"
#include "app/main/main_content.h"
#include "app/main/main_window.h"
#include "app/main/program_hooks.h"
#include "app/skin/menu_property.h"
#include "../../test_support/live_shooter.h"

namespace {

constexpr int pageTimeoutMs = 10000;
// Replies, pushes and repaints of a page once it is current.
constexpr int dataMs = 2500;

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
        letMessagesRun(dataMs);
        const auto stem = entry.page_name.upToFirstOccurrenceOf(".", false, false);
        const int seen = taken[stem]++;
        ok = shooter.shoot(&window, size + "_" + stem + (seen > 0 ? "_" + juce::String(seen) : juce::String())) && ok;
    }
    return ok;
}

bool shootAll(MainWindow& window, const juce::File& output) {
    LiveShooter shooter(window.getContent(), output);
    const auto pages = menuPages();
    if (pages.empty())
        return fail("the menu names no page");
    std::vector<MenuPropery::Item> taller;
    for (const auto& entry : pages)
        for (const char* name : {"home.json", "min.json", "kline.json", "increase_ranks.json"})
            if (entry.page_name == name)
                taller.push_back(entry);

    bool ok = true;
    for (const int style : {0, 1}) {
        shooter.useSkin(style);
        ok = restoreTo(window, MainWindow::minimumWidth, MainWindow::minimumHeight) &&
             shootPages(window, shooter, "1024x640", pages) && ok;
        ok = restoreTo(window, 1024, 700) && shootPages(window, shooter, "1024x700", taller) && ok;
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
