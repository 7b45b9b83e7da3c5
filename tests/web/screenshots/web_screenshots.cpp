// The web pages live in the program: goes through the start-up in a laid-out run folder (the
// current directory) against the local stand-ins, opens "最新资讯" from the main menu's "资讯",
// waits until the web application stand-in's page shows in the view, has a page button open the
// K-line page and another the pop-up web window, and writes pictures of the main window and of
// the pop-up window as the screen shows them (the browser host's page included) in both skins.
// Then the page goes to the same stand-in under another host name, which no setting names: that
// page gets neither the login token nor the watch list and its request to delete a watch-list
// entry is refused (pictured as <skin>_web_foreign_page.png).
// Fails when a step does not come. Run under an X server (Xvfb does):
//
//     qv_web_screenshots <output folder> <web stand-in's address, "http://host:port">
#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/components/watch_list_store.h"
#include "frame/layout/base_content.h"
#include "shell/main/main_content.h"
#include "shell/main/main_window.h"
#include "frame/menu/main_menu_component.h"
#include "look/skin/menu_property.h"
#include "screen_picture.h"
#include "test_support/screenshot_program.h"
#include "web/browser/cef_browser.h"
#include "web/dialog/web_dialog.h"
#include "web/page/web_component.h"
#include "whole_program.h"
#include "look/text/utf8.h"

