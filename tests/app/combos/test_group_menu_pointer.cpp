// The watch-list tab's drop-down arrow and group menu under the pointer, as a user works them:
// the pointer crosses the tab onto its arrow, a click opens the menu, the pointer goes into the
// menu and out of it, and the menu closes. No tab keeps the look of the pointer resting on it
// once the pointer has gone.
#include "frame/combos/combine_component.h"
#include "look/widgets/arrow_buttons.h"
#include "test_support/container_test.h"
#include "test_support/pointer_script.h"

namespace {

const char* const watchListTabs = R"({
    "CombineName": ["自选股", "最近浏览", "沪深"],
    "CombineContent": [{"ContentName": "MyStockList"}, {"ContentName": "RecentBrowseList"},
                       {"ContentName": "ReportList_hs", "mainModule": true, "sort": 3}],
    "TabbarWithMenuPos": %d})";

// How the open menu is closed.
enum class Closing { escape, clickOutside };

struct PointerCase {
    const char* name;
    int menuPosition;
    Closing closing;

    friend void PrintTo(const PointerCase& pointerCase, std::ostream* out) { *out << pointerCase.name; }
};

class GroupMenuPointerTest : public ContainerTest, public ::testing::WithParamInterface<PointerCase> {
protected:
    void SetUp() override {
        ContainerTest::SetUp();
        if (HasFatalFailure())
            return;
        combo = std::make_unique<CombineComponentEx>("CombineComponent_t");
        const auto properties =
            juce::String::fromUTF8(watchListTabs).replace("%d", juce::String(GetParam().menuPosition));
        combo->applyProperties(parseJson(properties.toRawUTF8()));
        deliverPostedMessages();
        // Away from the screen's middle, where a real pointer on the shared display may rest.
        combo->setBounds(20, 20, 600, 400);
        combo->addToDesktop(0);
        combo->setVisible(true);
        deliverPostedMessages();
    }
    void TearDown() override {
        combo.reset();
        ContainerTest::TearDown();
    }

    CTabBarComponent& bar() { return combo->getTabBar(); }
    juce::Button& tab(int index) { return *dynamic_cast<juce::Button*>(bar().getTab(index)); }
    juce::ComponentPeer& window() { return *combo->getPeer(); }
    static juce::Point<int> centreOf(juce::Component& c) { return c.getScreenBounds().getCentre(); }

    std::unique_ptr<CombineComponentEx> combo;
};

}  // namespace

TEST_P(GroupMenuPointerTest, NoTabStaysHovered) {
    // Tabs: 0 "自选股", 1 its arrow, 2 "最近浏览", 3 "沪深". The watch-list tab is not the
    // selected one, so its arrow shows the plain and the hover colours.
    bar().selectTab(3);
    deliverPostedMessages();
    auto& watchList = tab(0);
    auto& arrow = tab(1);
    ASSERT_NE(dynamic_cast<CArrowButton*>(&arrow), nullptr);
    const auto away = combo->getScreenBounds().getCentre() + juce::Point<int>(0, GetParam().menuPosition == 1 ? 150 : -150);

    juce::ComponentPeer* menu = nullptr;
    PointerScript script;
    script.then("onto the tab", [&] { PointerScript::moveTo(window(), centreOf(watchList)); })
        .then("onto the arrow", [&] { return watchList.isOver(); },
              [&] { PointerScript::moveTo(window(), centreOf(arrow)); })
        .then("press the arrow", [&] { return arrow.isOver() && !watchList.isOver(); },
              [&] { PointerScript::press(window(), centreOf(arrow)); })
        .then("release: the menu opens", [&] { PointerScript::release(window(), centreOf(arrow)); })
        .then("into the menu", [&] { return (menu = PointerScript::modalPeer()) != nullptr; },
              [&] { PointerScript::moveTo(*menu, menu->getBounds().getCentre()); })
        .then("out of the menu", [&] {
            // The menu's window sees the pointer go; the tab bar's window sees it come.
            PointerScript::moveTo(*menu, away);
            PointerScript::moveTo(window(), away);
        })
        .then("close the menu", [&] {
            if (GetParam().closing == Closing::escape) {
                menu->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
            } else {
                PointerScript::press(window(), away);
                PointerScript::release(window(), away);
            }
        })
        .waitFor("the menu closed", [] { return PointerScript::modalPeer() == nullptr; });
    ASSERT_TRUE(script.run()) << "stuck at: " << script.stuckAt();
    deliverPostedMessages();

    for (int i = 0; i < bar().getNumTabs(); ++i)
        EXPECT_EQ(tab(i).getState(), juce::Button::buttonNormal) << "tab " << i;
    // The next move of the pointer over the arrow lights it again.
    PointerScript::moveTo(window(), centreOf(arrow));
    EXPECT_TRUE(arrow.isOver());
}

INSTANTIATE_TEST_SUITE_P(Bars, GroupMenuPointerTest,
                         ::testing::Values(PointerCase{"BelowEscape", 1, Closing::escape},
                                           PointerCase{"BelowClickOutside", 1, Closing::clickOutside},
                                           PointerCase{"AboveEscape", 2, Closing::escape},
                                           PointerCase{"AboveClickOutside", 2, Closing::clickOutside}));
