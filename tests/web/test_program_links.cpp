// The browser host's account of which frame a program link comes from: a click the page cancelled
// leaves nothing that a later navigation to the same link, from another frame, could pass for; a
// frame's click is taken by a navigation to its link only, and in the order the clicks came; the
// origin that requested a link goes with that link; a navigation nobody clicked is the main frame's
// only when the main frame moves at the word of the page's own origin, and no frame of an opaque
// origin could have spoken in that origin's name.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program_links.h"

namespace {

using browser_host::LinkFrame;
using browser_host::ProgramLinks;

const LinkFrame kMain{true, "http://maker.example"};
const LinkFrame kOther{false, "http://ads.example"};
const std::string kLink = "software://addMyStockGroup/SH600962";

TEST(ProgramLinks, AClickWhoseTurnIsOverLeavesNothingForALaterNavigation) {
    ProgramLinks links;
    links.clicked(kLink, kMain);
    links.clickOver(kLink, kMain);
    EXPECT_FALSE(links.takeClick(kLink)) << "a frame going to the link later would pass for the main frame's click";
}

TEST(ProgramLinks, ANavigationTakesTheFirstClickToItsOwnLink) {
    ProgramLinks links;
    links.clicked("software://param/SZ000001", kMain);
    links.clicked(kLink, kOther);
    links.clicked(kLink, kMain);
    // The other frame's click is over: only its own goes, not the main frame's to the same link.
    links.clickOver(kLink, kOther);
    const auto taken = links.takeClick(kLink);
    ASSERT_TRUE(taken);
    EXPECT_TRUE(taken->mainFrame);
    EXPECT_FALSE(links.takeClick(kLink)) << "one click, one navigation";
    EXPECT_TRUE(links.takeClick("software://param/SZ000001"));
}

TEST(ProgramLinks, TheRequesterGoesWithItsLinkAndANewPageForgetsAll) {
    ProgramLinks links;
    links.requested(kLink, "http://ads.example");
    links.requested("software://param/SZ000001", "http://maker.example");
    EXPECT_EQ(links.takeRequester("software://param/SZ000001"), "http://maker.example");
    EXPECT_EQ(links.takeRequester(kLink), "http://ads.example");
    EXPECT_EQ(links.takeRequester(kLink), "") << "taken once";

    links.clicked(kLink, kMain);
    links.requested(kLink, "http://maker.example");
    links.letOn();
    links.clear();
    EXPECT_FALSE(links.takeClick(kLink));
    EXPECT_EQ(links.takeRequester(kLink), "");
    EXPECT_FALSE(links.navigationPending());
}

TEST(ProgramLinks, ANavigationNobodyClickedIsTheMainFramesOnlyAtItsOwnWord) {
    const std::string page = "http://maker.example";
    struct Case {
        const char* name;
        std::vector<LinkFrame> framesStarted;
        std::string requester;
        bool mainFrameNavigates;
        bool carriedOut;
        std::string refusedAs;
    };
    const Case cases[] = {
        {"the page's own script", {kMain}, page, true, true, ""},
        {"a frame of the page's origin", {kMain, {false, page}}, page, true, true, ""},
        {"another site moving the main frame", {kMain, kOther}, "http://ads.example", true, false, "http://ads.example"},
        {"a document that named no origin", {kMain}, "", true, false, ""},
        {"the page's origin moving a frame", {kMain}, page, false, false, page},
        {"a sandboxed frame served by the page's host", {kMain, {false, "null"}}, page, true, false, "null"},
        {"a sandboxed frame of another site", {kMain, {false, "null"}}, "http://ads.example", true, false,
         "http://ads.example"},
        {"a sandboxed main document", {{true, "null"}}, page, true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramLinks links;
        for (const auto& frame : c.framesStarted)
            links.frameStarted(frame);
        links.requested(kLink, c.requester);
        const auto decided = links.takeNavigation(kLink, c.mainFrameNavigates, page);
        EXPECT_EQ(decided.mainFrame, c.carriedOut);
        if (!c.carriedOut) {
            EXPECT_EQ(decided.origin, c.refusedAs);
        }
        EXPECT_EQ(links.takeRequester(kLink), "") << "the requester goes with the decision";
    }
}

TEST(ProgramLinks, ANewPageForgetsTheOpaqueFramesOfTheLastOne) {
    const std::string page = "http://maker.example";
    ProgramLinks links;
    links.frameStarted({false, "null"});
    links.clear();
    links.frameStarted(kMain);
    links.requested(kLink, page);
    EXPECT_TRUE(links.takeNavigation(kLink, true, page).mainFrame);
}

}  // namespace
