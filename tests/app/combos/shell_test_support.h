// Shared helpers of the tests of the page containers (combinations, single-security column, side
// bar, chart grid): one JUCE session per program with stub content registered for the types
// that other subsystems build and the containers' own types registered as the program does; a
// small code table the containers look securities up in; a scratch run folder with the black
// skin; and a stand-in for "MAINCOMPONENT" that records the page requests and linkage it gets.
#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/components/base_component.h"
#include "app/grid/period_chart.h"
#include "app/layout/base_content.h"
#include "app/layout/content_factory.h"
#include "test_support/component_messages.h"
#include "test_support/scratch_folder.h"

// Stands for every content type of another subsystem: records how it was made and what reached it.
class StubContent : public BaseComponent, public PeriodChart {
public:
    explicit StubContent(const ContentRequest& request);

    juce::String typeName() const { return ContentFactory::typeNameOf(request.name); }

    void handleMessage(const juce::Message&) override;
    void applyProperties(const juce::var& given) override;
    void setCode(const juce::String& code) override { codesSet.push_back(code); }
    juce::String getCode() override { return codesSet.empty() ? juce::String() : codesSet.back(); }
    juce::String getSecurityName() override { return "name of " + getCode(); }
    void resubscribe() override;
    void onDataReloaded() override;
    bool keyPressed(const juce::KeyPress&) override { ++keys; return true; }
    // The heights the detail panels ask for in a stack.
    int getPreferredHeight(bool twoPanels) const override;
    void setPeriod(int periodIndex) override { period = periodIndex; }

    const ContentRequest request;
    juce::var properties;
    std::vector<juce::var> received;
    std::vector<juce::String> texts;
    int unparsed = 0;
    std::vector<juce::String> codesSet;
    int resubscribed = 0;
    int reloaded = 0;
    bool calledOffMessageThread = false;
    int keys = 0;
    int period = -1;
};

// The live content registered under the name, or null.
BaseComponent* registered(const juce::String& name);
StubContent* stubNamed(const juce::String& name);

// Parses JSON text; fails the test when it does not parse.
juce::var parseJson(const char* json);

class ShellTest : public SkinnedFolderTest {
protected:
    ShellTest() : SkinnedFolderTest("qv_shell_test") {}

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
// The containers look securities up here while a ShellTest runs.
std::vector<juce::String> testCodesOfMarket(const juce::String& market);
