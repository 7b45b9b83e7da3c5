// The keys on a web page and a browser host that stops, live in the whole program against the local
// stand-ins, in both skins, on the F10 page (个股资料, the web application stand-in's page):
//  - a digit typed while the page's own input box has the focus goes into the box, and the keyboard
//    search stays shut; typed while the page's focus is on no box, it opens the keyboard search
//    with the digit in it;
//  - Escape leaves the page for the page shown before it, the page having the keys (clicked into)
//    or not;
//  - a page gone to an address that refuses the connection: Tab from the page takes the keys to its
//    host's failure page, whose "重试" the next key (Return or Space) presses, and it goes to the
//    address again; the program acts on neither key;
//  - a host killed under the shown page: the page's place says so in Chinese with "重试", the host
//    is reaped at once, and "重试" starts a new host that loads the page again, clicked and once
//    more reached by Tab from the page and pressed by Return or Space;
//  - a page the web service answers late shows that it is loading in its place (not the browser
//    host's window) until it comes, and shown again after another page it comes back as it was,
//    without a new load;
//  - no child of the program is left unreaped (defunct) by then.
// Pictures of the stopped host's notice, of it and the failure page with 重试 wearing the focus mark,
// and of the loading page into the output folder ({black,white}_host_gone.png,
// {black,white}_host_gone_retry_keys.png, {black,white}_load_failed_keys.png,
// {black,white}_page_loading.png, {black,white}_page_back.png).
// Fails when a step does not come. Run under an X server (Xvfb does):
//
//     qv_web_page_keys_live <output folder> <web stand-in's address, "http://host:port">
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/components/component_messages.h"
#include "frame/components/component_mgr.h"
#include "frame/layout/base_content.h"
#include "frame/tabs/back_queue.h"
#include "look/skin/colour_ids.h"
#include "platform/browser_host_texts.h"
#include "quotes/search/keyboard_spirit.h"
#include "screen_picture.h"
#include "shell/main/main_content.h"
#include "shell/main/main_window.h"
#include "test_support/component_tree.h"
#include "test_support/pixels.h"
#include "test_support/real_input.h"
#include "test_support/screenshot_program.h"
#include "web/browser/cef_browser.h"
#include "web/page/web_component.h"
#include "whole_program.h"

