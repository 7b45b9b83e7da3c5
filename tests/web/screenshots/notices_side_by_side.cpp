// One of two copies of the whole program that one user runs side by side (one private folder,
// two run folders, each with its own stand-ins and X server; notices_side_by_side.sh starts both):
// logs in as the guest and, twice, pushes a notice of its own side through its push stand-in
// while the other copy does the same. Once both copies have shown their notice, the page this
// pop-up shows must be its own notice's, in its title, its file and on the screen (each side's
// page has a colour of its own). The copies meet through marks in a folder they share: each
// step waits until the other copy has come as far.
//
//     qv_notices_side_by_side <output folder> <web stand-in's address> <side> <other side> <meeting folder>
//
// side and other side are "A" or "B". Fails when a step does not come, or when the pop-up shows the
// other copy's notice; a picture of the screen then goes to <output>/notices_side_by_side_<side>.png.
#include <iostream>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/dialogs/common_dialog.h"
#include "platform/settings.h"
#include "screen_picture.h"
#include "test_support/pointer_script.h"
#include "test_support/screenshot_program.h"
#include "web/notice/message_post_dialog.h"
#include "whole_program.h"
#include "look/text/utf8.h"

namespace {

constexpr int kStepWait = 120000;

struct Side {
    juce::String name, other;
    juce::File meeting;
};

// Each side's page stands on a colour of its own.
juce::Colour pageColour(const juce::String& side) {
    return side == "A" ? juce::Colour(0xffffc0c0) : juce::Colour(0xffc0c0ff);
}

juce::String noticeTitle(const juce::String& side, int round) {
    return utf8("系统公告 X") + side + "0" + juce::String(round);
}

juce::String noticePage(const juce::String& side, int round) {
    return "<html><body style=\"background:#" + pageColour(side).toDisplayString(false) + "\"><h3>" +
           noticeTitle(side, round) + "-01</h3><p>" + utf8("今日沪深两市已收盘。") + "</p></body></html>";
}

// This side has come as far as the step; true once the other side has too.
bool meet(const Side& side, const juce::String& step) {
    side.meeting.getChildFile(side.name + "-" + step).create();
    const auto other = side.meeting.getChildFile(side.other + "-" + step);
    return waitFor([&] { return other.exists(); }, kStepWait) ||
           fail("side " + side.name + ": the other copy did not come to \"" + step + "\"");
}

bool pushNotice(const Side& side, int round) {
    auto* notice = new juce::DynamicObject();
    notice->setProperty("type", 2);
    notice->setProperty("title", noticeTitle(side.name, round));
    notice->setProperty("page_html", noticePage(side.name, round));
    const auto text = juce::JSON::toString(juce::var(notice), true);
    const int pushPort = platform::Settings::current().getInt("push.port", 0);
    // The stand-in says how many subscribers it reached: none until the program's push channel is in.
    const auto delivered = [&] {
        return static_cast<int>(juce::JSON::parse(postToStandIn(pushPort, "/push", text)).getProperty("delivered", 0)) > 0;
    };
    return waitFor(delivered, kStepWait) || fail("side " + side.name + ": the push stand-in reached no subscriber");
}

// The pop-up's page on the screen stands mostly on the colour.
bool pageStandsOn(const MessagePostDialog& popup, juce::Colour colour) {
    const auto area = popup.getScreenBounds().withTrimmedTop(CQvCommonDialog::titleBarHeight).reduced(4);
    const auto near = [colour](juce::Colour pixel) {
        return std::abs(pixel.getRed() - colour.getRed()) < 24 && std::abs(pixel.getGreen() - colour.getGreen()) < 24 &&
               std::abs(pixel.getBlue() - colour.getBlue()) < 24;
    };
    return shareOfPixels(takeWholeScreenPicture(), area, near) > 0.5;
}

// The pointer over the pop-up keeps it up while the screen is looked at.
void holdUp(MessagePostDialog& popup) {
    if (auto* peer = popup.getPeer()) {
        const auto area = popup.getScreenBounds();
        PointerScript::moveTo(*peer, area.getTopLeft() - juce::Point<int>(20, 20));
        PointerScript::moveTo(*peer, area.getCentre());
    }
}

bool runRound(const Side& side, int round, const juce::File& output) {
    auto* popup = MessagePostDialog::getInstanceWithoutCreating();
    if (popup == nullptr)
        return fail("the main window made no notice pop-up");
    const auto step = [round](const char* what) { return juce::String(what) + juce::String(round); };
    if (!meet(side, step("ready")) || !pushNotice(side, round))
        return false;
    const auto title = noticeTitle(side.name, round);
    if (!waitFor([&] { return popup->getName() == title && popup->getAddress().isNotEmpty(); }, kStepWait))
        return fail("side " + side.name + ": notice " + title + " did not come up");
    if (!meet(side, step("shown")))
        return false;

    bool ok = true;
    // Both copies have written their notice: this copy's page is still its own.
    const auto page = juce::URL(popup->getAddress()).getLocalFile().loadFileAsString();
    if (!page.contains(title + "-01") || page.contains(noticeTitle(side.other, round)))
        ok = fail("side " + side.name + ": the pop-up's page file " + popup->getAddress() + " holds " + page);
    if (popup->getName() != title)
        ok = fail("side " + side.name + ": the pop-up is titled " + popup->getName() + " over notice " + title);
    const auto ownPage = [&] {
        // Sliding away after its stay: the pointer brings it back.
        if (!popup->isShown() && popup->isOnDesktop())
            holdUp(*popup);
        return popup->isShown() && !popup->isMoving() && pageStandsOn(*popup, pageColour(side.name));
    };
    if (!waitFor(ownPage, kStepWait))
        ok = fail("side " + side.name + ": the pop-up does not show its own notice's page " + title);
    if (pageStandsOn(*popup, pageColour(side.other)))
        ok = fail("side " + side.name + ": the pop-up shows the other copy's page");
    if (!ok)
        writeWholeScreenPicture(output.getChildFile("notices_side_by_side_" + side.name + ".png"));
    return meet(side, step("checked")) && ok;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 6) {
        std::cerr << "usage: qv_notices_side_by_side <output folder> <web stand-in's address> <side> <other side> "
                     "<meeting folder>\n";
        return 2;
    }
    const Side side{argv[3], argv[4], juce::File(argv[5])};
    const auto drive = [&side](MainWindow&, const juce::File& output, const WebStandIn&) {
        bool ok = true;
        for (int round = 1; round <= 2; ++round)
            ok = runRound(side, round, output) && ok;
        if (ok)
            std::cout << "side " << side.name << " showed only its own notices\n";
        return ok;
    };
    return runWholeProgram(3, argv, "qv_notices_side_by_side", drive);
}
