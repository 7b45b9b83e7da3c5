// The standard message contents: where their buttons go, where icon, message and detail are
// painted, and the prompt's layout.
#include "app/dialogs/message_components.h"
#include "dialog_test_support.h"
#include "test_support/component_messages.h"

namespace {

// The content of a 360 x 200 message frame.
constexpr int width = 358, height = 168;
const juce::Colour iconColour(0xffff00ff);
const juce::Colour red(0xffff2d4b), green(0xff01d56a);

juce::Rectangle<int> extentOf(const juce::Image& image, juce::Colour colour) {
    juce::Rectangle<int> extent;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y) == colour)
                extent = extent.getUnion({x, y, 1, 1});
    return extent;
}

using MessageContents = DialogTest;

TEST_F(MessageContents, MessagePanelButtons) {
    const juce::Rectangle<int> lowerRight(width - 80, height - 40, 70, 30), besideIt(width - 160, height - 40, 70, 30);
    const struct {
        const char* name;
        int mode;
        bool ok, cancel;
        juce::Rectangle<int> okBounds;
    } cases[] = {
        {"OK only", CBaseMessageComponent::okOnly, true, false, lowerRight},
        {"OK and Cancel", CBaseMessageComponent::okAndCancel, true, true, besideIt},
        {"no buttons", 2, false, false, lowerRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CBaseMessageComponent panel(c.mode);
        panel.setSize(width, height);
        EXPECT_EQ(panel.getOkButton().isVisible(), c.ok);
        EXPECT_EQ(panel.getCancelButton().isVisible(), c.cancel);
        EXPECT_EQ(panel.getOkButton().getBounds(), c.okBounds);
        EXPECT_EQ(panel.getCancelButton().getBounds(), lowerRight);
        EXPECT_EQ(panel.getOkButton().getButtonText(), juce::String::fromUTF8("确 定"));
        EXPECT_EQ(panel.getCancelButton().getButtonText(), juce::String::fromUTF8("取 消"));
        // Outside a window the buttons end nothing.
        panel.getOkButton().triggerClick();
        panel.getCancelButton().triggerClick();
        deliverPostedMessages();
    }
}

TEST_F(MessageContents, MessageBoxButtons) {
    const struct {
        const char* name;
        int flags;
        bool ok, cancel;
        int okX;
    } cases[] = {
        {"OK", CQvMessageBox::okFlag, true, false, width - 80},
        {"OK and Cancel", CQvMessageBox::okFlag | CQvMessageBox::cancelFlag, true, true, 200},
        {"Cancel", CQvMessageBox::cancelFlag, false, true, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CQvMessageBox box("text", c.flags);
        box.setSize(width, height);
        EXPECT_EQ(box.getOkButton().isVisible(), c.ok);
        EXPECT_EQ(box.getCancelButton().isVisible(), c.cancel);
        EXPECT_EQ(box.getOkButton().getBounds(), juce::Rectangle<int>(c.okX, height - 35, 70, 30));
        EXPECT_EQ(box.getCancelButton().getBounds(), juce::Rectangle<int>(width - 80, height - 35, 70, 30));
    }
    // The separator above the buttons.
    CQvMessageBox box("text", CQvMessageBox::okFlag);
    box.setSize(width, height);
    const auto image = render(box);
    EXPECT_EQ(image.getPixelAt(5, height - 40), juce::Colour(0xffcfcece));
    EXPECT_EQ(image.getPixelAt(5, height - 41), juce::Colours::white);

    ServiceComponent notice("text");
    notice.setSize(width, height);
    EXPECT_EQ(notice.getOkButton().getBounds(), juce::Rectangle<int>(width - 90, height - 47, 70, 27));
}

TEST_F(MessageContents, IconMessageAndDetailLayout) {
    writeIcon("warn.png", iconColour, 20, 20);
    writeIcon("fail.png", iconColour, 20, 20);

    // Only a detail: the icon centred at a fifth of the height, the detail 10 pixels under it.
    {
        CMessageComponent content({}, "detail", CMessageComponent::warningIcon, 1);
        content.setSize(width, height);
        const auto image = render(content);
        EXPECT_EQ(extentOf(image, iconColour), juce::Rectangle<int>((width - 20) / 2, height / 5, 20, 20));
        const auto detail = extentOf(image, juce::Colours::black);
        EXPECT_GE(detail.getY(), height / 5 + 20 + 10);
        EXPECT_LE(detail.getBottom(), height / 5 + 20 + 10 + 18);
        EXPECT_NEAR(detail.getCentreX(), width / 2, 5);
    }
    // Nothing but the icon: a third of the height down.
    {
        CMessageComponent content({}, {}, CMessageComponent::warningIcon, 1);
        content.setSize(width, height);
        EXPECT_EQ(extentOf(render(content), iconColour), juce::Rectangle<int>((width - 20) / 2, height / 3, 20, 20));
    }
    // A message beside the icon, in the icon type's colour.
    {
        const juce::String message("HHHH");
        CMessageComponent content(message, {}, CMessageComponent::failureIcon, 0);
        content.setSize(width, height);
        const auto image = render(content);
        const int textWidth = juce::Font(28.0f).getStringWidth(message);
        const int iconX = (width - 20 - textWidth) / 2;
        EXPECT_EQ(extentOf(image, iconColour), juce::Rectangle<int>(iconX, height / 3, 20, 20));
        const auto text = extentOf(image, red);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_GE(text.getX(), iconX + 20 + 10);
        EXPECT_LE(text.getX(), iconX + 20 + 10 + 4);
    }
    // A missing icon file: the message alone, centred; an unknown icon type: black text.
    {
        CMessageComponent content("HHHH", {}, CMessageComponent::successIcon, 0);
        content.setSize(width, height);
        const auto image = render(content);
        EXPECT_TRUE(extentOf(image, iconColour).isEmpty());
        EXPECT_NEAR(extentOf(image, green).getCentreX(), width / 2, 3);

        CMessageComponent plain("HHHH", {}, 7, 0);
        plain.setSize(width, height);
        EXPECT_FALSE(extentOf(render(plain), juce::Colours::black).isEmpty());
    }
}

TEST_F(MessageContents, PromptCentresItsIconAndText) {
    writeIcon("popup_icon_warning.png", iconColour, 20, 20);
    PromptComp prompt("HHHH");
    ASSERT_EQ(prompt.getBounds(), juce::Rectangle<int>(0, 0, 420, 260));
    const auto image = render(prompt);
    EXPECT_EQ(extentOf(image, iconColour), juce::Rectangle<int>(210 - 10, 104 - 10, 20, 20));
    const auto text = extentOf(image, juce::Colour(0xff333333));
    ASSERT_FALSE(text.isEmpty());
    EXPECT_NEAR(text.getCentreX(), 210, 2);
    EXPECT_NEAR(text.getCentreY(), 182, 4);

    // Without the icon file only the text shows.
    dir.getChildFile("res/popup_icon_warning.png").deleteFile();
    EXPECT_TRUE(extentOf(render(prompt), iconColour).isEmpty());
}

}  // namespace
