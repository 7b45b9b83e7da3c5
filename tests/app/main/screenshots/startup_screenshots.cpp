// Goes through the program's start-up in a laid-out run folder (the current directory), against
// the local stand-ins of the account service, the gateway and the push server, and writes a
// screenshot of each step. Fails when a step does not come. After the manual start, in the live
// main window and in both skins, the shell's own parts under "shell/": the page tabs with several
// pages open (at full width and at the smallest width, where they scroll), a menu panel with its
// keys, the dialogs (系统设置, 关于我们, the exit confirmation, a "暂未开放" notice). Run under an
// X server (Xvfb does):
//
//     qv_startup_screenshots <output folder> manual   the code login page, typed in as a user
//                                                      does: phone, "发送验证码", code, "登 录";
//                                                      then the pre-market loading and the main
//                                                      window on "home.json"
//     qv_startup_screenshots <output folder> auto     the next start: the page logs in by itself
//     qv_startup_screenshots <output folder> settings_black|settings_white
//                                                      a start in a folder whose settings.json is
//                                                      cut off, the skin stored there black or
//                                                      white: the notice "设置文件有误" before the
//                                                      login page, under "shell/"
//
// The user store keeps set.xml and the installation's secrets in the run folder; the tokens the
// logins were given are appended to "issued_tokens" there.
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "account/login/login_qva.h"
#include "account/widgets/non_modal_dialog.h"
#include "account/users/user_mgr.h"
#include "shell/commands/menu_commands.h"
#include "look/constants/app_constants.h"
#include "look/dialogs/common_dialog.h"
#include "look/desktop/plain_program.h"
#include "frame/layout/base_content.h"
#include "shell/main/main_content.h"
#include "shell/main/main_window.h"
#include "shell/main/startup.h"
#include "frame/menu/main_menu_component.h"
#include "look/skin/look_and_feel_mgr.h"
#include "look/skin/menu_property.h"
#include "../../test_support/demo_login.h"
#include "../../test_support/page_data.h"
#include "../../test_support/screenshot_program.h"

