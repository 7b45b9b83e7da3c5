// Shared helpers of the page layout tests: one JUCE session with the program's content types
// registered and stub content standing in for every one but "FinancialView" (which stays a
// placeholder), a scratch current directory with the black skin and a test user's settings, and
// lookups into a built page.
#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/layout/base_content.h"
#include "test_support/component_messages.h"
#include "test_support/content_doubles.h"
#include "test_support/pictures.h"
#include "test_support/scratch_folder.h"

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
