// The side bar: its button families, the button that marks its page, the pages its buttons
// open, and the security it follows.
#include "frame/components/calls_message.h"
#include "frame/sidebar/sidebar_component.h"
#include "look/skin/colour_ids.h"
#include "test_support/container_test.h"
#include "look/text/utf8.h"

namespace {

// Builds a bar 26 wide and 700 high and applies its properties from JSON text, as with
// {"position": 1}. The tests that check the list of buttons itself construct the bar directly,
// without properties.
std::unique_ptr<SidebarComponent> makeSideBar(const juce::String& name, const char* properties) {
    auto bar = std::make_unique<SidebarComponent>(name);
    bar->setBounds(0, 0, 26, 700);
    bar->applyProperties(parseJson(properties));
    return bar;
}

}  // namespace

using SideBarTest = ContainerTest;

TEST_F(SideBarTest, TheNamePicksTheButtonsAndTheirPages) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> buttons;
    };
    // The last two names show that an unknown name gives an empty bar and that case matters:
    // "SliderBar_stock" differs from the first name in one letter.
    const Case cases[] = {
        {"SliderBar_Stock",
         {{"分时", "min.json"},
          {"Ｋ线", "kline.json"},
          {"个股资料", "f10.json"},
          {"成交明细", "timedetail.json"},
          {"分价表", "pricedetail.json"},
          {"多周期", "mult_period.json"}}},
        {"SliderBar_News",
         {{"最新资讯", "news.json"},
          {"自选股新闻", "mystock_news.json"},
          {"公告", "announcemt.json"},
          {"研报", "report_news.json"}}},
        {"SliderBar_SS", {{"研报点金", "qvstock_ybdj.json"}, {"股票池", "qvstock_gpc.json"}}},
        {"SliderBar", {}},
        {"SliderBar_stock", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SidebarComponent bar(c.name);
        // Stops the test on a wrong count, because the loop below indexes the expected list by the
        // bar's own number of buttons.
        ASSERT_EQ(bar.getNumButtons(), static_cast<int>(c.buttons.size()));
        for (int i = 0; i < bar.getNumButtons(); ++i) {
            EXPECT_EQ(bar.getButton(i).getButtonText(), utf8(c.buttons[static_cast<size_t>(i)].first));
            EXPECT_EQ(bar.getPageOf(i), c.buttons[static_cast<size_t>(i)].second);
            EXPECT_EQ(bar.getButton(i).getRadioGroupId(), SidebarComponent::radioGroup);
        }
    }
}

TEST_F(SideBarTest, ThePositionMarksThePageOtherButtonsOpenTheirPages) {
    // Positions count from zero, so 1 marks the second button, the one that opens kline.json.
    auto bar = makeSideBar("SliderBar_Stock", R"({"position": 1})");
    auto& kline = bar->getButton(1);
    EXPECT_EQ(bar->getSelectedButton(), &kline);
    EXPECT_TRUE(kline.getToggleState());
    EXPECT_TRUE(kline.getFont().isBold());
    EXPECT_FALSE(bar->getButton(0).getFont().isBold());
    deliverPostedMessages();
    EXPECT_TRUE(mainComponent->received.empty()) << "marking the page opens nothing";

    // Function 200 gives the bar its security. The bar keeps the linkage fields as well and sends
    // them on in the request that a later click posts, so this message must be delivered before
    // the clicks.
    juce::DynamicObject::Ptr linkage(new juce::DynamicObject());
    linkage->setProperty("FunctionNo", 200);
    linkage->setProperty("Code", "SZ000001");
    linkage->setProperty("TypeLinkage", 3);
    linkage->setProperty("SourceLinkage", "list");
    // The message queue takes ownership of the posted message and deletes it after delivery.
    bar->postMessage(new CallsMessage(juce::JSON::toString(juce::var(linkage.get()))));
    deliverPostedMessages();

    kline.triggerClick();
    deliverPostedMessages();
    EXPECT_TRUE(mainComponent->received.empty()) << "the page's own button opens nothing";

    bar->getButton(0).triggerClick();
    deliverPostedMessages();
    // The click on another button posts exactly one request, with function 201 and the code
    // received above. The assertion also guards the access to the first element below.
    ASSERT_EQ(summary(mainComponent->received), std::vector<juce::String>{"201:SZ000001"});
    const auto& request = mainComponent->received[0];
    EXPECT_EQ(request["Page"].toString(), "min.json");
    EXPECT_EQ(request["BY_COMPONENT_NAME"].toString(), "SliderBar_Stock");
    EXPECT_EQ(static_cast<int>(request["TypeLinkage"]), 3);
    EXPECT_EQ(request["SourceLinkage"].toString(), "list");
}

