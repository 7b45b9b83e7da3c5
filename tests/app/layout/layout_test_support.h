// Shared helpers of the page layout tests: one JUCE session with stub content components
// registered for every layout type but "FinancialView" (which stays a placeholder), a scratch
// current directory with the black skin and a test user's settings, and lookups into a built
// page.
#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/components/base_component.h"
#include "app/layout/base_content.h"
#include "app/layout/content_factory.h"
#include "test_support/component_messages.h"
#include "test_support/pictures.h"
#include "test_support/scratch_folder.h"

// Stands for every content type: records how it was made and what reached it.
class StubContent : public BaseComponent {
public:
    explicit StubContent(const ContentRequest& request);

    void handleMessage(const juce::Message&) override;
    void applyProperties(const juce::var& properties) override;
    void refresh() override { ++refreshed; }
    void resubscribe() override;
    void onDataReloaded() override;
    bool keyPressed(const juce::KeyPress&) override { ++keys; return takesKeys; }
    int getDisplayState() const override { return displayState; }
    int getMinimizedHeight() const override { return minimizedHeight; }

    const ContentRequest request;
    juce::var properties;
    std::vector<juce::var> received;
    std::vector<juce::String> texts;
    int refreshed = 0;
    int resubscribed = 0;
    int reloaded = 0;
    int keys = 0;
    bool takesKeys = true;
    bool calledOffMessageThread = false;
    int minimizedHeight = 0;
    using BaseComponent::displayState;
};

class LayoutTest : public SkinnedFolderTest {
protected:
    LayoutTest() : SkinnedFolderTest("qv_layout_test") {}

    void SetUp() override;
    void TearDown() override;

    // Builds a page from JSON text into root, sized width x height.
    void build(const char* layout, int width = 1000, int height = 500, const juce::String& code = {},
               const juce::String& block = {}, int typeLinkage = 0, const juce::String& sourceLinkage = {});
    // The live content registered under the name, or null.
    static StubContent* stub(const juce::String& name);
    static BaseComponent* content(const juce::String& name);
    // Where the named content lies in the page; empty when it is missing.
    juce::Rectangle<int> boundsOf(const juce::String& name) const;
    // Whether the pane that holds the named content is visible.
    static bool paneVisible(const juce::String& name);
    // The collapse buttons of the page, in tree order.
    std::vector<juce::ImageButton*> collapseButtons() const;
    // Clicks a collapse button the way a user does.
    static void click(juce::Button& button);

    std::unique_ptr<BaseContent> root;
};
