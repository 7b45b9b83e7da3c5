// The login token and the user information reach every page of the maker's hosts in the whole
// program, against the local stand-ins: the detail panel's 资讯 tab on the intraday page carries
// the token in its address and receives "qvUserInfo="; 公告 carries it in its address and 通知中心
// (from the main menu's bell) in its route (the web application stand-in reports each); a picture of each as the screen shows it, in both skins,
// into the output folder (user_pages_<skin>_<page>.png).
// Fails when a page does not get them. Run under an X server (Xvfb does):
//
//     qv_web_user_pages <output folder> <web stand-in's address, "http://host:port">
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/components/component_mgr.h"
#include "app/commands/menu_commands.h"
#include "app/main/main_content.h"
#include "app/main/main_window.h"
#include "app/menu/main_menu_component.h"
#include "app/security/single_variety_information.h"
#include "screen_picture.h"
#include "test_support/screenshot_program.h"
#include "whole_program.h"

namespace {

constexpr int kPageWait = 60000;
constexpr int kNewsTab = 4;

// Waits until a page of the route has reported, since the counts given, that its address carried
// the token and that the user information came.
bool pageGotTheUser(const WebStandIn& standIn, const juce::String& route, int tokensBefore, int infosBefore,
                    const char* page) {
    if (!waitFor([&] { return standIn.count(route, "tokenCarried") > tokensBefore; }, kPageWait))
        return standIn.tell(), fail(juce::String::fromUTF8(page) + ": no login token in the page's address");
    if (!waitFor([&] { return standIn.count(route, "qvUserInfo") > infosBefore; }, kPageWait))
        return standIn.tell(), fail(juce::String::fromUTF8(page) + ": the user information did not reach the page");
    return true;
}

struct Counts {
    Counts(const WebStandIn& standIn, const juce::String& route)
        : tokens(standIn.count(route, "tokenCarried")), infos(standIn.count(route, "qvUserInfo")) {}
    int tokens;
    int infos;
};

bool shootSkin(MainWindow& window, const WebStandIn& standIn, const juce::String& style, const juce::File& output) {
    auto& content = window.getContent();
    const auto file = [&](const char* page) { return output.getChildFile("user_pages_" + style + "_" + page + ".png"); };

    // The intraday page's detail panel, its 资讯 tab.
    const juce::String newsRoute("/news/stock");
    const Counts news(standIn, newsRoute);
    content.showPage("min.json", "SH600000", {}, 0, {}, false);
    letMessagesRun(500);
    auto* panel = dynamic_cast<SingleVarietyInformation*>(CComponentMgr::getInstance()->findComponent("SingleStockInfo"));
    if (panel == nullptr)
        return fail("min.json has no detail panel");
    panel->showTab(kNewsTab);
    bool ok = pageGotTheUser(standIn, newsRoute, news.tokens, news.infos, "资讯");
    letMessagesRun(800);
    ok = writeScreenPicture(window, file("detail_news")) && ok;

    // 公告.
    const juce::String noticesRoute("/news/announcement");
    const Counts notices(standIn, noticesRoute);
    content.showPage("announcemt.json", {}, {}, 0, {}, false);
    if (!waitFor([&] { return standIn.count(noticesRoute, "tokenCarried") > notices.tokens; }, kPageWait)) {
        standIn.tell();
        ok = fail("公告: no login token in the page's address");
    }
    letMessagesRun(800);
    ok = writeScreenPicture(window, file("announcements")) && ok;

    // 通知中心, a page of its own in the main window: the token in its route.
    const juce::String centreRoute("/messageCenter");
    const auto centreTokens = standIn.count(centreRoute, "tokenCarried");
    content.getMenuCommands().menuButtonClicked(noticeCode);
    if (!waitFor([&] { return standIn.count(centreRoute, "tokenCarried") > centreTokens; }, kPageWait)) {
        standIn.tell();
        ok = fail("通知中心: no login token in the page's address");
    }
    letMessagesRun(800);
    ok = writeScreenPicture(window, file("message_centre")) && ok;
    return ok;
}

}  // namespace

int main(int argc, char* argv[]) { return runWholeProgramInBothSkins(argc, argv, "qv_web_user_pages", shootSkin); }