namespace {

constexpr int kPageWait = 60000;
// How late the web service answers a page in the slow page's case.
constexpr int kSlowService = 4000;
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

bool shownPageIs(MainContentComponent& content, const char* name) {
    return content.getBackQueue().current().page == name;
}

// Shows the F10 page after the intraday page and waits until its page has loaded (or came back as
// it was left).
Web_Component* openF10(MainContentComponent& content, const WebStandIn& standIn) {
    content.showPage("min.json", "SH600000", {}, 0, {}, false);
    letMessagesCatchUp();
    content.showPage("f10.json", "SH600000", {}, 0, {}, false);
    letMessagesCatchUp();
    Web_Component* page = nullptr;
    const bool loaded = waitFor(
        [&] {
            page = shownWebPage(content);
            return page != nullptr && page->isPageLoaded() && standIn.count(kRoute, "route") > 0;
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

// The main window has the keys (the program's, not a page's).
bool giveTheWindowTheKeys(MainWindow& window, MainContentComponent& content) {
    window.toFront(true);
    content.grabKeyboardFocus();
    auto* peer = window.getPeer();
    const auto windowHasTheKeys = [&] {
        return peer != nullptr && real_input::hasInputFocus((unsigned long)peer->getNativeHandle());
    };
    return waitFor(windowHasTheKeys, kPageWait) || fail("the main window did not get the keys");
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
    if (!giveTheWindowTheKeys(window, content))
        return false;
    real_input::pressKey("Escape");
    return waitFor([&] { return shownPageIs(content, "min.json"); }, kPageWait) ||
           fail("Escape on the F10 page without the page's focus did not go back to the page before");
}

// Whether the skin's focus mark shows on the view (a ring around 重试, the only control there).
bool focusMarkShowsOn(const CCefBrowser& view) {
    const auto mark = view.findColour(colour_ids::focusMark);
    const auto area = view.getScreenBounds();
    const auto share =
        shareOfPixels(takeWholeScreenPicture(), area, [&](juce::Colour pixel) { return near(pixel, mark, 24); });
    // A ring two pixels wide around a button of some 80 by 30.
    return share * area.getWidth() * area.getHeight() > 200;
}

// The key that presses 重试 in a case, by the skin: Return in one, Space in the other.
const char* retryKey(const juce::String& style, bool firstCase) {
    return (style == "black") == firstCase ? "Return" : "space";
}

// A page that goes to an address whose port refuses the connection: its host shows the failure
// page, and the page component has the keys. Tab takes them to the failure page's 重试, whose key
// (Return or Space) goes to the address again; the program does not act on either key.
bool aFailedPageIsRetriedByKeys(MainWindow& window, MainContentComponent& content, const WebStandIn& standIn,
                                const juce::String& style, const juce::File& output) {
    auto* page = openF10(content, standIn);
    auto* view = page != nullptr ? dynamic_cast<CCefBrowser*>(page->getBrowser()) : nullptr;
    if (view == nullptr || !giveTheWindowTheKeys(window, content))
        return false;
    juce::StreamingSocket refusing;
    if (!refusing.createListener(0, "127.0.0.1"))
        return fail("no port on loopback");
    const auto port = refusing.getBoundPort();
    refusing.close();
    // The stand-in's page goes there itself (what it says of taking the step may be lost as it goes).
    if (!waitFor([&] { return view->getShownAddress().startsWith(standIn.address()); }, kPageWait))
        return fail("the F10 page does not show the stand-in's page");
    if (!standIn.press(kRoute, "go:http://127.0.0.1:" + juce::String(port) + "/f10"))
        return false;
    if (!waitFor([&] { return view->getShownAddress() == platform::host_texts::blankPage && page->isPageLoaded(); }, kPageWait))
        return fail("the page at a refusing port did not show the failure page");
    if (!waitFor([&] { return page->hasKeyboardFocus(false); }, kPageWait))
        return fail("the failed page did not take the keys");

    if (focusMarkShowsOn(*view))
        return fail("the failed page wears the focus mark while the program has the keys");
    // The port answers from now on: a connection to it is the retry.
    juce::StreamingSocket answering;
    if (!answering.createListener(port, "127.0.0.1"))
        return fail("the refusing port could not be listened on");
    real_input::pressKey("Tab");
    const auto pageHasTheKeys = [&] {
        return view->hasKeyboardFocus(true) && real_input::hasInputFocus((unsigned long)view->nativeHandle());
    };
    if (!waitFor(pageHasTheKeys, kPageWait))
        return fail("Tab on the failed page did not take the keys into it");
    // The user sees the mark on 重试 before pressing it.
    if (!waitFor([&] { return focusMarkShowsOn(*view); }, kPageWait))
        return fail("重试 on the failed page does not wear the focus mark");
    bool ok = writeWholeScreenPicture(output.getChildFile(style + "_load_failed_keys.png"));
    const auto* key = retryKey(style, true);
    real_input::pressKey(key);
    if (!waitFor([&] { return answering.waitUntilReady(true, 0) == 1; }, kPageWait))
        return fail(juce::String(key) + " on the failed page's 重试 did not go to the address again");
    const std::unique_ptr<juce::StreamingSocket> retried(answering.waitForNextConnection());
    letMessagesCatchUp();
    const bool stayed = shownPageIs(content, "f10.json");
    return (stayed || fail(juce::String(key) + " on the failed page's 重试 reached the program")) && ok;
}

// Kills the view's browser host; true once its place tells so and the host is reaped.
bool killTheHost(CCefBrowser& view) {
    const auto link = view.getHostLink().lock();
    if (link == nullptr)
        return fail("the F10 page has no running browser host");
    const auto pid = link->pid();
    ::kill(pid, SIGKILL);
    if (!waitFor([&] { return view.isHostGone(); }, kPageWait))
        return fail("the page's place did not tell that its host stopped");
    const auto proc = "/proc/" + std::to_string(pid);
    return waitFor([&] { return !std::filesystem::exists(proc); }, kPageWait) ||
           fail("the killed browser host was not reaped: " + defunctChildren());
}

// 重试 of a stopped host, clicked, then once more reached by Tab from the page and pressed by its
// key (Return or Space).
bool aKilledHostIsToldAndRetried(const WebStandIn& standIn, MainContentComponent& content, const juce::String& style,
                                 const juce::File& output) {
    auto* page = openF10(content, standIn);
    auto* view = page != nullptr ? dynamic_cast<CCefBrowser*>(page->getBrowser()) : nullptr;
    if (view == nullptr || !killTheHost(*view))
        return false;
    letMessagesCatchUp();
    bool ok = writeWholeScreenPicture(output.getChildFile(style + "_host_gone.png"));

    auto before = standIn.count(kRoute, "route");
    const auto loadedAgain = [&] {
        return !view->isHostGone() && page->isPageLoaded() && standIn.count(kRoute, "route") > before;
    };
    real_input::clickAt(view->getScreenBounds().getCentreX(), view->getScreenBounds().getCentreY());
    if (!waitFor(loadedAgain, kPageWait))
        return fail("重试 did not start a new host that loads the page again");

    if (!killTheHost(*view))
        return false;
    if (!waitFor([&] { return page->hasKeyboardFocus(false); }, kPageWait))
        return fail("the page whose host stopped did not keep the keys");
    real_input::pressKey("Tab");
    if (!waitFor([&] { return view->hasKeyboardFocus(true); }, kPageWait))
        return fail("Tab on the page whose host stopped did not take the keys to 重试");
    if (!waitFor([&] { return focusMarkShowsOn(*view); }, kPageWait))
        return fail("重试 of the stopped host does not wear the focus mark");
    ok = writeWholeScreenPicture(output.getChildFile(style + "_host_gone_retry_keys.png")) && ok;
    before = standIn.count(kRoute, "route");
    const auto* key = retryKey(style, false);
    real_input::pressKey(key);
    return (waitFor(loadedAgain, kPageWait) ||
            fail(juce::String(key) + " on 重试 did not start a new host that loads the page again")) &&
           ok;
}

bool aSlowPageShowsItsLoadingAndComesBackAsItWas(MainContentComponent& content, const WebStandIn& standIn,
                                                  const juce::String& style, const juce::File& output) {
    auto* page = openF10(content, standIn);
    auto* view = page != nullptr ? dynamic_cast<CCefBrowser*>(page->getBrowser()) : nullptr;
    if (view == nullptr || !standIn.delayPages(kSlowService))
        return false;
    // The web pages load again (as after a login), from a service that answers late. (What the
    // pages report reaches the stand-in in its own time, a report of the load before may come
    // in now: the page's own state tells whether it is loading.)
    CComponentMgr::getInstance()->broadcastToWebPages(component_messages::refreshText(component_names::webPages));
    letMessagesCatchUp();
    const bool loading = !page->isPageLoaded() && !view->isPageShown();
    bool ok = writeWholeScreenPicture(output.getChildFile(style + "_page_loading.png"));
    if (!loading)
        ok = fail("a page loading from a slow service did not show that it is loading");
    if (!waitFor([&] { return page->isPageLoaded() && view->isPageShown(); }, kPageWait))
        ok = fail("the slow page did not show once it came");

    // Back on the page after another: it is there at once, the service still slow.
    content.showPage("min.json", "SH600000", {}, 0, {}, false);
    letMessagesCatchUp();
    content.showPage("f10.json", "SH600000", {}, 0, {}, false);
    letMessagesCatchUp();
    page = shownWebPage(content);
    if (page == nullptr || !page->isPageLoaded() || page->getBrowser() != view || !view->isPageShown())
        ok = fail("the F10 page shown before did not come back as it was");
    ok = writeWholeScreenPicture(output.getChildFile(style + "_page_back.png")) && ok;
    return standIn.delayPages(0) && ok;
}

bool drive(MainWindow& window, const WebStandIn& standIn, const juce::String& style, const juce::File& output) {
    auto& content = window.getContent();
    bool ok = aSlowPageShowsItsLoadingAndComesBackAsItWas(content, standIn, style, output);
    ok = typingOnThePage(content, standIn) && ok;
    ok = escapeLeavesThePage(window, content, standIn) && ok;
    ok = aFailedPageIsRetriedByKeys(window, content, standIn, style, output) && ok;
    ok = aKilledHostIsToldAndRetried(standIn, content, style, output) && ok;
    // A child that ended a moment ago may not have been reaped yet.
    return (waitFor([] { return defunctChildren().empty(); }, kPageWait) ||
            fail("children of the program left defunct: " + defunctChildren())) &&
           ok;
}

}  // namespace

int main(int argc, char* argv[]) { return runWholeProgramInBothSkins(argc, argv, "qv_web_page_keys_live", drive); }