namespace {

constexpr int kPageWait = 60000;

Web_Component* shownWebPage(MainContentComponent& content) {
    auto* page = content.getPage();
    return page != nullptr ? dynamic_cast<Web_Component*>(page->findMainModule()) : nullptr;
}

// "最新资讯" under "资讯" in the main menu, chosen as the menu strip chooses it.
bool openNewsFromTheMenu(MainContentComponent& content) {
    for (const auto& entry : MenuPropery::getInstance()->getItems()) {
        if (entry.menu_name != utf8("资讯"))
            continue;
        for (const auto& child : entry.child)
            if (child.menu_name == utf8("最新资讯")) {
                content.getMainMenu()->menuItemChosen(child);
                return true;
            }
    }
    return fail("the main menu has no 资讯 > 最新资讯");
}

bool newsPageLoaded(MainContentComponent& content) {
    return waitFor([&] { auto* page = shownWebPage(content); return page != nullptr && page->isPageLoaded(); },
                   kPageWait);
}

// Shows the news page again and waits until it is there: come back as it was left, or (the skin
// changed since) loaded anew with its new document running: a button queued earlier could be taken
// by the document the reload replaces, and be lost with it.
bool reopenNewsPage(MainContentComponent& content, const WebStandIn& standIn) {
    const auto route = juce::String("/news/latest");
    const auto documentsBefore = standIn.count(route, "route");
    if (!openNewsFromTheMenu(content))
        return false;
    letMessagesCatchUp();
    if (auto* page = shownWebPage(content); page != nullptr && page->isPageLoaded())
        return true;
    if (!newsPageLoaded(content))
        return fail("the news page did not come back");
    if (!waitFor([&] { return standIn.count(route, "route") > documentsBefore; }, kPageWait))
        return standIn.tell(), fail("the news page shown again did not report its new document");
    return true;
}

// Whether the program's log has a line that holds the text.
bool logSays(const juce::String& text) {
    return juce::File::getCurrentWorkingDirectory().getChildFile("log/QvStock.log").loadFileAsString().contains(text);
}

bool inDefaultWatchList(const juce::String& code) {
    auto* store = WatchListStore::installed();
    return store != nullptr && juce::StringArray::fromTokens(store->getGroupCodesText(WatchListStore::defaultGroupKey()),
                                                             ",", "")
                                   .contains(code);
}

// The news page, shown again, goes to the same stand-in under the host name "localhost", another
// origin than the settings' "127.0.0.1": the program refuses that page everything.
bool foreignPageIsRefused(MainWindow& window, const WebStandIn& standIn, const juce::String& style,
                          const juce::File& output) {
    if (!reopenNewsPage(window.getContent(), standIn))
        return false;
    if (!standIn.address().contains("//127.0.0.1:"))
        return fail("the web stand-in is not on 127.0.0.1: " + standIn.address());
    const auto route = juce::String("/news/foreign");
    const auto routesBefore = standIn.count(route, "route");
    const auto sentBefore = standIn.count(route, "sent");
    const auto foreign = standIn.address().replace("//127.0.0.1:", "//localhost:") + "/#" + route + "?style=" + style;
    if (!inDefaultWatchList("SH600000"))
        return fail("SH600000 is not in the watch list before the foreign page");
    if (!standIn.press("/news/latest", "go:" + foreign))
        return false;
    if (!waitFor([&] { return standIn.count(route, "route") > routesBefore; }, kPageWait))
        return standIn.tell(), fail("the page of the other origin did not show");
    const auto refusals = juce::String("a page that is not the maker's (") + foreign.upToFirstOccurrenceOf("/#", false, false) +
                          ") asked for deleteMyStockGroup; refused";
    if (!standIn.press(route, "deleteMyStockGroup"))
        return false;
    if (!waitFor([&] { return standIn.count(route, "sent") > sentBefore; }, kPageWait))
        return standIn.tell(), fail("the page of the other origin did not send its request");
    if (!waitFor([&] { return logSays(refusals); }, kPageWait))
        return fail("the program did not log the refusal: " + refusals);
    bool ok = (inDefaultWatchList("SH600000") || fail("the foreign page's delete was carried out")) &&
              (standIn.count(route, "qvUserInfo") == 0 || fail("the login token went to the foreign page")) &&
              (standIn.count(route, "qvClientData") == 0 || fail("the watch list went to the foreign page"));
    letMessagesRun(800);
    return writeScreenPicture(window, output.getChildFile(style + "_web_foreign_page.png")) && ok;
}

bool shootSkin(MainWindow& window, const WebStandIn& standIn, const juce::String& style, const juce::File& output) {
    auto& content = window.getContent();
    const auto route = juce::String("/news/latest");
    const auto popupRoute = juce::String("/popup/demo");
    // The stand-in keeps the reports of earlier skins: each step waits for reports of its own.
    const auto tokensBefore = standIn.count(route, "qvUserInfo");
    const auto watchListsBefore = standIn.count(route, "qvClientData");
    const auto quotesBefore = standIn.count(route, "qvQuotation");
    if (!openNewsFromTheMenu(content))
        return false;
    // The menu carries its entry out once the click is over.
    if (!waitFor([&] { return content.getCurrentPage().name == "news.json"; }, kPageWait))
        return fail("资讯 did not open news.json");
    if (!newsPageLoaded(content))
        return fail("the news page did not load in its view");
    // The page has shown in the view once it reports the login token pushed to it.
    if (!waitFor([&] { return standIn.count(route, "qvUserInfo") > tokensBefore; }, kPageWait))
        return standIn.tell(), fail("the stand-in's page did not show in the view");
    // The page puts SH600000 into the watch list (it has it from the start in the second skin) and
    // asks for live quotes anew: the watch list and the quotes of the stand-in gateway's market
    // reach it.
    if (!standIn.press(route, "addMyStockGroup") || !standIn.press(route, "cancelQuotation") ||
        !standIn.press(route, "registerQuotation"))
        return false;
    if (!waitFor([&] { return standIn.count(route, "qvClientData") > watchListsBefore; }, kPageWait))
        return standIn.tell(), fail("the page's watch list did not come back to it");
    if (!waitFor([&] { return standIn.count(route, "qvQuotation") >= quotesBefore + 3; }, kPageWait))
        return standIn.tell(), fail("the page's live quotes did not come");
    letMessagesRun(800);
    bool ok = writeScreenPicture(window, output.getChildFile(style + "_web_page.png"));

    // A page button opens the K-line page.
    if (!standIn.press(route, "toKPage"))
        return false;
    if (!waitFor([&] { return content.getCurrentPage().name == "kline.json"; }, kPageWait))
        return standIn.tell(), fail("the page's K-line button did not open kline.json");

    // Back on the news page, another opens the pop-up web window.
    if (!reopenNewsPage(content, standIn))
        return false;
    const auto popupsBefore = standIn.count(popupRoute, "route");
    if (!standIn.press(route, "toPopupWindow"))
        return false;
    const auto dialogShown = [] {
        auto* dialog = WebDialog::getInstanceWithoutCreating();
        return dialog != nullptr && dialog->isVisible();
    };
    if (!waitFor([&] { return dialogShown() && standIn.count(popupRoute, "route") > popupsBefore; }, kPageWait))
        return standIn.tell(), fail("the page's pop-up button did not show the pop-up web window");
    auto& dialog = *WebDialog::getInstanceWithoutCreating();
    if (!dialog.getAddress().contains("style=" + style))
        return fail("the pop-up page is not in the skin of the page that opened it");
    letMessagesRun(1500);
    ok = writeScreenPicture(dialog, output.getChildFile(style + "_web_dialog.png")) && ok;
    dialog.closeButtonPressed();
    return foreignPageIsRefused(window, standIn, style, output) && ok;
}

}  // namespace

int main(int argc, char* argv[]) { return runWholeProgramInBothSkins(argc, argv, "qv_web_screenshots", shootSkin); }
