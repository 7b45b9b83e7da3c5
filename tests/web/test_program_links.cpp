// The browser host's account of which frame a program link comes from: a click the page cancelled
// leaves nothing that a later navigation to the same link, from another frame, could pass for; a
// frame's click is taken by a navigation to its link only, and in the order the clicks came; the
// origin that requested a link goes with that link.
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

}  // namespace
