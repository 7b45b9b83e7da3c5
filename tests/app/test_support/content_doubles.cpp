/*
 * Records what reaches content components in tests and puts stubs in the place of the program's
 * content types. BaseComponent handles a message first, then record keeps its text and its parsed
 * form, and the component counts the message when it has no parsed form. The registration
 * functions swap the creators in ContentFactory, so pages built afterwards get stubs for the types
 * named.
 */
#include "test_support/content_doubles.h"

#include <gtest/gtest.h>

#include "frame/components/calls_message.h"
#include "frame/components/component_mgr.h"
#include "shell/main/shell_content_types.h"

namespace {

bool onMessageThread() { return juce::MessageManager::getInstance()->isThisTheMessageThread(); }

// The parsed message, when it parsed; the text of a CallsMessage in any case.
bool record(BaseComponent& component, const juce::Message& message, std::vector<juce::var>& received,
            std::vector<juce::String>& texts) {
    // The text is kept before the parse is checked, so texts can run ahead of received: after
    // three CallsMessages of which the second does not parse, texts holds three, received two, and
    // unparsed is 1. Equal indices then no longer mean the same message.
    if (const auto* calls = dynamic_cast<const CallsMessage*>(&message))
        texts.push_back(calls->text);
    juce::var parsed;
    if (!component.getLastMessage(parsed))
        return false;
    received.push_back(parsed);
    return true;
}

}  // namespace

StubContent::StubContent(const ContentRequest& made) : BaseComponent(made.name), request(made) {}

void StubContent::handleMessage(const juce::Message& message) {
    BaseComponent::handleMessage(message);
    if (!record(*this, message, received, texts))
        ++unparsed;
}

void StubContent::applyProperties(const juce::var& given) {
    BaseComponent::applyProperties(given);
    properties = given;
}

void StubContent::connectionReopened() {
    // Stays true once set, so one call from another thread still shows after later calls on the
    // message thread.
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

void RecordingComponent::handleMessage(const juce::Message& message) {
    BaseComponent::handleMessage(message);
    if (!record(*this, message, received, texts))
        ++unparsed;
}

// A property the message lacks leaves its part empty: FunctionNo 200 with Code SH600000 and no
// Page reads "200::SH600000".
std::vector<juce::String> RecordingComponent::summary() const {
    std::vector<juce::String> result;
    for (const auto& message : received)
        result.push_back(message["FunctionNo"].toString() + ":" + message["Page"].toString() + ":" +
                         message["Code"].toString());
    return result;
}

void registerContentTypesWithStubs(std::initializer_list<const char*> stubbedTypes) {
    // Has to come before the loop, which replaces creators that are already registered; a name
    // that fails there does not keep the later ones from being tried.
    registerContentTypes();
    for (const auto* type : stubbedTypes)
        EXPECT_TRUE(ContentFactory::getInstance().replaceCreator(
            type, [](const ContentRequest& request) { return std::make_unique<StubContent>(request); }))
            << type << " is no registered type";
}

void registerContentTypesWithSubsystemStubs() {
    registerContentTypesWithStubs({"MinuteView", "TimeDetailLite", "TimeDetail", "PriceDetailLite", "PriceDetail",
                                   "KChart", "CommodityTitle", "PanKouList", "CommodityInfo", "ReportList",
                                   "RecentBrowseList", "RankList", "RelationBlock", "BlockTopList", "MyStockList",
                                   "LiteQuotationComponent", "WebBrowser", "FinancialView", "BlockList"});
}

// JuceSession calls this before it resets the JUCE session, so the manager goes while JUCE is
// still running.
void ContentSession::ending() { CComponentMgr::deleteInstance(); }
