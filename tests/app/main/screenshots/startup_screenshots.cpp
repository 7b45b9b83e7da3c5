// Goes through the program's start-up in a laid-out run folder (the current directory), against
// the local stand-ins of the gateway and the push server, and writes a screenshot of each step:
// the guest login page, the pre-market loading, and the main window on "home.json". Fails when a
// step does not come. Then, in the live main window and in both skins, the shell's own parts under
// "shell/": the page tabs with several pages open (at full width and at the smallest width,
// where they scroll), a menu panel with its keys, the dialogs (系统设置, 关于我们, the exit
// confirmation, a "暂未开放" notice) and the placeholders of the parts not built yet. Run under
// an X server (Xvfb does):
//
//     qv_startup_screenshots <output folder>
#include <functional>
#include <iostream>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/constants/app_constants.h"
#include "app/desktop/plain_program.h"
#include "app/layout/base_content.h"
#include "app/main/main_content.h"
#include "app/main/main_window.h"
#include "app/main/startup.h"
#include "app/commands/menu_commands.h"
#include "app/dialogs/common_dialog.h"
#include "app/menu/main_menu_component.h"
#include "app/skin/look_and_feel_mgr.h"
#include "app/skin/menu_property.h"

namespace {

constexpr int loginTimeoutMs = 60000;

void letMessagesRun(int milliseconds) {
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    while (juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
}

template <typename Condition>
bool waitFor(Condition condition, int timeoutMs) {
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!condition()) {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    return true;
}

bool fail(const char* what) {
    std::cerr << what << "\n";
    return false;
}

bool shootSteps(StartupSequence& startup, const bool& quitAsked, const juce::File& output) {
    letMessagesRun(300);
    if (startup.getLoginWindow() == nullptr)
        return fail("no login page");
    bool ok = writeScreenshot(*startup.getLoginWindow(), output.getChildFile("startup_1_guest_login.png"));

    startup.getLoginPage()->getLoginButton().triggerClick();
    if (!waitFor([&] { return startup.getMainWindow() != nullptr || startup.getLoginPage()->isLoading(); }, 5000))
        return fail("the guest login did not start the pre-market loading");
    if (startup.getLoginWindow() != nullptr)
        ok = writeScreenshot(*startup.getLoginWindow(), output.getChildFile("startup_2_premarket_loading.png")) && ok;

    if (!waitFor([&] { return startup.getMainWindow() != nullptr || quitAsked; }, loginTimeoutMs))
        return fail("the pre-market loading did not finish");
    if (startup.getMainWindow() == nullptr)
        return fail("the program quit before its main window opened");
    letMessagesRun(1500);
    auto& content = startup.getMainWindow()->getContent();
    if (content.getCurrentPage().name != MainContentComponent::kHomePage || content.getPage() == nullptr)
        return fail("the main window did not open the home page");
    return writeScreenshot(*startup.getMainWindow(), output.getChildFile("startup_3_main_window.png")) && ok;
}

// Runs a command that opens a modal dialog and writes the dialog's picture, closing it then.
bool shootDialog(const std::function<void()>& open, const juce::File& file) {
    bool written = false, shown = false;
    CQvCommonDialog::setModalLoopHook([&](CQvCommonDialog& dialog) {
        shown = true;
        letMessagesRun(200);
        written = writeScreenshot(dialog, file);
        dialog.exitModalState(0);
    });
    open();
    CQvCommonDialog::setModalLoopHook(nullptr);
    if (!shown)
        return fail("a dialog did not open");
    return written;
}

// The shell's parts in the live main window, in both skins.
bool shootShell(MainWindow& window, const juce::File& output) {
    if (!output.createDirectory())
        return fail("cannot create the shell's screenshot folder");
    auto& content = window.getContent();
    auto& commands = content.getMenuCommands();
    auto* menu = content.getMainMenu();
    bool ok = true;
    for (const int style : {0, 1}) {
        const juce::String skin = style == 0 ? "black" : "white";
        CLookAndFeelMgr::getInstance()->applyStyle(style);
        window.setFullScreen(true);
        letMessagesRun(300);
        // Every page of the menu tree, as a user opens them one after another.
        for (const auto& top : MenuPropery::getInstance()->getItems())
            for (const auto& entry : top.child.empty() ? std::vector<MenuPropery::Item>{top} : top.child)
                if (entry.page_name.isNotEmpty()) {
                    commands.menuItemChosen(entry);
                    letMessagesRun(100);
                }
        letMessagesRun(500);
        ok = writeScreenshot(window, output.getChildFile(skin + "_main_window_tabs.png")) && ok;

        window.setFullScreen(false);
        window.setSize(MainWindow::minimumWidth, MainWindow::minimumHeight);
        letMessagesRun(500);
        ok = writeScreenshot(window, output.getChildFile(skin + "_smallest_window_tabs.png")) && ok;
        window.setFullScreen(true);
        letMessagesRun(300);

        // The second entry's panel (行情), as the pointer rests on it.
        if (menu->getNumItemButtons() > 1) {
            menu->pointerMoved(menu->getItemButton(1)->getScreenBounds().getCentre());
            letMessagesRun(300);
            if (auto* panel = menu->getPopup())
                ok = writeScreenshot(*panel, output.getChildFile(skin + "_menu_panel.png")) && ok;
            else
                ok = fail("the menu panel did not open");
            menu->pointerMoved({0, window.getScreenBounds().getBottom() - 2});
            letMessagesRun(100);
        }

        const auto command = [&commands](const char* text) {
            MenuPropery::Item entry;
            entry.menu_name = juce::String::fromUTF8(text);
            return [&commands, entry] { commands.menuItemChosen(entry); };
        };
        ok = shootDialog(command("系统设置"), output.getChildFile(skin + "_dialog_settings.png")) && ok;
        ok = shootDialog(command("关于我们"), output.getChildFile(skin + "_dialog_about.png")) && ok;
        ok = shootDialog(command("登录"), output.getChildFile(skin + "_dialog_not_open.png")) && ok;
        ok = shootDialog([&commands] { commands.menuButtonClicked(closeCode); },
                         output.getChildFile(skin + "_dialog_exit.png")) && ok;
    }
    return ok;
}

bool runStartup(const juce::File& output) {
    bool quitAsked = false;
    StartupSequence startup([&quitAsked] { quitAsked = true; });
    startup.initialise(AppConstants::productTitle());
    bool ok = shootSteps(startup, quitAsked, output);
    if (ok)
        ok = shootShell(*startup.getMainWindow(), output.getChildFile("shell"));
    startup.shutdown();
    return ok;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::cerr << "usage: qv_startup_screenshots <output folder>\n";
        return 2;
    }
    const juce::File output(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    if (!output.createDirectory()) {
        std::cerr << "cannot create " << output.getFullPathName() << "\n";
        return 2;
    }
    makeXErrorsSurvivable();
    bool ok = false;
    {
        juce::ScopedJuceInitialiser_GUI session;
        ok = runStartup(output);
    }
    return ok ? 0 : 1;
}