namespace {

constexpr int loginTimeoutMs = 60000;

bool shootSteps(StartupSequence& startup, const bool& quitAsked, const juce::File& output, bool manual) {
    const auto loginCame = [&startup] {
        return startup.getLoginPage() != nullptr && startup.getLoginWindow() != nullptr;
    };
    if (!waitFor(loginCame, loginTimeoutMs) || !letMessagesCatchUp())
        return fail("no login page");
    auto* page = dynamic_cast<CLoginQva*>(startup.getLoginPage());
    if (page == nullptr)
        return fail("no code login page");
    bool ok = true;
    if (manual) {
        ok = writeScreenshot(*startup.getLoginWindow(), output.getChildFile("startup_1_login.png"));
        if (!demo_login::typeIn(startup, *page))
            return false;
    } else if (!waitFor([&] { return startup.getLoginPage() == nullptr || page->isBusy(); }, 5000)) {
        return fail("the remembered account did not log in by itself");
    }

    const bool loadingShown = waitFor(
        [&] { return startup.getLoginPage() == nullptr || page->getProgressBar().isVisible() || quitAsked; },
        loginTimeoutMs);
    if (manual && loadingShown && startup.getLoginWindow() != nullptr)
        ok = writeScreenshot(*startup.getLoginWindow(), output.getChildFile("startup_2_premarket_loading.png")) && ok;

    if (!waitFor([&] { return startup.getMainWindow() != nullptr || quitAsked; }, loginTimeoutMs))
        return fail("the pre-market loading did not finish");
    if (startup.getMainWindow() == nullptr)
        return fail("the program quit before its main window opened");
    const auto* user = CUserMgr::getInstance()->currentUser();
    if (user == nullptr || user->name != demo_login::phone || CUserMgr::getInstance()->isGuest())
        return fail("the demo account is not the current user");
    // For the script, which looks for them in the log files.
    juce::File::getCurrentWorkingDirectory().getChildFile("issued_tokens").appendText(
        juce::String(user->token) + "\n" + juce::String(user->s_token) + "\n");
    if (!manual)
        return ok;
    auto& content = startup.getMainWindow()->getContent();
    const auto homeShows = [&content] {
        return content.getCurrentPage().name == MainContentComponent::kHomePage && content.getPage() != nullptr;
    };
    if (!waitFor(homeShows, loginTimeoutMs) || !letMessagesCatchUp())
        return fail("the main window did not open the home page");
    if (!waitFor([&content] { return missingPageData(*content.getPage()).isEmpty(); }, loginTimeoutMs) ||
        !letMessagesCatchUp())
        return fail("the home page's data did not come: " + missingPageData(*content.getPage()).joinIntoString("; "));
    return writeScreenshot(*startup.getMainWindow(), output.getChildFile("startup_3_main_window.png")) && ok;
}

// Runs a command that opens a modal dialog and writes the dialog's picture, closing it then.
bool shootDialog(const std::function<void()>& open, const juce::File& file) {
    bool written = false, shown = false;
    CQvCommonDialog::setModalLoopHook([&](CQvCommonDialog& dialog) {
        shown = true;
        written = letMessagesCatchUp() && writeScreenshot(dialog, file);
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
        letMessagesCatchUp();
        // Every page of the menu tree, as a user opens them one after another.
        for (const auto& top : MenuPropery::getInstance()->getItems())
            for (const auto& entry : top.child.empty() ? std::vector<MenuPropery::Item>{top} : top.child)
                if (entry.page_name.isNotEmpty()) {
                    commands.menuItemChosen(entry);
                    letMessagesCatchUp();
                }
        ok = letMessagesCatchUp() && writeScreenshot(window, output.getChildFile(skin + "_main_window_tabs.png")) && ok;

        window.setFullScreen(false);
        window.setSize(MainWindow::minimumWidth, MainWindow::minimumHeight);
        ok = letMessagesCatchUp() &&
             writeScreenshot(window, output.getChildFile(skin + "_smallest_window_tabs.png")) && ok;
        window.setFullScreen(true);
        letMessagesCatchUp();

        // The second entry's panel (行情), as the pointer rests on it.
        if (menu->getNumItemButtons() > 1) {
            menu->pointerMoved(menu->getItemButton(1)->getScreenBounds().getCentre());
            if (waitFor([menu] { return menu->getPopup() != nullptr; }, loginTimeoutMs) && letMessagesCatchUp())
                ok = writeScreenshot(*menu->getPopup(), output.getChildFile(skin + "_menu_panel.png")) && ok;
            else
                ok = fail("the menu panel did not open");
            menu->pointerMoved({0, window.getScreenBounds().getBottom() - 2});
            letMessagesCatchUp();
        }

        const auto command = [&commands](const char* text) {
            MenuPropery::Item entry;
            entry.menu_name = juce::String::fromUTF8(text);
            return [&commands, entry] { commands.menuItemChosen(entry); };
        };
        ok = shootDialog(command("系统设置"), output.getChildFile(skin + "_dialog_settings.png")) && ok;
        ok = shootDialog(command("关于我们"), output.getChildFile(skin + "_dialog_about.png")) && ok;
        ok = shootDialog(command("公式管理器"), output.getChildFile(skin + "_dialog_not_open.png")) && ok;
        ok = shootDialog([&commands] { commands.menuButtonClicked(closeCode); },
                         output.getChildFile(skin + "_dialog_exit.png")) && ok;
    }
    return ok;
}

// The start in a folder of its own whose settings.json is cut off: the notice that names it, in
// the stored skin, before the login page.
bool shootSettingsNotice(const juce::File& output, int style) {
    const juce::String skin = style == 0 ? "black" : "white";
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile("damaged_settings_" + skin);
    folder.deleteRecursively();
    if (!folder.getChildFile("UserCustom").createDirectory() ||
        !folder.getChildFile("settings.json").replaceWithText(R"({"gateway": {"host": )") ||
        !folder.getChildFile("UserCustom/systemStyle.json").replaceWithText("{\"systemStyle\": " + juce::String(style) + "}") ||
        !output.getChildFile("shell").createDirectory())
        return fail("cannot lay out the folder with a damaged settings.json");
    folder.setAsCurrentWorkingDirectory();
    CUserMgr::useFiles({folder.getChildFile("set.xml"), folder.getChildFile("private").getChildFile("install")});
    juce::String title;
    bool written = false;
    CQvCommonDialog::setModalLoopHook([&](CQvCommonDialog& dialog) {
        if (title.isEmpty()) {
            title = dialog.getName();
            const auto file = output.getChildFile("shell").getChildFile(skin + "_settings_notice.png");
            written = letMessagesCatchUp() && writeScreenshot(dialog, file);
        }
        dialog.exitModalState(0);
    });
    bool quitAsked = false;
    StartupSequence startup([&quitAsked] { quitAsked = true; });
    startup.initialise(AppConstants::productTitle());
    CQvCommonDialog::setModalLoopHook(nullptr);
    const bool loginShown = startup.getLoginWindow() != nullptr;
    startup.shutdown();
    if (title != juce::String::fromUTF8("设置文件有误"))
        return fail("the settings notice did not show before the login page: " + title);
    return (loginShown || fail("no login page after the settings notice")) && written;
}

bool runStartup(const juce::File& output, bool manual) {
    const auto run = juce::File::getCurrentWorkingDirectory();
    CUserMgr::useFiles({run.getChildFile("set.xml"), run.getChildFile("private").getChildFile("install")});
    bool quitAsked = false;
    StartupSequence startup([&quitAsked] { quitAsked = true; });
    startup.initialise(AppConstants::productTitle());
    bool ok = shootSteps(startup, quitAsked, output, manual);
    if (ok && manual)
        ok = shootShell(*startup.getMainWindow(), output.getChildFile("shell"));
    startup.shutdown();
    return ok;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string mode = argc == 3 ? argv[2] : "";
    if (mode == "settings_black" || mode == "settings_white")
        return runScreenshotProgram(2, argv, "qv_startup_screenshots", [mode](const juce::File& output) {
            return shootSettingsNotice(output, mode == "settings_black" ? 0 : 1);
        });
    if (mode != "manual" && mode != "auto") {
        std::cerr << "usage: qv_startup_screenshots <output folder> manual|auto|settings_black|settings_white\n";
        return 2;
    }
    const bool manual = mode == "manual";
    return runScreenshotProgram(2, argv, "qv_startup_screenshots",
                                [manual](const juce::File& output) { return runStartup(output, manual); });
}
