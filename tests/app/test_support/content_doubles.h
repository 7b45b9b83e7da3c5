// Test doubles of content components, shared by the test programs of the frame and the shell:
// a stub that stands for the content of a subsystem not under test, a component that records the
// messages it receives, and the program's content types with stubs standing in.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/components/base_component.h"
#include "frame/components/content_factory.h"
#include "frame/grid/period_chart.h"
#include "test_support/juce_session.h"

// Stands for a content component of another subsystem: records how it was made and what reached it.
class StubContent : public BaseComponent, public PeriodChart {
public:
    explicit StubContent(const ContentRequest& request);

    juce::String typeName() const { return ContentFactory::typeNameOf(request.name); }

    void handleMessage(const juce::Message&) override;
    void applyProperties(const juce::var& given) override;
    void refresh() override { ++refreshed; }
    void connectionReopened() override;
    void onDataReloaded() override;
    void setCode(const juce::String& code) override { codesSet.push_back(code); }
    juce::String getCode() override { return codesSet.empty() ? juce::String() : codesSet.back(); }
    juce::String getSecurityName() override { return "name of " + getCode(); }
    bool keyPressed(const juce::KeyPress&) override {
        ++keys;
        return takesKeys;
    }
    // The heights the detail panels ask for in a stack.
    int getPreferredHeight(bool twoPanels) const override;
    int getMinimizedHeight() const override { return minimizedHeight; }
    void setPeriod(int periodIndex) override { period = periodIndex; }
    juce::var viewState() const override { return chosen; }
    // As a real content, it then answers with what it was handed.
    void restoreViewState(const juce::var& state) override {
        restored.push_back(state);
        chosen = state;
    }

    const ContentRequest request;
    juce::var properties;
    // The messages that parsed, and the text of every message, in arrival order.
    std::vector<juce::var> received;
    std::vector<juce::String> texts;
    int unparsed = 0;
    std::vector<juce::String> codesSet;
    int refreshed = 0;
    int resubscribed = 0;
    int reloaded = 0;
    bool calledOffMessageThread = false;
    int keys = 0;
    bool takesKeys = true;
    int minimizedHeight = 0;
    int period = -1;
    // What the user chose on it, as viewState answers; what restoreViewState was handed.
    juce::var chosen;
    std::vector<juce::var> restored;
    using BaseComponent::displayState;
};

// A content component that keeps every component message it receives.
class RecordingComponent : public BaseComponent {
public:
    explicit RecordingComponent(const juce::String& name) : BaseComponent(name) {}

    void handleMessage(const juce::Message& message) override;

    // "FunctionNo:Page:Code" of each message ("201:min.json:SH600000").
    std::vector<juce::String> summary() const;

    std::vector<juce::var> received;
    std::vector<juce::String> texts;
    int unparsed = 0;
};

// Registers the program's content types as the shell does at start-up, with their needs, and
// makes StubContent stand in for the types named. Once per test program, from its JUCE session.
void registerContentTypesWithStubs(std::initializer_list<const char*> stubbedTypes);
// The same with stubs for every type the subsystems build (quote lists, charts, detail panels, web
// pages ...), so that the frame's own page containers lay the shipped pages out.
void registerContentTypesWithSubsystemStubs();

// The JUCE session of a test program that makes content: the content types are registered once the
// session runs, and the router goes when it ends.
//
//     const auto* const juceSession = ::testing::AddGlobalTestEnvironment(new ContentSession(registerQuoteContentTypes));
class ContentSession : public JuceSession {
public:
    explicit ContentSession(std::function<void()> registerTypes) : registration(std::move(registerTypes)) {}

protected:
    void started() override { registration(); }
    void ending() override;

private:
    std::function<void()> registration;
};