TEST_F(SideBarTest, APositionOutsideTheListMarksNothingUntilTheFirstClick) {
    // The stock bar has six buttons, 0 to 5, so 6 is the first position past the end and -1 the
    // last one before the start.
    for (const char* properties : {R"({"position": 6})", R"({"position": -1})"}) {
        auto bar = makeSideBar("SliderBar_Stock", properties);
        EXPECT_EQ(bar->getSelectedButton(), nullptr) << properties;
    }
    auto bar = makeSideBar("SliderBar_Stock", R"({"position": 6})");
    // With nothing marked, the first click marks its button but posts no request; compare the test
    // above, where a page was already marked and the click on another button opened a page.
    bar->getButton(3).triggerClick();
    deliverPostedMessages();
    EXPECT_EQ(bar->getSelectedButton(), &bar->getButton(3));
    EXPECT_TRUE(mainComponent->received.empty());
}

TEST_F(SideBarTest, AnIndexHidesTheSecurityDataButtonAndClosesTheGap) {
    auto bar = makeSideBar("SliderBar_Stock", R"({"position": 0})");
    const auto topOf = [&bar](int i) { return bar->getButton(i).getY(); };
    // Measured while the third button is still visible, to fix the normal spacing of one pixel
    // before any button is hidden.
    const int gapBelowSecond = topOf(2) - bar->getButton(1).getBottom();
    EXPECT_EQ(gapBelowSecond, 1);
    EXPECT_EQ(topOf(1), bar->getButton(0).getBottom() + 1);
    EXPECT_EQ(bar->getButton(0).getHeight(), bar->getButton(0).getPreferredHeight());

    struct Step {
        const char* code;
        bool shown;
    };
    // The bar stays the same through the steps, so the button must come back after each code that
    // hid it. An empty code shows the button too.
    for (const auto& step : {Step{"SH000001", false}, Step{"SH600000", true}, Step{"SZ399001", false},
                             Step{"SH999999", true}, Step{"", true}}) {
        SCOPED_TRACE(step.code);
        post("SliderBar_Stock", 200, step.code);
        EXPECT_EQ(bar->getButton(2).isVisible(), step.shown);
        // The fourth button sits one pixel below the nearest visible button above it: the third
        // when that is shown, otherwise the second, which closes the gap.
        EXPECT_EQ(topOf(3), (step.shown ? bar->getButton(2) : bar->getButton(1)).getBottom() + 1);
        EXPECT_EQ(bar->getCode(), step.code);
    }

    // The same index code leaves both buttons of this bar visible, so the hiding belongs to the
    // stock bar's third button and not to a position common to the bars.
    auto picking = makeSideBar("SliderBar_SS", "{}");
    post("SliderBar_SS", 200, "SH000001");
    EXPECT_TRUE(picking->getButton(0).isVisible());
    EXPECT_TRUE(picking->getButton(1).isVisible());
}

TEST_F(SideBarTest, ButtonsTakeTheSideBarColoursOfTheSkin) {
    auto bar = makeSideBar("SliderBar_News", "{}");
    LookAndFeel_S2 white;
    // The null entry stands for the default look-and-feel the bar starts with. The second round
    // changes the skin of a living bar, so the buttons must copy the colours again and not just on
    // construction.
    for (juce::LookAndFeel* skin : {static_cast<juce::LookAndFeel*>(nullptr), static_cast<juce::LookAndFeel*>(&white)}) {
        if (skin != nullptr)
            bar->setLookAndFeel(skin);
        auto& lookAndFeel = bar->getLookAndFeel();
        auto& button = bar->getButton(0);
        EXPECT_EQ(button.findColour(colour_ids::buttonTextOn), lookAndFeel.findColour(colour_ids::sideBarButtonTextOn));
        EXPECT_EQ(button.findColour(colour_ids::buttonText), lookAndFeel.findColour(colour_ids::sideBarButtonText));
        EXPECT_EQ(button.findColour(colour_ids::buttonBackgroundOver),
                  lookAndFeel.findColour(colour_ids::sideBarButtonBackground));
        EXPECT_EQ(button.findColour(colour_ids::buttonBackgroundOn),
                  lookAndFeel.findColour(colour_ids::sideBarButtonBackgroundOn));
    }
    EXPECT_NE(white.findColour(colour_ids::sideBarButtonText),
              juce::LookAndFeel::getDefaultLookAndFeel().findColour(colour_ids::sideBarButtonText))
        << "the two skins differ, so the copy is seen";
    // The skin was declared after the bar and is destroyed before it, so the bar has to let go of
    // it here.
    bar->setLookAndFeel(nullptr);
}
