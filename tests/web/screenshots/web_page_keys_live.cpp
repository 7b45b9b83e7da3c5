// The keys on a web page and a browser host that stops, live in the whole program against the local
// stand-ins, in both skins, on the F10 page (个股资料, the web application stand-in's page):
//  - a digit typed while the page's own input box has the focus goes into the box, and the keyboard
//    search stays shut; typed while the page's focus is on no box, it opens the keyboard search
//    with the digit in it;
//  - Escape leaves the page for the page shown before it, the page having the keys (clicked into)
//    or not;
//  - a host killed under the shown page: the page's place says so in Chinese with "重试", the host
//    is reaped at once, and "重试" starts a new host that loads the page again;
//  - no child of the program is left unreaped (defunct) by then.
// Pictures of the stopped host's notice into the output folder ({black,white}_host_gone.png).
// Fails when a step does not come. Run under an X server (Xvfb does):
//
//     qv_web_page_keys_live <output folder> <web stand-in's address, "http://host:port">
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/layout/base_content.h"
#include "frame/tabs/back_queue.h"
#include "quotes/search/keyboard_spirit.h"
#include "screen_picture.h"
#include "shell/main/main_content.h"
#include "shell/main/main_window.h"
#include "test_support/component_tree.h"
#include "test_support/real_input.h"
#include "test_support/screenshot_program.h"
#include "web/browser/cef_browser.h"
#include "web/page/web_component.h"
#include "whole_program.h"

namespace {

constexpr int kPageWait = 60000;
const juce::String kRoute("/f10/SH600000");

Web_Component* shownWebPage(MainContentComponent& content) {
    auto* page = content.getPage();
    return page != nullptr ? dynamic_cast<Web_Component*>(page->findMainModule()) : nullptr;
}

// The keyboard search shown with the text, wherever it lies.
bool searchShows(const juce::String& text) {
    bool shows = false;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        visitShowing(*desktop.getComponent(i), [&](juce::Component& component) {
            auto* spirit = dynamic_cast<keyboardspirit*>(&component);
            shows = shows || (spirit != nullptr && spirit->getCurrentText() == text);
        });
    return shows;
}

// The program's children that ended and were not reaped, with their names.
std::string defunctChildren() {
    std::string found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        const auto close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        long parent = 0;
        rest >> state >> parent;
        if (state == 'Z' && parent == ::getpid())
            found += line.substr(0, close + 1) + " ";
    }
    return found;
}

// Shows the F10 page after the intraday page and waits until its page has loaded anew.
Web_Component* openF10(MainContentComponent& content, const WebStandIn& standIn) {
    content.showPage("min.json", "SH600000", {}, 0, {}, false);
    letMessagesCatchUp();
    const auto before = standIn.count(kRoute, "route");
    content.showPage("f10.json", "SH600000", {}, 0, {}, false);
    Web_Component* page = nullptr;
    const bool loaded = waitFor(
        [&] {
            page = shownWebPage(content);
            return page != nullptr && page->isPageLoaded() && standIn.count(kRoute, "route") > before;
        },
        kPageWait);
    if (!loaded) {
        standIn.tell();
        fail("the F10 page did not load");
        return nullptr;
    }
    return page;
}

// A click into the page where it shows nothing (its lower right corner), after which the page has
// the keys: the browser host's window has the server's keyboard focus, the program's focus is in
// the page's view, and the page has handled the press. Each comes in its own time: the host's window
// takes the focus as soon as the host has the press, but the page's engine handles the press later,
// under load after a focus the stand-in gave one of the page's boxes meanwhile (which the press then
// takes away again, and a digit typed for the box opens the keyboard search instead).
bool givePageTheKeys(Web_Component& page, const WebStandIn& standIn) {
    auto* view = dynamic_cast<CCefBrowser*>(page.getBrowser());
    if (view == nullptr || view->nativeHandle() == 0)
        return fail("the page has no browser host's window");
    const auto pressed = standIn.count(kRoute, "pressed");
    const auto area = page.getScreenBounds();
    real_input::clickAt(area.getRight() - 30, area.getBottom() - 30);
    return waitFor(
               [&] {
                   return view->hasKeyboardFocus(true) &&
                          real_input::hasInputFocus(static_cast<unsigned long>(view->nativeHandle())) &&
                          standIn.count(kRoute, "pressed") > pressed;
               },
               kPageWait) ||
           fail("a click into the page did not give it the keys");
}

