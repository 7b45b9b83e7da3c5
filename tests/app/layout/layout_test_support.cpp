/*
 * Builds a page from a layout given as JSON text and answers questions about the result, such as
 * where a named content lies and which image buttons it has. SetUp loads the settings of a test
 * user, build() makes root, and the lookups then find contents by name through the shared
 * CComponentMgr. The content types are registered once for the program, with stubs in their place.
 */
#include "layout_test_support.h"

#include "frame/components/component_mgr.h"
#include "look/settings/custom_mgr.h"

namespace {

// One JUCE session for every test of the program, and the content types registered once, as the
// program registers them at start-up, with stubs standing in for them.
const auto* const juceSession = ::testing::AddGlobalTestEnvironment(new ContentSession([] {
    registerContentTypesWithStubs({"MinuteView", "TimeDetailLite", "TimeDetail", "PriceDetailLite", "PriceDetail",
                                   "KChart", "CommodityTitle", "PanKouList", "CommodityInfo", "FinancialView",
                                   "SingleStockInfo",
                                   "ReportList", "RecentBrowseList", "RankList", "RelationBlock", "BlockTopList",
                                   "MyStockList", "LiteQuotationComponent", "WebBrowser", "SliderBar",
                                   "MultiStockChart", "CombineComponent", "BlockList"});
}));

}  // namespace

void LayoutTest::SetUp() {
    SkinnedFolderTest::SetUp();
    // A failed ASSERT in the base SetUp leaves just that function, so it has to be asked for here.
    if (HasFatalFailure())
        return;
    CustomMgr::getInstance()->load("tester");
}

void LayoutTest::TearDown() {
    // Messages posted while the page is destroyed are delivered before the settings go.
    root.reset();
    deliverPostedMessages();
    CustomMgr::deleteInstance();
    SkinnedFolderTest::TearDown();
}

void LayoutTest::build(const char* layout, int width, int height, const juce::String& code, const juce::String& block,
                       int typeLinkage, const juce::String& sourceLinkage) {
    juce::var node;
    // On bad JSON this leaves build() but not the calling test, and root stays as it was.
    ASSERT_TRUE(juce::JSON::parse(juce::String::fromUTF8(layout), node).wasOk()) << layout;
    root = std::make_unique<BaseContent>();
    root->loadLayout(node, code, block, typeLinkage, sourceLinkage);
    root->setBounds(0, 0, width, height);
    root->resized();
}

BaseComponent* LayoutTest::content(const juce::String& name) { return CComponentMgr::getInstance()->findComponent(name); }

StubContent* LayoutTest::stub(const juce::String& name) { return dynamic_cast<StubContent*>(content(name)); }

juce::Rectangle<int> LayoutTest::boundsOf(const juce::String& name) const {
    auto* found = content(name);
    if (found == nullptr)
        return {};
    // Relative to root, however deeply the content is nested.
    return root->getLocalArea(found, found->getLocalBounds());
}

bool LayoutTest::paneVisible(const juce::String& name) {
    auto* found = content(name);
    // Looks at the parent's own flag, not at panes further out.
    return found != nullptr && found->getParentComponent() != nullptr && found->getParentComponent()->isVisible();
}

namespace {

void collectButtons(juce::Component& component, std::vector<juce::ImageButton*>& buttons) {
    for (auto* child : component.getChildren()) {
        if (auto* button = dynamic_cast<juce::ImageButton*>(child))
            buttons.push_back(button);
        // Goes down into nested layouts but not into other contents, whose buttons are their own.
        if (dynamic_cast<BaseContent*>(child) != nullptr)
            collectButtons(*child, buttons);
    }
}

}  // namespace

std::vector<juce::ImageButton*> LayoutTest::collapseButtons() const {
    std::vector<juce::ImageButton*> buttons;
    collectButtons(*root, buttons);
    return buttons;
}

void LayoutTest::click(juce::Button& button) {
    // triggerClick() works through a posted message, so the click happens on delivery.
    button.triggerClick();
    deliverPostedMessages();
}
