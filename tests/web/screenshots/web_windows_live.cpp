// The web pages' own windows live in the whole program: goes through the start-up in a laid-out
// run folder (the current directory) against the local stand-ins, the marketing interface
// included, logs in as the guest and waits for the landing pop-up, which must come no sooner than
// its delay after the main window and show the marketing stand-in's two pictures; pictures of it
// in both skins, then a click on the picture in view, which must open the picture's link as a web
// page of the main window. In each skin then: a notice pushed through the push stand-in's
// "POST /push" must slide up into the screen's corner with its page's text showing as it comes up
// and slide away by itself after its stay; an indicator's usage page must show in the video window from the web
// application stand-in with the user's token and information; and a click on the logo must say
// at once that the browser is being opened. Pictures of the whole screen as the X server shows
// it (the browser host's pages included):
//   <output>/{black,white}_landing_live.png  the landing pop-up over the main window
//   <output>/white_landing_link.png          the page a landing picture's click opened
//   <output>/{black,white}_notice_arriving.png  the notice pop-up half way up
//   <output>/{black,white}_notice.png        the notice pop-up come into the screen's corner
//   <output>/{black,white}_video_window.png  the video window with an indicator's usage page
//   <output>/{black,white}_logo_bubble.png   the bubble "正在打开浏览器…" over the main window
// Fails when a step does not come. Run under an X server (Xvfb does):
//
//     qv_web_windows_live <output folder> <web stand-in's address, "http://host:port">
#include <iostream>
#include <optional>
#include <set>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/layout/base_content.h"
#include "shell/commands/menu_commands.h"
#include "shell/main/main_content.h"
#include "shell/main/main_window.h"
#include "frame/menu/main_menu_component.h"
#include "look/skin/look_and_feel_mgr.h"
#include "look/widgets/qv_bubble.h"
#include "platform/settings.h"
#include "screen_picture.h"
#include "test_support/pixels.h"
#include "test_support/pointer_script.h"
#include "test_support/screenshot_program.h"
#include "web/landing/modeless_dialog.h"
#include "web/landing/sell_component.h"
#include "web/landing/sell_page.h"
#include "web/notice/message_post_dialog.h"
#include "web/page/web_component.h"
#include "web/video/video_window.h"
#include "whole_program.h"
#include "look/text/utf8.h"

namespace {

constexpr int kWindowWait = 60000;
constexpr int kPageWait = 30000;
// The log's clock reads milliseconds.
constexpr int kClockStepMs = 2;


double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

juce::String localSite(const char* service) {
    return "http://127.0.0.1:" + juce::String(platform::Settings::current().getInt(std::string(service) + ".port", 0));
}

// When the program's log says the main window opened ("yyyy-mm-dd hh:mm:ss.mmm", local time).
std::optional<juce::Time> mainWindowOpened() {
    juce::StringArray lines;
    juce::File::getCurrentWorkingDirectory().getChildFile("log/QvStock.log").readLines(lines);
    for (int i = lines.size(); --i >= 0;) {
        const auto& line = lines[i];
        if (!line.contains("main window opens"))
            continue;
        const auto number = [&line](int from, int length) { return line.substring(from, from + length).getIntValue(); };
        return juce::Time(number(0, 4), number(5, 2) - 1, number(8, 2), number(11, 2), number(14, 2), number(17, 2),
                          number(20, 3), true);
    }
    return std::nullopt;
}

CModelessDialog* shownLandingWindow() {
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<CModelessDialog*>(desktop.getComponent(i)); window != nullptr && window->isVisible())
            return window;
    return nullptr;
}

Web_Component* shownWebPage(MainContentComponent& content) {
    auto* page = content.getPage();
    return page != nullptr ? dynamic_cast<Web_Component*>(page->findMainModule()) : nullptr;
}

