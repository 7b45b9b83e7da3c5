#include "layout_test_support.h"

#include <atomic>

#include "app/components/component_mgr.h"
#include "app/settings/custom_mgr.h"
#include "test_support/temp_folder.h"

namespace {

const char* const stubbedTypes[] = {
    "MinuteView",  "TimeDetailLite", "TimeDetail",      "PriceDetailLite", "PriceDetail",    "KChart",
    "CommodityTitle", "PanKouList",  "CommodityInfo",   "SingleStockInfo", "ReportList",     "RecentBrowseList",
    "RankList",    "RelationBlock",  "BlockTopList",    "MyStockList",     "LiteQuotationComponent", "WebBrowser",
    "SliderBar",   "MultiStockChart", "CombineComponent", "BlockList",
};

// One JUCE session for every test of the program, and the stubs registered once, as the
// program's subsystems register their types at start-up.
class JuceSession : public ::testing::Environment {
public:
    void SetUp() override {
        session = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        for (const auto* type : stubbedTypes)
            ASSERT_TRUE(ContentFactory::getInstance().registerType(
                type, [](const ContentRequest& request) { return std::make_unique<StubContent>(request); }))
                << type;
    }
    void TearDown() override {
        CComponentMgr::deleteInstance();
        session.reset();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> session;
};

const auto* const juceSession = ::testing::AddGlobalTestEnvironment(new JuceSession());

bool onMessageThread() { return juce::MessageManager::getInstance()->isThisTheMessageThread(); }

}  // namespace

StubContent::StubContent(const ContentRequest& made) : BaseComponent(made.name), request(made) {}

void StubContent::handleMessage(const juce::Message& message) {
    BaseComponent::handleMessage(message);
    juce::var parsed;
    if (getLastMessage(parsed))
        received.push_back(parsed);
}

void StubContent::applyProperties(const juce::var& given) {
    BaseComponent::applyProperties(given);
    properties = given;
}

void StubContent::resubscribe() {
    calledOffMessageThread = calledOffMessageThread || !onMessageThread();
    ++resubscribed;
}

void StubContent::onDataReloaded() {
    calledOffMessageThread = calledOffMessageThread || !onMessageThread();
    ++reloaded;
}

void deliverPostedMessages() {
    auto done = std::make_shared<std::atomic<bool>>(false);
    juce::MessageManager::callAsync([done] { *done = true; });
    for (int round = 0; round < 500 && !*done; ++round)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    ASSERT_TRUE(*done) << "the message loop did not get to the end of the queue";
}

std::vector<juce::String> summary(const std::vector<juce::var>& messages) {
    std::vector<juce::String> result;
    for (const auto& message : messages)
        result.push_back(message["FunctionNo"].toString() + ":" + message["Code"].toString());
    return result;
}

void LayoutTest::SetUp() {
    previous = juce::File::getCurrentWorkingDirectory();
    dir = makeTestFolder("qv_layout_test");
    ASSERT_TRUE(dir.isDirectory());
    ASSERT_TRUE(dir.setAsCurrentWorkingDirectory());
    skin = std::make_unique<LookAndFeel_S1>();
    juce::LookAndFeel::setDefaultLookAndFeel(skin.get());
    CustomMgr::getInstance()->load("tester");
}

void LayoutTest::TearDown() {
    root.reset();
    deliverPostedMessages();
    CustomMgr::deleteInstance();
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    skin.reset();
    previous.setAsCurrentWorkingDirectory();
    dir.deleteRecursively();
}

void LayoutTest::build(const char* layout, int width, int height, const juce::String& code, const juce::String& block,
                       int typeLinkage, const juce::String& sourceLinkage) {
    juce::var node;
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
    return root->getLocalArea(found, found->getLocalBounds());
}

bool LayoutTest::paneVisible(const juce::String& name) {
    auto* found = content(name);
    return found != nullptr && found->getParentComponent() != nullptr && found->getParentComponent()->isVisible();
}

namespace {

void collectButtons(juce::Component& component, std::vector<juce::ImageButton*>& buttons) {
    for (auto* child : component.getChildren()) {
        if (auto* button = dynamic_cast<juce::ImageButton*>(child))
            buttons.push_back(button);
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
    button.triggerClick();
    deliverPostedMessages();
}

void writeSolidPng(const juce::File& file, juce::Colour colour, int width, int height) {
    juce::Image image(juce::Image::ARGB, width, height, false);
    image.clear(image.getBounds(), colour);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
}