bool typingOnThePage(MainContentComponent& content, const WebStandIn& standIn) {
    auto* page = openF10(content, standIn);
    if (page == nullptr || !givePageTheKeys(*page, standIn))
        return false;
    const auto taken = standIn.count(kRoute, "taken");
    if (!standIn.press(kRoute, "focus:pageInput") ||
        !waitFor([&] { return standIn.count(kRoute, "taken") > taken; }, kPageWait))
        return fail("the page's input box did not take the focus");
    const auto typed = standIn.count(kRoute, "typed");
    real_input::type("6");
    if (!waitFor([&] { return standIn.count(kRoute, "typed") > typed; }, kPageWait))
        return fail("a digit typed into the page's input box did not reach it");
    letMessagesCatchUp();
    if (searchShows("6"))
        return fail("a digit typed into the page's input box opened the keyboard search");

    // The focus on no box of the page: the keyboard search takes the digit.
    const auto left = standIn.count(kRoute, "left");
    if (!givePageTheKeys(*page, standIn) || !waitFor([&] { return standIn.count(kRoute, "left") > left; }, kPageWait))
        return fail("a click beside the page's input box did not take the focus from it");
    real_input::type("6");
    if (!waitFor([] { return searchShows("6"); }, kPageWait))
        return fail("a digit typed on the page (no input box focused) did not open the keyboard search with it");
    real_input::pressKey("Escape");
    return waitFor([] { return !searchShows("6"); }, kPageWait) || fail("the keyboard search stayed open");
}

bool shownPageIs(MainContentComponent& content, const char* name) {
    return content.getBackQueue().current().page == name;
}

bool escapeLeavesThePage(MainWindow& window, MainContentComponent& content, const WebStandIn& standIn) {
    // The page has the keys.
    auto* page = openF10(content, standIn);
    if (page == nullptr || !givePageTheKeys(*page, standIn))
        return false;
    real_input::pressKey("Escape");
    if (!waitFor([&] { return shownPageIs(content, "min.json"); }, kPageWait))
        return fail("Escape on the F10 page with the page's focus did not go back to the page before");

    // The program's window has the keys.
    page = openF10(content, standIn);
    if (page == nullptr)
        return false;
    window.toFront(true);
    content.grabKeyboardFocus();
    auto* peer = window.getPeer();
    if (peer == nullptr || !waitFor([&] { return real_input::hasInputFocus((unsigned long)peer->getNativeHandle()); },
                                    kPageWait))
        return fail("the main window did not get the keys");
    real_input::pressKey("Escape");
    return waitFor([&] { return shownPageIs(content, "min.json"); }, kPageWait) ||
           fail("Escape on the F10 page without the page's focus did not go back to the page before");
}

bool aKilledHostIsToldAndRetried(const WebStandIn& standIn, MainContentComponent& content, const juce::String& style,
                                 const juce::File& output) {
    auto* page = openF10(content, standIn);
    auto* view = page != nullptr ? dynamic_cast<CCefBrowser*>(page->getBrowser()) : nullptr;
    const auto link = view != nullptr ? view->getHostLink().lock() : nullptr;
    if (link == nullptr)
        return fail("the F10 page has no running browser host");
    const auto pid = link->pid();
    ::kill(pid, SIGKILL);
    if (!waitFor([&] { return view->isHostGone(); }, kPageWait))
        return fail("the page's place did not tell that its host stopped");
    const auto proc = "/proc/" + std::to_string(pid);
    if (!waitFor([&] { return !std::filesystem::exists(proc); }, kPageWait))
        return fail("the killed browser host was not reaped: " + defunctChildren());
    letMessagesCatchUp();
    bool ok = writeWholeScreenPicture(output.getChildFile(style + "_host_gone.png"));

    const auto before = standIn.count(kRoute, "route");
    real_input::clickAt(view->getScreenBounds().getCentreX(), view->getScreenBounds().getCentreY());
    const bool back = waitFor(
        [&] { return !view->isHostGone() && page->isPageLoaded() && standIn.count(kRoute, "route") > before; },
        kPageWait);
    return (back || fail("重试 did not start a new host that loads the page again")) && ok;
}

bool drive(MainWindow& window, const WebStandIn& standIn, const juce::String& style, const juce::File& output) {
    auto& content = window.getContent();
    bool ok = typingOnThePage(content, standIn);
    ok = escapeLeavesThePage(window, content, standIn) && ok;
    ok = aKilledHostIsToldAndRetried(standIn, content, style, output) && ok;
    // A child that ended a moment ago may not have been reaped yet.
    return (waitFor([] { return defunctChildren().empty(); }, kPageWait) ||
            fail("children of the program left defunct: " + defunctChildren())) &&
           ok;
}

}  // namespace

int main(int argc, char* argv[]) { return runWholeProgramInBothSkins(argc, argv, "qv_web_page_keys_live", drive); }