// The landing pop-up after the main window opened: its delay, the stand-in's pictures
// and links, a picture of it in each skin, and the click on the picture in view.
bool runLanding(MainWindow& window, const juce::File& output) {
    CModelessDialog* landing = nullptr;
    if (!waitFor([&] { return (landing = shownLandingWindow()) != nullptr; }, kWindowWait))
        return fail("the landing pop-up did not open");
    const auto shownAt = juce::Time::getCurrentTime();
    const auto opened = mainWindowOpened();
    if (!opened)
        return fail("the program's log does not say when the main window opened");
    const auto afterMs = (shownAt - *opened).inMilliseconds();
    std::cout << "the landing pop-up opened " << afterMs / 1000.0 << " s after the main window\n";
    if (afterMs < CSellPage::showDelayMs - kClockStepMs)
        return fail("the landing pop-up opened before its delay was over");

    auto* carousel = dynamic_cast<CSellComponent*>(landing->getContentComponent());
    if (carousel == nullptr || carousel->getNumPictures() != 2)
        return fail("the landing pop-up does not hold the marketing stand-in's two pictures");
    const auto marketing = localSite("marketing");
    for (int i = 0; i < carousel->getNumPictures(); ++i) {
        const auto& picture = carousel->getPicture(i);
        if (picture.getImage().getWidth() != CSellComponent::width ||
            picture.getLink() != marketing + "/promo/10" + juce::String(i + 1))
            return fail("a landing picture is not the marketing stand-in's picture with its link");
    }

    // The pointer rests on the pictures: the carousel stands still for the pictures and the click.
    auto* peer = landing->getPeer();
    if (peer == nullptr)
        return fail("the landing pop-up is not on the screen");
    const auto centre = carousel->getScreenBounds().withHeight(CSellComponent::pictureHeight).getCentre();
    PointerScript::moveTo(*peer, centre);
    if (!waitFor([carousel] { return !carousel->mayAdvance(); }, kPageWait))
        return fail("the carousel goes on turning under the pointer");
    // A turn under way when the pointer came ends first.
    letMessagesRun(CSellComponent::slideMs + 500);
    bool ok = writeWholeScreenPicture(output.getChildFile("black_landing_live.png"));
    CLookAndFeelMgr::getInstance()->applyStyle(1);
    letMessagesRun(800);
    ok = writeWholeScreenPicture(output.getChildFile("white_landing_live.png")) && ok;

    const auto link = carousel->getPicture(carousel->getCurrentMarker()).getLink();
    PointerScript::press(*peer, centre);
    PointerScript::release(*peer, centre);
    if (!waitFor([&] { return !landing->isVisible(); }, kPageWait))
        return fail("the landing pop-up stayed open after a click on its picture");
    auto& content = window.getContent();
    const auto linkShown = [&] {
        auto* page = shownWebPage(content);
        return page != nullptr && page->getBrowser() != nullptr && page->getBrowser()->getAddress() == link &&
               page->isPageLoaded();
    };
    if (!waitFor(linkShown, kPageWait))
        return fail("the landing picture's link did not open as a web page");
    letMessagesRun(1500);
    return writeWholeScreenPicture(output.getChildFile("white_landing_link.png")) && ok;
}

juce::String noticeText() {
    auto* notice = new juce::DynamicObject();
    notice->setProperty("type", 2);
    notice->setProperty("title", utf8("系统公告"));
    // Like the push stand-in's demo notices, the page names no colours (nor encoding) of its own.
    notice->setProperty("page_html", utf8("<html><body><h3>收盘提醒</h3>"
                                          "<p>今日沪深两市已收盘，请留意明日开盘前的公告。</p></body></html>"));
    return juce::JSON::toString(juce::var(notice), true);
}

// Whether the pop-up below its title bar shows the notice's text, readable: most of it light,
// as a page that names no colours stands, and dark text on it.
bool noticePageShows(const MessagePostDialog& popup) {
    const auto screen = takeWholeScreenPicture();
    const auto page = popup.getScreenBounds().withTrimmedTop(CQvCommonDialog::titleBarHeight).reduced(4);
    if (!screen.isValid() || page.isEmpty())
        return false;
    int light = 0, dark = 0;
    for (int y = page.getY(); y < page.getBottom(); ++y)
        for (int x = page.getX(); x < page.getRight(); ++x) {
            const float brightness = screen.getPixelAt(x, y).getPerceivedBrightness();
            light += brightness > 0.9f ? 1 : 0;
            dark += brightness < 0.4f ? 1 : 0;
        }
    // Two lines of text leave far more than a hundred dark pixels.
    return light * 2 > page.getWidth() * page.getHeight() && dark > 100;
}

// A notice pushed through the push stand-in slides in with its page's text showing (its first
// notice came up blank while its host started) and slides away by itself.
bool runNotice(const juce::String& style, const juce::File& output) {
    auto* popup = MessagePostDialog::getInstanceWithoutCreating();
    if (popup == nullptr)
        return fail("the main window made no notice pop-up");
    const int pushPort = platform::Settings::current().getInt("push.port", 0);
    const auto text = noticeText();
    // The stand-in says how many subscribers it reached: none until the program's push channel is in.
    const auto deadline = nowMs() + kWindowWait;
    bool delivered = false;
    while (!delivered && nowMs() < deadline) {
        const auto answer = juce::JSON::parse(postToStandIn(pushPort, "/push", text));
        delivered = static_cast<int>(answer.getProperty("delivered", 0)) > 0;
        if (!delivered)
            letMessagesRun(500);
    }
    if (!delivered)
        return fail("the push stand-in reached no subscriber");

    const auto hidden = popup->getHiddenBounds();
    const auto shown = popup->getShownBounds();
    std::set<int> tops;
    bool ok = true, halfWay = false;
    const auto inPlace = [&] {
        if (popup->isOnDesktop())
            tops.insert(popup->getY());
        if (!halfWay && popup->isShown() && popup->getY() <= shown.getY() + MessagePostDialog::height / 2) {
            halfWay = true;
            ok = writeWholeScreenPicture(output.getChildFile(style + "_notice_arriving.png"));
        }
        return popup->isShown() && !popup->isMoving() && popup->getBounds() == shown;
    };
    if (!waitFor(inPlace, kWindowWait))
        return fail("the pushed notice did not come up in the screen's corner");
    if (tops.lower_bound(shown.getY() + 1) == tops.lower_bound(hidden.getY()))
        return fail("the notice pop-up jumped into place instead of sliding in");
    // Its page was drawn before it came up (NoticePopupTest holds the order, the live notice test
    // the text as it first shows); the host draws it again where the window now shows.
    if (!waitFor([&] { return noticePageShows(*popup); }, kWindowWait))
        return fail("the notice in place never showed its page's text");
    ok = writeWholeScreenPicture(output.getChildFile(style + "_notice.png")) && ok;

    const auto shownAt = nowMs();
    if (!waitFor([&] { return !popup->isOnDesktop(); },
                 MessagePostDialog::defaultStayMs + 2 * MessagePostDialog::slideMs + 10000))
        return fail("the notice pop-up did not go away after its stay");
    std::cout << "the notice went away " << (nowMs() - shownAt) / 1000.0 << " s after it came into place\n";
    return ok;
}

