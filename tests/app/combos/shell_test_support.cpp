#include "combos/shell_test_support.h"

#include "app/combos/quote_list_parts.h"
#include "app/combos/shell_content_types.h"
#include "app/components/calls_message.h"
#include "app/components/component_mgr.h"
#include "app/components/component_messages.h"
#include "app/security/security_lookup.h"
#include "app/settings/custom_mgr.h"
#include "test_support/juce_session.h"

namespace {

// The types other subsystems build; the containers' own come from registerShellContentTypes.
const char* const stubbedTypes[] = {
    "MinuteView",  "TimeDetailLite", "TimeDetail",    "PriceDetailLite", "PriceDetail",      "KChart",
    "CommodityTitle", "PanKouList",  "CommodityInfo", "ReportList",      "RecentBrowseList", "RankList",
    "RelationBlock", "BlockTopList", "MyStockList",   "LiteQuotationComponent", "WebBrowser", "FinancialView",
    "BlockList",
};

class ShellSession : public JuceSession {
protected:
    void started() override {
        for (const auto* type : stubbedTypes)
            ASSERT_TRUE(ContentFactory::getInstance().registerType(
                type, [](const ContentRequest& request) { return std::make_unique<StubContent>(request); }))
                << type;
        // A failed ASSERT_TRUE above returns from started() at once, so the containers' own types
        // are then not registered either.
        registerShellContentTypes();
    }
    void ending() override { CComponentMgr::deleteInstance(); }
};

// GoogleTest takes ownership of the environment, so nothing here deletes it. Initializing this
// constant registers it before main() runs the tests.
const auto* const juceSession = ::testing::AddGlobalTestEnvironment(new ShellSession());

struct TestSecurity {
    const char* code;
    bool index;
};

const TestSecurity testTable[] = {
    {"SH000001", true},  {"SH000300", true},  {"SH600000", false}, {"SH600004", false}, {"SH600006", false},
    {"SH600007", false}, {"SH600008", false}, {"SZ000001", false}, {"SZ000002", false}, {"SZ399001", true},
};

// Finds code, then moves step places among the entries with the same two-letter prefix, so a step
// never crosses into another market. SH600000 is third of SH: step 1 gives SH600004, step -3 gives
// nothing.
std::optional<SecurityEntry> findInTestTable(const juce::String& code, int step) {
    const auto market = code.substring(0, 2);
    std::vector<const TestSecurity*> ofMarket;
    for (const auto& security : testTable)
        if (juce::String(security.code).startsWith(market))
            ofMarket.push_back(&security);
    for (size_t i = 0; i < ofMarket.size(); ++i) {
        if (code != ofMarket[i]->code)
            continue;
        // A negative sum turns into a huge size_t, so the one comparison below rejects both ends
        // of the market.
        const auto at = static_cast<size_t>(static_cast<int>(i) + step);
        if (at >= ofMarket.size())
            return std::nullopt;
        return SecurityEntry{ofMarket[at]->code, ofMarket[at]->index};
    }
    return std::nullopt;
}

bool onMessageThread() { return juce::MessageManager::getInstance()->isThisTheMessageThread(); }

}  // namespace

std::vector<juce::String> testCodesOfMarket(const juce::String& market) {
    std::vector<juce::String> codes;
    for (const auto& security : testTable)
        if (juce::String(security.code).startsWith(market))
            codes.push_back(security.code);
    return codes;
}

StubContent::StubContent(const ContentRequest& made) : BaseComponent(made.name), request(made) {}

void StubContent::handleMessage(const juce::Message& message) {
    BaseComponent::handleMessage(message);
    if (const auto* calls = dynamic_cast<const CallsMessage*>(&message))
        texts.push_back(calls->text);
    // texts and received share their indexes only while unparsed is 0, since a text that does not
    // parse is kept in texts but not in received.
    juce::var parsed;
    if (getLastMessage(parsed))
        received.push_back(parsed);
    else
        ++unparsed;
}

void StubContent::applyProperties(const juce::var& given) {
    BaseComponent::applyProperties(given);
    properties = given;
}

void StubContent::resubscribe() {
    // Sticky: one call off the message thread keeps the flag set, whatever thread later calls come
    // from.
    calledOffMessageThread = calledOffMessageThread || !onMessageThread();
    ++resubscribed;
}

void StubContent::onDataReloaded() {
    calledOffMessageThread = calledOffMessageThread || !onMessageThread();
    ++reloaded;
}

int StubContent::getPreferredHeight(bool twoPanels) const {
    const auto type = typeName();
    if (type == "PanKouList")
        return 252;
    if (type == "CommodityInfo")
        return twoPanels ? 150 : 256;
    if (type == "TimeDetailLite")
        return 188;
    return BaseComponent::getPreferredHeight(twoPanels);
}

BaseComponent* registered(const juce::String& name) { return CComponentMgr::getInstance()->findComponent(name); }

StubContent* stubNamed(const juce::String& name) { return dynamic_cast<StubContent*>(registered(name)); }

juce::var parseJson(const char* json) {
    juce::var parsed;
    EXPECT_TRUE(juce::JSON::parse(juce::String::fromUTF8(json), parsed).wasOk()) << json;
    return parsed;
}

void ShellTest::SetUp() {
    SkinnedFolderTest::SetUp();
    // A fatal failure in the base SetUp only ends that function, so the rest has to be skipped
    // here.
    if (HasFatalFailure())
        return;
    CustomMgr::getInstance()->load("tester");
    security_lookup::setFinder(findInTestTable);
    mainComponent = std::make_unique<StubContent>(ContentRequest{"MAINCOMPONENT", {}, {}, {}});
}

void ShellTest::TearDown() {
    // The page goes first, while the settings and the finder it was built with are still
    // installed. Messages still queued are delivered before the main component goes, so they do
    // not run into the next test.
    root.reset();
    deliverPostedMessages();
    mainComponent.reset();
    QuoteListParts::install({});
    security_lookup::setFinder({});
    CustomMgr::deleteInstance();
    SkinnedFolderTest::TearDown();
}

void ShellTest::build(const char* layout, int width, int height, const juce::String& code, const juce::String& block,
                      int typeLinkage) {
    build(parseJson(layout), width, height, code, block, typeLinkage);
}

void ShellTest::build(const juce::var& node, int width, int height, const juce::String& code,
                      const juce::String& block, int typeLinkage) {
    // On a second build() the assignment destroys the former page before loadLayout() makes
    // components that may bear the same names.
    root = std::make_unique<BaseContent>();
    root->loadLayout(node, code, block, typeLinkage, {});
    root->setBounds(0, 0, width, height);
    // setBounds() calls resized() only when the size changes; this call lays the page out in any
    // case.
    root->resized();
    deliverPostedMessages();
}

juce::var ShellTest::shippedLayout(const juce::String& page) {
    const auto file = juce::File(QV_SOURCE_DIR).getChildFile("data/Page").getChildFile(page);
    juce::var parsed;
    EXPECT_TRUE(juce::JSON::parse(file.loadFileAsString(), parsed).wasOk()) << page;
    return parsed;
}

void ShellTest::post(const juce::String& to, int functionNo, const juce::String& code) {
    CComponentMgr::getInstance()->postMessage(component_messages::MessageWriter()
                                                  .set("TO_COMPONENT_NAME", to)
                                                  .set("FunctionNo", functionNo)
                                                  .set("Code", code)
                                                  .text());
    deliverPostedMessages();
}
