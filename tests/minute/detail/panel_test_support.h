// The panels' tests: a skin, a stand-in data module with a few securities, and a count of the
// repaints a component asks for.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "detail_test_support.h"

#include "frame/components/calls_message.h"
#include "frame/components/component_messages.h"
#include "look/skin/skins.h"
#include "../../app/test_support/default_skin.h"

namespace detail_test {

// Counts the repaints asked of the component it is set on (a component's repaint invalidates its
// cached image first); paints nothing itself.
class RepaintCounter : public juce::CachedComponentImage {
public:
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override {
        ++count;
        return false;
    }
    bool invalidate(const juce::Rectangle<int>&) override {
        ++count;
        return false;
    }
    void releaseResources() override {}
    int count = 0;
};

// The black skin (or the white one) is the default look-and-feel while a test runs.
class PanelTest : public ::testing::Test {
protected:
    PanelTest() {
        useSkin(0);
        source.addSecurity("SH600000", u8"浦发银行", false, 2, 100, 10.0);
        source.addSecurity("SH600004", u8"白云机场", false, 2, 100, 12.0);
        source.addSecurity("SH000001", u8"上证指数", true, 2, 100, 3000.0);
        source.addSecurity("SZ000001", u8"平安银行", false, 2, 100, 11.0);
    }

    // 0 black, 1 white.
    void useSkin(int style) { skin.use(style); }

    // Posts a component message to the component, as the router does, and lets it arrive.
    static void send(juce::MessageListener& to, const juce::String& text) {
        to.postMessage(new CallsMessage(text));
        deliverPostedMessages();
    }
    static juce::String linkage(const juce::String& code) {
        return component_messages::linkageText("MAINCOMPONENT", code, {}, 0, {});
    }

    // Paints the component into an image of its size.
    static juce::Image picture(juce::Component& component) {
        return component.createComponentSnapshot(component.getLocalBounds(), false);
    }

    DefaultSkin skin;
    StubSource source;
};

}  // namespace detail_test
