// A call waits for the next frame of a shown window (at once without one); a later call replaces
// a waiting one, and a call dropped with its owner never runs.
#include "look/desktop/next_frame_call.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "look/desktop/plain_program.h"

namespace {

constexpr int kFrameWaitMs = 20000;

struct ShownWindow : juce::Component {
    ShownWindow() {
        setBounds(40, 40, 200, 100);
        addToDesktop(0);
        setVisible(true);
    }
};

}  // namespace

TEST(NextFrameCall, RunsAtOnceWithoutAShownWindowElseAtTheNextFrame) {
    std::vector<std::string> ran;
    {
        // Windows earlier tests left shown are hidden for this case.
        std::vector<juce::Component*> hidden;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* window = desktop.getComponent(i); window->isVisible())
                hidden.push_back(window);
        for (auto* window : hidden)
            window->setVisible(false);
        NextFrameCall call;
        call.run([&] { ran.push_back("no window"); });
        EXPECT_EQ(ran, std::vector<std::string>{"no window"});
        EXPECT_FALSE(call.isWaiting());
        for (auto* window : hidden)
            window->setVisible(true);
    }
    ShownWindow window;
    NextFrameCall call;
    call.run([&] { ran.push_back("replaced"); });
    call.run([&] { ran.push_back("frame"); });
    EXPECT_TRUE(call.isWaiting()) << "it waits for the window's frame";
    EXPECT_TRUE(runMessagesUntil([&] { return !call.isWaiting(); }, kFrameWaitMs))
        << "no frame came in " << kFrameWaitMs << " ms";
    EXPECT_EQ(ran, (std::vector<std::string>{"no window", "frame"}));

    {
        NextFrameCall dropped;
        dropped.run([&] { ran.push_back("dropped"); });
    }
    call.run([&] { ran.push_back("after"); });
    EXPECT_TRUE(runMessagesUntil([&] { return !call.isWaiting(); }, kFrameWaitMs))
        << "no frame came in " << kFrameWaitMs << " ms";
    ASSERT_FALSE(ran.empty());
    EXPECT_EQ(ran.back(), "after");
    EXPECT_EQ(std::count(ran.begin(), ran.end(), "dropped"), 0);
}
