// The web pages live in the program: goes through the start-up in a laid-out run folder (the
// current directory) against the local stand-ins, opens "最新资讯" from the main menu's "资讯",
// waits until the web application stand-in's page shows in the view, has a page button open the
// K-line page and another the pop-up web window, and writes pictures of the main window and of
// the pop-up window as the screen shows them (the browser host's page included) in both skins.
// Fails when a step does not come. Run under an X server (Xvfb does):
//
//     qv_web_screenshots <output folder> <web stand-in's address, "http://host:port">
#include <iostream>

#include <juce_gui_basics/juce_gui_basics.h>

#include "account/users/user_mgr.h"
#include "app/layout/base_content.h"
#include "app/main/main_content.h"
#include "app/main/main_window.h"
#include "app/main/program_hooks.h"
#include "app/main/startup.h"
#include "app/menu/main_menu_component.h"
#include "app/skin/look_and_feel_mgr.h"
#include "app/skin/menu_property.h"
#include "screen_picture.h"
#include "web/browser/cef_browser.h"
#include "web/browser/web_component_mgr.h"
#include "web/dialog/web_dialog.h"
#include "web/page/web_component.h"

#include "../../app/test_support/screenshot_program.h"

namespace {

constexpr int kLoginWait = 60000;
constexpr int kPageWait = 60000;

juce::String utf8(const char* text) { return juce::String::fromUTF8(text); }

// The stand-in's mailboxes: a command for a page's button, and what its pages reported seeing.
class StandIn {
public:
    explicit StandIn(juce::String siteAddress) : site(std::move(siteAddress)) {}

    // Queues the button for the next page of the route that asks; true once the stand-in took it.
    // Written on a socket of our own: the request and its body go out as one piece.
    bool press(const juce::String& route, const juce::String& button) const {
        const juce::URL address(site);
        juce::StreamingSocket socket;
        if (!socket.connect(address.getDomain(), address.getPort(), 5000))
            return fail("the web stand-in takes no connection");
        const auto body = (route + "\n" + button).toStdString();
        const auto request = "POST /drive HTTP/1.1\r\nHost: " + address.getDomain().toStdString() +
                             "\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\nConnection: close\r\n\r\n" + body;
        if (socket.write(request.data(), static_cast<int>(request.size())) != static_cast<int>(request.size()))
            return fail("the web stand-in did not take the button");
        char answer[64] = {};
        if (socket.waitUntilReady(true, 5000) != 1 || socket.read(answer, sizeof(answer) - 1, false) <= 0 ||
            !juce::String(answer).startsWith("HTTP/1.1 200"))
            return fail("the web stand-in refused the button");
        return true;
    }
    // How many times a page of the route reported the key (the stand-in keeps every report).
    int count(const juce::String& route, const juce::String& key) const {
        const auto stream = juce::URL(site + "/seen").createInputStream(
            juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inAddress).withConnectionTimeoutMs(5000));
        if (stream == nullptr)
            return 0;
        int found = 0;
        const auto seen = juce::JSON::parse(stream->readEntireStreamAsString());
        if (const auto* entries = seen.getArray())
            for (const auto& entry : *entries)
                if (entry["route"].toString() == route && entry["key"].toString() == key)
                    ++found;
        return found;
    }
    // What the stand-in's pages reported, for a step that did not come.
    void tell() const {
        const auto stream = juce::URL(site + "/seen").createInputStream(
            juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inAddress).withConnectionTimeoutMs(5000));
        std::cerr << "the stand-in's pages reported: "
                  << (stream != nullptr ? stream->readEntireStreamAsString() : juce::String("(no answer)")) << "\n";
    }

private:
    const juce::String site;
};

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

bool shootSkin(MainWindow& window, const StandIn& standIn, const juce::String& style, const juce::File& output) {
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
    if (!openNewsFromTheMenu(content) || !newsPageLoaded(content))
        return fail("the news page did not come back");
    letMessagesRun(500);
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
    return ok;
}

bool runProgram(const juce::File& output, const StandIn& standIn) {
    // The browser host lies in the run folder, beside the program it stands in for.
    CWebComponentMgr::getInstance()->setHostPlace(
        {juce::File::getCurrentWorkingDirectory().getChildFile("qv_browser_host").getFullPathName().toStdString(), {}});
    bool quitAsked = false;
    StartupSequence startup([&quitAsked] { quitAsked = true; });
    // The watch lists as the program has them.
    startup.setHooks(programHooks());
    startup.initialise(utf8("Quillfen（v1.9.0）"));
    bool ok = true;
    letMessagesRun(300);
    if (startup.getLoginPage() == nullptr)
        ok = fail("no login page");
    if (ok)
        startup.getLoginPage()->getGuestLink().triggerClick();
    if (ok && !waitFor([&] { return startup.getMainWindow() != nullptr || quitAsked; }, kLoginWait))
        ok = fail("the main window did not open");
    if (ok && startup.getMainWindow() == nullptr)
        ok = fail("the program quit before its main window opened");
    if (ok) {
        // For the script, which looks for it in the log files.
        juce::File::getCurrentWorkingDirectory().getChildFile("issued_tokens").appendText(
            juce::String(CUserMgr::getToken()) + "\n");
        auto& window = *startup.getMainWindow();
        window.setFullScreen(false);
        window.setBounds(0, 0, 1440, 900);
        CLookAndFeelMgr::getInstance()->applyStyle(0);
        ok = shootSkin(window, standIn, "black", output);
        CLookAndFeelMgr::getInstance()->applyStyle(1);
        ok = shootSkin(window, standIn, "white", output) && ok;
        CLookAndFeelMgr::getInstance()->applyStyle(0);
    }
    startup.shutdown();
    return ok;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::cerr << "usage: qv_web_screenshots <output folder> <web stand-in's address>\n";
        return 2;
    }
    const juce::String site(argv[2]);
    return runScreenshotProgram(2, argv, "qv_web_screenshots",
                                [&site](const juce::File& output) { return runProgram(output, StandIn(site)); });
}
