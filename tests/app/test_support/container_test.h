// Shared helpers of the tests of the page containers (combinations, single-security column, side
// bar, chart grid): one JUCE session per program with the program's content types registered and
// stubs standing in for the types that other subsystems build; a small code table the containers
// look securities up in; a scratch run folder with the black skin; and a stand-in for
// "MAINCOMPONENT" that records the page requests and linkage it gets.
#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/layout/base_content.h"
#include "test_support/component_messages.h"
#include "test_support/content_doubles.h"
#include "test_support/scratch_folder.h"

// The live content registered under the name, or null.
BaseComponent* registered(const juce::String& name);
StubContent* stubNamed(const juce::String& name);

// Parses JSON text; fails the test when it does not parse.
juce::var parseJson(const char* json);

class ContainerTest : public SkinnedFolderTest {
protected:
    ContainerTest() : SkinnedFolderTest("qv_container_test") {}

    void SetUp() override;
    void TearDown() override;

    // Builds a page from JSON text into root, sized width x height, and delivers its first
    // linkage messages.
    void build(const char* layout, int width = 1000, int height = 600, const juce::String& code = {},
               const juce::String& block = {}, int typeLinkage = 0);
    void build(const juce::var& layout, int width = 1000, int height = 600, const juce::String& code = {},
               const juce::String& block = {}, int typeLinkage = 0);
    // A layout the program ships (data/Page).
    static juce::var shippedLayout(const juce::String& page);
    // Posts a component message through the router and delivers it.
    static void post(const juce::String& to, int functionNo, const juce::String& code);

    std::unique_ptr<BaseContent> root;
    // Stands for the main content component; records what is sent to "MAINCOMPONENT".
    std::unique_ptr<StubContent> mainComponent;
};

// The code tables of the tests: in ascending code order per market,
//   SH: SH000001 (index), SH000300 (index), SH600000, SH600004, SH600006, SH600007, SH600008
//   SZ: SZ000001, SZ000002, SZ399001 (index)
// The containers look securities up here while a ContainerTest runs.
std::vector<juce::String> testCodesOfMarket(const juce::String& market);
