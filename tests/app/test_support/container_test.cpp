#include "test_support/container_test.h"

#include "qv_build_paths.h"
#include "frame/combos/quote_list_parts.h"
#include "frame/components/calls_message.h"
#include "frame/components/component_messages.h"
#include "frame/components/component_mgr.h"
#include "frame/security/security_lookup.h"
#include "look/settings/custom_mgr.h"

namespace {

// Stubs stand in for the types other subsystems build; the containers' own are the program's.
const auto* const juceSession =
    ::testing::AddGlobalTestEnvironment(new ContentSession(registerContentTypesWithSubsystemStubs));

struct TestSecurity {
    const char* code;
    bool index;
};

// Steps move between neighbours of one market in this order, so adding or moving a row changes
// what findInTestTable answers.
const TestSecurity testTable[] = {
    {"SH000001", true},  {"SH000300", true},  {"SH600000", false}, {"SH600004", false}, {"SH600006", false},
    {"SH600007", false}, {"SH600008", false}, {"SZ000001", false}, {"SZ000002", false}, {"SZ399001", true},
};

std::optional<SecurityEntry> findInTestTable(const juce::String& code, int step) {
    const auto market = code.substring(0, 2);
    std::vector<const TestSecurity*> ofMarket;
    for (const auto& security : testTable)
        if (juce::String(security.code).startsWith(market))
            ofMarket.push_back(&security);
    for (size_t i = 0; i < ofMarket.size(); ++i) {
        if (code != ofMarket[i]->code)
            continue;
        // A step before the first row gives a negative sum, which the cast turns into a huge
        // number, so the one comparison below catches both ends: SH000001 with step -1 finds
        // nothing, nor does SZ399001 (index 2 of 3) with step 1.
        const auto at = static_cast<size_t>(static_cast<int>(i) + step);
        if (at >= ofMarket.size())
            return std::nullopt;
        return SecurityEntry{ofMarket[at]->code, ofMarket[at]->index};
    }
    return std::nullopt;
}

}  // namespace

std::vector<juce::String> testCodesOfMarket(const juce::String& market) {
    std::vector<juce::String> codes;
    for (const auto& security : testTable)
        if (juce::String(security.code).startsWith(market))
            codes.push_back(security.code);
    return codes;
}

BaseComponent* registered(const juce::String& name) { return CComponentMgr::getInstance()->findComponent(name); }

// Null also when the component under the name is not a StubContent.
StubContent* stubNamed(const juce::String& name) { return dynamic_cast<StubContent*>(registered(name)); }

juce::var parseJson(const char* json) {
    juce::var parsed;
    EXPECT_TRUE(juce::JSON::parse(juce::String::fromUTF8(json), parsed).wasOk()) << json;
    return parsed;
}

void ContainerTest::SetUp() {
    SkinnedFolderTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be asked for
    // here.
    if (HasFatalFailure())
        return;
    CustomMgr::getInstance()->load("tester");
    security_lookup::setFinder(findInTestTable);
    mainComponent = std::make_unique<StubContent>(ContentRequest{"MAINCOMPONENT"});
}

// The page goes first, then what is still queued is delivered while mainComponent can receive it;
// the lookups are emptied only after both are gone.
void ContainerTest::TearDown() {
    root.reset();
    deliverPostedMessages();
    mainComponent.reset();
    QuoteListParts::install({});
    security_lookup::setFinder({});
    CustomMgr::deleteInstance();
    SkinnedFolderTest::TearDown();
}

void ContainerTest::build(const char* layout, int width, int height, const juce::String& code, const juce::String& block,
                      int typeLinkage) {
    build(parseJson(layout), width, height, code, block, typeLinkage);
}

void ContainerTest::build(const juce::var& node, int width, int height, const juce::String& code,
                      const juce::String& block, int typeLinkage) {
    root = std::make_unique<BaseContent>();
    root->loadLayout(node, code, block, typeLinkage, {});
    root->setBounds(0, 0, width, height);
    // JUCE calls resized from setBounds only when the size changes; this call lays out a 0 x 0
    // page too.
    root->resized();
    deliverPostedMessages();
}

juce::var ContainerTest::shippedLayout(const juce::String& page) {
    const auto file = juce::File(QV_SOURCE_DIR).getChildFile("data/Page").getChildFile(page);
    juce::var parsed;
    EXPECT_TRUE(juce::JSON::parse(file.loadFileAsString(), parsed).wasOk()) << page;
    return parsed;
}

void ContainerTest::post(const juce::String& to, int functionNo, const juce::String& code) {
    CComponentMgr::getInstance()->postMessage(component_messages::MessageWriter()
                                                  .set("TO_COMPONENT_NAME", to)
                                                  .set("FunctionNo", functionNo)
                                                  .set("Code", code)
                                                  .text());
    deliverPostedMessages();
}
