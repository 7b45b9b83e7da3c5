// The candle-style dialog: the choices shown for stored styles, the preview following them, and
// the modal results the chart reads.
#include "kline/dialogs/k_style_set.h"
#include "panels/panel_fixture.h"

namespace {

using namespace kline_test;

using KStyleSetTest = PanelTest;

// The dialog in its frame, ended by pressing the button; the modal result.
int press(KStyleSet& content, juce::Button& button) {
    CQvCommonDialog dialog(utf8("风格设置"), &content, juce::DocumentWindow::closeButton, true, false);
    dialog.setSize(360, 230);
    ModalRecorder modal([&](CQvCommonDialog&) { button.triggerClick(); });
    return dialog.runModal();
}

TEST_F(KStyleSetTest, StoredStylesAreShownAndThePreviewFollows) {
    KStyleSet content;
    content.setStyles(2, 1);
    deliverPostedMessages();
    EXPECT_EQ(content.getYinCombo().getText(), utf8("实心线"));
    EXPECT_EQ(content.getYangCombo().getText(), utf8("空心线"));
    EXPECT_EQ(content.getPreview().getStyles(), std::make_pair(2, 1));
    content.getYinCombo().setSelectedId(KStyleSet::hollow, juce::sendNotificationSync);
    EXPECT_EQ(content.getPreview().getStyles(), std::make_pair(1, 1));
}

TEST_F(KStyleSetTest, OkGivesBothStylesInOneResultAndCancelGivesNothing) {
    const struct {
        int yin, yang;
        bool ok;
        int result;
    } cases[] = {
        {1, 2, true, 65538},
        {2, 1, true, 2 * 65536 + 1},
        {1, 2, false, 0},
        {3, 2, true, 2},  // a stored style that is no choice leaves its box empty: 0 for its side
        {0, 7, true, 0},  // both empty: read as a cancel
    };
    for (const auto& c : cases) {
        KStyleSet content;
        content.setStyles(c.yin, c.yang);
        deliverPostedMessages();
        const int result = press(content, c.ok ? content.getOkButton() : content.getCancelButton());
        EXPECT_EQ(result, c.result) << c.yin << "," << c.yang << (c.ok ? " ok" : " cancel");
        int yin = -1, yang = -1;
        EXPECT_EQ(KStyleSet::splitResult(result, yin, yang), c.result > 0);
        if (c.result > 0) {
            EXPECT_EQ(yin * 65536 + yang, c.result);
        }
    }
}

TEST_F(KStyleSetTest, TheLayoutPutsThePreviewLeftAndTheButtonsBottomRight) {
    KStyleSet content;
    EXPECT_EQ(content.getPreview().getBounds(), juce::Rectangle<int>(15, 45, 160, 140));
    EXPECT_EQ(content.getYinCombo().getBounds(), juce::Rectangle<int>(235, 48, 110, 24));
    EXPECT_EQ(content.getYangCombo().getBounds(), juce::Rectangle<int>(235, 108, 110, 24));
    EXPECT_EQ(content.getCancelButton().getBounds(), juce::Rectangle<int>(275, 155, 70, 30));
    EXPECT_EQ(content.getOkButton().getBounds(), juce::Rectangle<int>(195, 155, 70, 30));
}

}  // namespace