// An indicator's usage page from the web application stand-in in the video window.
bool runVideoWindow(const WebStandIn& standIn, const juce::String& style, const juce::File& output) {
    // The page's route carries the login token after the id.
    const juce::String id("10086"), route("/quota/10086");
    const auto before = standIn.count(route, "route");
    const auto tokensBefore = standIn.count(route, "tokenCarried");
    const auto infosBefore = standIn.count(route, "qvUserInfo");
    auto* video = CVideoWindow::getInstance();
    video->showIndicatorUsage("MACD", id);
    if (!video->isOnDesktop() || !video->isVisible())
        return fail("the video window did not open");
    bool ok = waitFor([&] { return standIn.count(route, "route") > before; }, kPageWait);
    // The page shows that the user's token came in its address and the user information once it
    // had loaded.
    const bool userCame = ok && waitFor(
                                    [&] {
                                        return standIn.count(route, "tokenCarried") > tokensBefore &&
                                               standIn.count(route, "qvUserInfo") > infosBefore;
                                    },
                                    kPageWait);
    if (userCame) {
        letMessagesRun(1500);
        ok = writeWholeScreenPicture(output.getChildFile(style + "_video_window.png"));
    } else {
        standIn.tell();
        ok = fail(ok ? "the indicator's usage page did not get the user's token and information"
                     : "the indicator's usage page did not show in the video window");
    }
    video->closeButtonPressed();
    if (video->isOnDesktop() || video->getBrowser() != nullptr)
        return fail("the video window kept its view after closing");
    return ok;
}

// A click on the logo says at once that the browser is being opened: the bubble over the main
// window, photographed while a browser opener of the test's own (which opens nothing) runs.
bool runLogoBubble(MainWindow& window, const juce::String& style, const juce::File& output) {
    const auto release = output.getChildFile("logo_opener_release");
    const auto opener = output.getChildFile("logo_opener.sh");
    release.deleteFile();
    if (!opener.replaceWithText("#!/bin/sh\nwhile [ ! -f \"" + release.getFullPathName() +
                                    "\" ]; do sleep 0.05; done\nexit 0\n",
                                false, false, "\n") ||
        !opener.setExecutePermission(true))
        return fail("the browser opener could not be written");
    auto& commands = window.getContent().getMenuCommands();
    commands.setBrowserOpener(opener.getFullPathName().toStdString());
    commands.menuButtonClicked(logoCode);
    const auto opening = utf8("正在打开浏览器…");
    auto* bubble = QvBubble::getInstanceWithoutCreating();
    bool ok = bubble != nullptr && bubble->getTarget() != nullptr && bubble->getText() == opening && bubble->isShowing();
    if (ok) {
        letMessagesRun(300);
        ok = writeWholeScreenPicture(output.getChildFile(style + "_logo_bubble.png"));
    } else {
        fail("a click on the logo showed no \"正在打开浏览器…\"");
    }
    release.create();
    ok = (waitFor([] {
              auto* shown = QvBubble::getInstanceWithoutCreating();
              return shown == nullptr || shown->getTarget() == nullptr;
          },
          kPageWait) ||
          fail("the bubble did not go")) &&
         ok;
    opener.deleteFile();
    release.deleteFile();
    return ok;
}

bool runWindows(MainWindow& window, const juce::File& output, const WebStandIn& standIn) {
    bool ok = runLanding(window, output);
    // The notice and the video window come over the home page.
    window.getContent().openHomePage();
    for (const auto* style : {"black", "white"}) {
        CLookAndFeelMgr::getInstance()->applyStyle(juce::String(style) == "black" ? 0 : 1);
        letMessagesCatchUp();
        ok = runNotice(style, output) && ok;
        ok = runVideoWindow(standIn, style, output) && ok;
        ok = runLogoBubble(window, style, output) && ok;
    }
    return ok;
}

}  // namespace

int main(int argc, char* argv[]) { return runWholeProgram(argc, argv, "qv_web_windows_live", runWindows); }
