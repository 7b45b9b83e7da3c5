/*
 * Sets up a laid-out page for window tests by swapping the chart's creator in the shared content
 * factory, then loading the layout, which builds the chart through it. The destructor puts a stub
 * creator back and drops the settings instance. Both are shared by the process, so two such pages
 * should not overlap.
 */
#include "window_test_support.h"

#include "qv_build_paths.h"
#include "frame/components/component_messages.h"
#include "frame/components/content_factory.h"
#include "look/settings/custom_mgr.h"
#include "editor_test_support.h"
#include "formula_editor/text/gbk_bridge.h"
#include "test_support/content_doubles.h"

void PreviewRecorder::paint(juce::Graphics& g) {
    g.fillAll(juce::Colours::black);
    g.setColour(juce::Colours::white);
    g.setFont(16.0f);
    // One row per formula, 24 pixels apart; names are stored as GBK and converted for drawing.
    for (size_t i = 0; i < previewed.size(); ++i)
        g.drawText(formula_text::fromGbk(previewed[i]->getName()), 20, 20 + 24 * static_cast<int>(i), 400, 20,
                   juce::Justification::centredLeft);
}

KlinePreviewPage::KlinePreviewPage() {
    CustomMgr::getInstance()->load("tester");
    // Must precede loadLayout, which creates the chart.
    ContentFactory::getInstance().replaceCreator(component_names::klineChart, [this](const ContentRequest& r) {
        auto recorder = std::make_unique<PreviewRecorder>(r.name);
        // Ownership passes on with the return; chart is just a borrowed pointer.
        chart = recorder.get();
        return recorder;
    });
    const auto layout = juce::File(QV_SOURCE_DIR).getChildFile("data/Page/kline.json").loadFileAsString();
    page.loadLayout(juce::JSON::parse(layout), "SH600000", {}, 0, {});
    page.setBounds(0, 0, 1000, 600);
    deliverPostedMessages();
}

KlinePreviewPage::~KlinePreviewPage() {
    // The replaced creator captured this and would dangle.
    ContentFactory::getInstance().replaceCreator(
        component_names::klineChart, [](const ContentRequest& r) { return std::make_unique<StubContent>(r); });
    CustomMgr::deleteInstance();
}

void copyBuiltPictures(const juce::File& folder, std::initializer_list<const char*> names) {
    const auto built = screenshotFolder().getParentDirectory().getChildFile("res");
    ASSERT_TRUE(folder.getChildFile("res").createDirectory().wasOk());
    for (const char* picture : names)
        ASSERT_TRUE(built.getChildFile(picture).copyFileTo(folder.getChildFile("res").getChildFile(picture))) << picture;
}

void clickButton(juce::Component& within, const char* text) {
    auto* button = findButton(within, utf8(text));
    // Leaves just this helper; the calling test runs on.
    ASSERT_NE(button, nullptr) << text;
    button->triggerClick();
    deliverPostedMessages();
}
