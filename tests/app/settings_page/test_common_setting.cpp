/*
 * Checks how the system settings dialog shows and stores a user's sound. A test starts from the
 * archive of the user "tester", which has nothing saved yet. runDialog opens the modal dialog,
 * acts on its page from a callback while it is open and returns the dialog's result; storedSound
 * then reads what the archive holds under "audioId".
 */
#include "shell/settings_page/common_setting.h"
#include "test_support/shell_test.h"

namespace {

using namespace shell_test;

class SettingsPageTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // A false result is expected because nothing has been saved for this user; after save()
        // the same call returns true. Settings left by an earlier test would stop the test here.
        ASSERT_FALSE(CustomMgr::getInstance()->load("tester"));
    }

    // A void result means that nothing is stored, which is how the tests tell a cancelled dialog
    // from a confirmed one.
    static juce::var storedSound() {
        juce::var stored;
        CustomMgr::getInstance()->getArchive("audioId", stored);
        return stored;
    }

    // Runs the dialog; while it is open, the user picks the sound and presses the button.
    static int runDialog(int soundId, const juce::String& buttonText) {
        // Has to exist before the dialog runs: runSystemSettingsDialog returns after the dialog
        // has closed, so the page can be reached just from this callback.
        ModalDialogs dialogs;
        dialogs.onShown = [soundId, buttonText](CQvCommonDialog& dialog) {
            auto* page = dynamic_cast<CCommonSetting*>(dialog.getContentComponent());
            ASSERT_NE(page, nullptr);
            page->getSoundList().setSelectedId(soundId);
            // Without a button the choice in the list is left unconfirmed, and the dialog ends
            // with 0 instead of 1 or 2.
            if (buttonText.isEmpty())
                return;
            auto& button = buttonText == utf8("确 定") ? page->getOkButton() : page->getCancelButton();
            // Any text other than the OK button's picks the cancel button, so a mistyped text is
            // caught here.
            ASSERT_EQ(button.getButtonText(), buttonText);
            // The button ends the modal state itself; the recorder's own end comes too late.
            button.triggerClick();
            // triggerClick only posts the click, so it is delivered here while the dialog is still
            // open.
            deliverPostedMessages();
        };
        const int result = runSystemSettingsDialog();
        EXPECT_EQ(dialogs.titles, (std::vector<juce::String>{utf8("系统设置")}));
        return result;
    }
};

TEST_F(SettingsPageTest, TheStoredSoundIsSelectedAndTheDefaultSoundOnFirstUse) {
    const struct {
        juce::var stored;
        int selected;
    } cases[] = {{{}, CCommonSetting::defaultSound}, {1, CCommonSetting::defaultSound}, {2, CCommonSetting::noSound},
                 {5, 0}};
    // The void case has to come first: a value stored by one round stays in the archive for the
    // next. An unknown sound such as 5 selects nothing, which the list reports as 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString());
        if (!c.stored.isVoid())
            CustomMgr::getInstance()->setArchive("audioId", c.stored);
        CCommonSetting page;
        EXPECT_EQ(page.getSelectedSoundId(), c.selected);
        EXPECT_EQ(page.getSoundList().getNumItems(), 2);
        EXPECT_EQ(page.getSoundList().getItemText(0), utf8("默认声音"));
        EXPECT_EQ(page.getSoundList().getItemText(1), utf8("无声音"));
        EXPECT_EQ(page.getBounds(), juce::Rectangle<int>(225, 155));
    }
}

TEST_F(SettingsPageTest, ConfirmingStoresTheChosenSoundAndTheNextPageShowsIt) {
    EXPECT_EQ(runDialog(CCommonSetting::noSound, utf8("确 定")), 1);
    EXPECT_EQ(static_cast<int>(storedSound()), CCommonSetting::noSound);

    CCommonSetting page;
    EXPECT_EQ(page.getSelectedSoundId(), CCommonSetting::noSound);

    ASSERT_TRUE(CustomMgr::getInstance()->save());
    // Loading again replaces what is in memory, so the value checked next has been through the
    // file.
    ASSERT_TRUE(CustomMgr::getInstance()->load("tester"));
    EXPECT_EQ(static_cast<int>(storedSound()), CCommonSetting::noSound) << "kept in the user's settings file";
}

TEST_F(SettingsPageTest, CancelAndTheCloseButtonStoreNothing) {
    EXPECT_EQ(runDialog(CCommonSetting::noSound, utf8("取 消")), 2);
    EXPECT_TRUE(storedSound().isVoid());
    EXPECT_EQ(runDialog(CCommonSetting::noSound, {}), 0);
    EXPECT_TRUE(storedSound().isVoid());
}

}  // namespace
