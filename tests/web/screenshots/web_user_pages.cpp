// The login token and the user information reach every page of the maker's hosts in the whole
// program, against the local stand-ins: the detail panel's 资讯 tab on the intraday page and 公告
// carry the token in their address, 通知中心 (from the main menu's bell) in its route and the
// notice its 公告 link opens in its address again, and each receives "qvUserInfo=" (the web
// application stand-in reports both); a picture of each as the screen shows it, in both skins,
// into the output folder (user_pages_<skin>_<page>.png).
// While each page opens, pictures taken one after another until it has loaded show no white in
// the page's place in the black skin (the page stands on the skin's background before it shows).
// Fails when a page does not get them or flashes white. Run under an X server (Xvfb does):
//
//     qv_web_user_pages <output folder> <web stand-in's address, "http://host:port">
#include <iostream>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/components/base_component.h"
#include "frame/components/component_mgr.h"
#include "shell/commands/menu_commands.h"
#include "shell/main/main_content.h"
#include "shell/main/main_window.h"
#include "frame/menu/main_menu_component.h"
#include "frame/security/single_variety_information.h"
#include "screen_picture.h"
#include "test_support/screenshot_program.h"
#include "whole_program.h"

namespace {

constexpr int kPageWait = 60000;
constexpr int kNewsTab = 4;
// White text on the black skin's page (its title) covers far less of it than this.
constexpr double kMostWhite = 0.01;

struct Counts {
    Counts(const WebStandIn& standIn, const juce::String& route)
        : tokens(standIn.count(route, "tokenCarried")), infos(standIn.count(route, "qvUserInfo")) {}
    int tokens;
    int infos;
};

// Waits until a page of the route has reported, since the counts taken before it opened, that
// its address carried the token and that the user information came. While it waits in the black
// skin, the page's place (the named web component) is photographed again and again: no picture
// may show it white.
bool pageGotTheUser(MainWindow& window, const WebStandIn& standIn, const juce::String& route, const Counts& before,
                    const juce::String& component, const juce::String& style, const char* page) {
    const auto name = juce::String::fromUTF8(page);
    const auto tokenCame = [&] { return standIn.count(route, "tokenCarried") > before.tokens; };
    const auto infoCame = [&] { return standIn.count(route, "qvUserInfo") > before.infos; };
    double mostWhite = 0.0;
    int pictures = 0;
    const auto lookForWhite = [&] {
        if (style != "black")
            return;
        auto* shown = CComponentMgr::getInstance()->findComponent(component);
        if (shown == nullptr || !shown->isShowing())
            return;
        const auto area = window.getLocalArea(shown, shown->getLocalBounds());
        const auto white = shareOfPixels(takeScreenPicture(window), area, [](juce::Colour pixel) {
            return pixel.getRed() > 235 && pixel.getGreen() > 235 && pixel.getBlue() > 235;
        });
        mostWhite = std::max(mostWhite, white);
        ++pictures;
    };
    const bool came = waitFor(
        [&] {
            lookForWhite();
            return tokenCame() && infoCame();
        },
        kPageWait);
    if (style == "black")
        std::cout << name << ": " << pictures << " pictures while it opened, at most " << mostWhite * 100
                  << "% of its place white\n";
    if (!came) {
        standIn.tell();
        return fail(name + (tokenCame() ? ": the user information did not reach the page"
                                         : ": no login token in the page's address"));
    }
    if (style == "black" && pictures == 0)
        return fail(name + ": its place was never seen while it opened");
    return mostWhite < kMostWhite || fail(name + " showed white while it opened");
}

bool shootSkin(MainWindow& window, const WebStandIn& standIn, const juce::String& style, const juce::File& output) {
    auto& content = window.getContent();
    const auto file = [&](const char* page) { return output.getChildFile("user_pages_" + style + "_" + page + ".png"); };

    // The intraday page's detail panel, its 资讯 tab.
    const juce::String newsRoute("/news/stock");
    const Counts news(standIn, newsRoute);
    content.showPage("min.json", "SH600000", {}, 0, {}, false);
    SingleVarietyInformation* panel = nullptr;
    const auto panelShown = [&panel] {
        panel = dynamic_cast<SingleVarietyInformation*>(CComponentMgr::getInstance()->findComponent("SingleStockInfo"));
        return panel != nullptr;
    };
    if (!waitFor(panelShown, kPageWait) || !letMessagesCatchUp())
        return fail("min.json has no detail panel");
    panel->showTab(kNewsTab);
    bool ok = pageGotTheUser(window, standIn, newsRoute, news, "WebBrowser_ssi", style, "资讯");
    letMessagesRun(800);
    ok = writeScreenPicture(window, file("detail_news")) && ok;

    // 公告, a page of the main window.
    const juce::String noticesRoute("/news/announcement");
    const Counts notices(standIn, noticesRoute);
    content.showPage("announcemt.json", {}, {}, 0, {}, false);
    ok = pageGotTheUser(window, standIn, noticesRoute, notices, "WebBrowser_news", style, "公告") && ok;
    letMessagesRun(800);
    ok = writeScreenPicture(window, file("announcements")) && ok;

    // 通知中心, a page of its own in the main window: the token in its route.
    const juce::String centreRoute("/messageCenter");
    const Counts centre(standIn, centreRoute);
    // In the skin's style: it once came black in the white skin.
    const auto styled = [&, before = standIn.count(centreRoute, "style " + style)] {
        return standIn.count(centreRoute, "style " + style) > before;
    };
    content.getMenuCommands().menuButtonClicked(noticeCode);
    ok = pageGotTheUser(window, standIn, centreRoute, centre, "WebBrowser", style, "通知中心") && ok;
    ok = (waitFor(styled, kPageWait) || fail("通知中心 did not come in the skin's style")) && ok;
    letMessagesRun(800);
    ok = writeScreenPicture(window, file("message_centre")) && ok;

    // Its 公告 link opens the notice in the same place, with the token and the user information.
    const juce::String noticeRoute("/news/notice");
    const Counts notice(standIn, noticeRoute);
    if (!standIn.press(centreRoute, "link-noticeInfo"))
        return fail("the stand-in did not take the press of 公告");
    ok = pageGotTheUser(window, standIn, noticeRoute, notice, "WebBrowser", style, "通知中心 → 公告") && ok;
    letMessagesRun(800);
    ok = writeScreenPicture(window, file("message_centre_notice")) && ok;
    return ok;
}

}  // namespace

int main(int argc, char* argv[]) { return runWholeProgramInBothSkins(argc, argv, "qv_web_user_pages", shootSkin); }
