// The main window as the window manager and the user meet it: its size limits, its maximise
// button, its close, and the dialogs opened from it.
#include "main_test_support.h"

#include "account/login/login_dialogs.h"

#include "shell/commands/menu_commands.h"
#include "look/desktop/window_manager_hints.h"
#include "look/desktop/window_placement.h"
#include "look/dialogs/common_dialog.h"
#include "look/dialogs/message_components.h"
#include "look/dialogs/message_dialogs.h"
#include "look/images/skin_image_mgr.h"
#include "look/images/skin_image_table.h"
#include "shell/main/main_window.h"
#include "frame/menu/main_menu_component.h"
#include "test_support/manager_requests.h"
#include "test_support/pictures.h"
#include "test_support/real_windows.h"

namespace {

class MainWindowTest : public ScratchDirectoryTest {
protected:
    void SetUp() override {
        ScratchDirectoryTest::SetUp();
        // The normal pictures of the maximise (19) and restore (18) lists, told apart by colour.
        for (const auto& row : skinImageRows())
            if (row.id == 18 || row.id == 19)
                for (const auto& file : row.files)
                    writeSolidPng(dir.getChildFile("res").getChildFile(file),
                                  row.id == 18 ? juce::Colours::orange : juce::Colours::purple, 30, 30);
        CSkinImageMgr::getInstance()->loadSkin(dir.getChildFile("res").getFullPathName());
        window = std::make_unique<MainWindow>("Quillfen", data);
        ASSERT_TRUE(run_until::caughtUp());
    }
    void TearDown() override {
        CQvCommonDialog::setModalLoopHook(nullptr);
        window.reset();
        ScratchDirectoryTest::TearDown();
    }

    juce::Image maximisePicture() const {
        auto* button = dynamic_cast<juce::ImageButton*>(window->getContent().getMainMenu()->getFixedButton(maximiseCode));
        return button != nullptr ? button->getNormalImage() : juce::Image();
    }
    static juce::Colour pictureColour(const juce::Image& picture) {
        return picture.isValid() ? picture.getPixelAt(1, 1) : juce::Colours::transparentBlack;
    }

    RecordingDataModule data;
    ManagerRequests requests;  // heard from before the window is made
    std::unique_ptr<MainWindow> window;
};

// After a skin switch the maximised window showed the maximise picture.
TEST_F(MainWindowTest, MaximiseButtonShowsTheWindowsStateAlsoAfterASkinSwitch) {
    ASSERT_TRUE(window->isFullScreen());
    EXPECT_EQ(pictureColour(maximisePicture()), juce::Colours::orange) << "restore picture";
    window->sendLookAndFeelChange();
    EXPECT_EQ(pictureColour(maximisePicture()), juce::Colours::orange) << "restore picture after the switch";

    toggleMaximised(*window);
    ASSERT_FALSE(window->isFullScreen());
    EXPECT_EQ(pictureColour(maximisePicture()), juce::Colours::purple) << "maximise picture";
    window->sendLookAndFeelChange();
    EXPECT_EQ(pictureColour(maximisePicture()), juce::Colours::purple) << "maximise picture after the switch";
}

// The main window drawing its own title bar was maximised by its bounds alone: a window manager
// took it for a full-screen window and kept it above the notices, and kept it maximised when the
// user restored it.
TEST_F(MainWindowTest, TheWindowManagerIsToldOfEachMaximiseAndRestore) {
    const auto handle = nativeWindowOf(*window);
    EXPECT_EQ(requests.lastMaximiseRequest(handle), true) << "as the program starts";
    toggleMaximised(*window);
    EXPECT_EQ(requests.lastMaximiseRequest(handle), false) << "restored";
    toggleMaximised(*window);
    EXPECT_EQ(requests.lastMaximiseRequest(handle), true) << "maximised again";
}

// The window manager was never told a minimum, so an outside resize shrank the window.
TEST_F(MainWindowTest, WindowManagerHoldsTheMinimumSizeAfterEveryMoveAndResize) {
    toggleMaximised(*window);
    for (const auto bounds : {juce::Rectangle<int>(40, 30, 1100, 700), juce::Rectangle<int>(60, 20, 1300, 800)}) {
        window->setBounds(bounds);
        EXPECT_TRUE(runUntil([&] { return windowProperties(*window).contains("minimum size: 1024 by 640"); }))
            << windowProperties(*window);
    }
}

TEST_F(MainWindowTest, RestoredSizeFitsTheDisplaysFreeArea) {
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    const auto restored = restoredWindowBounds(*window);
    EXPECT_EQ(restored.getWidth(), juce::jmin(kRestoredWidth, area.getWidth()));
    EXPECT_EQ(restored.getHeight(), juce::jmin(kRestoredHeight, area.getHeight()));
    EXPECT_TRUE(area.contains(restored));
    EXPECT_EQ(restored.getCentre(), area.getCentre());
}

// The window manager's close (and Alt+F4) quit without asking; a second close while the
// question is open asks no second question.
TEST_F(MainWindowTest, WindowManagersCloseAsksOnce) {
    std::vector<juce::String> questions;
    CQvCommonDialog::setModalLoopHook([&](CQvCommonDialog& dialog) {
        questions.push_back(dialog.getName());
        window->getPeer()->handleUserClosingWindow();
        dialog.exitModalState(2);
    });
    window->getPeer()->handleUserClosingWindow();
    EXPECT_EQ(questions, (std::vector<juce::String>{juce::String::fromUTF8("提示")}));
    EXPECT_TRUE(window->isShowing()) << "cancelled: the program goes on";
}

TEST_F(MainWindowTest, DialogsOpenCentredOnTheWindowAndGiveTheKeysBack) {
    toggleMaximised(*window);
    window->setBounds(100, 60, 1100, 700);
    window->getContent().grabKeyboardFocus();
    ASSERT_TRUE(runUntil([&] { return window->getContent().hasKeyboardFocus(false); }));

    juce::Rectangle<int> dialogBounds;
    CQvCommonDialog::setModalLoopHook([&](CQvCommonDialog& dialog) {
        dialogBounds = dialog.getScreenBounds();
        dialog.exitModalState(1);
    });
    EXPECT_EQ(showQvMessageBox(juce::String::fromUTF8("提示"), "text", CQvMessageBox::okFlag), 1);
    EXPECT_EQ(dialogBounds.getCentre(), window->getScreenBounds().getCentre());
    EXPECT_TRUE(runUntil([&] { return window->getContent().hasKeyboardFocus(false); }))
        << "keys go to the main window again";
}

// Without a system tray (a bare X server) the tray icon's window used to sit in the screen's
// corner, its own repaint timer running.
TEST_F(MainWindowTest, WithoutASystemTrayThereIsNoTrayIconWindow) {
    ASSERT_FALSE(systemTrayPresent());
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        EXPECT_EQ(dynamic_cast<juce::SystemTrayIconComponent*>(desktop.getComponent(i)), nullptr);
}

// The login window was untitled: its task-bar entry was blank.
TEST_F(MainWindowTest, LoginWindowIsTitledWithTheProductsName) {
    std::shared_ptr<login> page;
    std::shared_ptr<CNonModalDialog> loginWindow;
    showStartupLoginWindow(page, loginWindow, true);
    EXPECT_EQ(loginWindow->getName(), "Quillfen");
    const auto properties = windowProperties(*loginWindow);
    EXPECT_TRUE(properties.contains("WM_NAME") && properties.contains("= \"Quillfen\"")) << properties;
}

}  // namespace
