// Goes through the program's start-up in a laid-out run folder (the current directory), against
// the local stand-ins of the account service, the gateway and the push server, and writes a
// screenshot of each step. Fails when a step does not come. Run under an X server (Xvfb does):
//
//     qv_startup_screenshots <output folder> manual   the code login page, typed in as a user
//                                                      does: phone, "发送验证码", code, "登 录";
//                                                      then the pre-market loading and the main
//                                                      window on "home.json"
//     qv_startup_screenshots <output folder> auto     the next start: the page logs in by itself
//
// The user store keeps set.xml and the installation's secrets in the run folder; the tokens the
// logins were given are appended to "issued_tokens" there.
#include <iostream>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "account/login/login_qva.h"
#include "account/users/user_mgr.h"
#include "app/desktop/plain_program.h"
#include "app/layout/base_content.h"
#include "app/main/main_content.h"
#include "app/main/main_window.h"
#include "app/main/startup.h"
#include "../../test_support/screenshot_program.h"

namespace {

constexpr int loginTimeoutMs = 60000;
constexpr const char* demoPhone = "13800138000";
constexpr const char* demoCode = "135790";

// Types the demo account's phone and code as a user does.
bool typeInDemoAccount(StartupSequence& startup, CLoginQva& page) {
    page.getUserBox().setText(demoPhone, juce::sendNotification);
    page.getCodeLink().triggerClick();
    if (!waitFor([&] { return page.hasServiceCode(); }, 10000))
        return fail("no text-message code came");
    if (page.getCodeLink().isEnabled())
        return fail("the code link did not start its countdown");
    page.getCodeEditor().setText(demoCode, true);
    page.getLoginButton().triggerClick();
    // The page goes once the login is complete.
    return waitFor([&] { return startup.getLoginPage() == nullptr || page.isBusy(); }, 5000) ||
           fail("the login did not start");
}

bool shootSteps(StartupSequence& startup, const bool& quitAsked, const juce::File& output, bool manual) {
    letMessagesRun(300);
    auto* page = dynamic_cast<CLoginQva*>(startup.getLoginPage());
    if (page == nullptr || startup.getLoginWindow() == nullptr)
        return fail("no code login page");
    bool ok = true;
    if (manual) {
        ok = writeScreenshot(*startup.getLoginWindow(), output.getChildFile("startup_1_login.png"));
        if (!typeInDemoAccount(startup, *page))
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
    if (user == nullptr || user->name != demoPhone || CUserMgr::getInstance()->isGuest())
        return fail("the demo account is not the current user");
    // For the script, which looks for them in the log files.
    juce::File::getCurrentWorkingDirectory().getChildFile("issued_tokens").appendText(
        juce::String(user->token) + "\n" + juce::String(user->s_token) + "\n");
    if (!manual)
        return ok;
    letMessagesRun(1500);
    auto& content = startup.getMainWindow()->getContent();
    if (content.getCurrentPage().name != MainContentComponent::kHomePage || content.getPage() == nullptr)
        return fail("the main window did not open the home page");
    return writeScreenshot(*startup.getMainWindow(), output.getChildFile("startup_3_main_window.png")) && ok;
}

bool runStartup(const juce::File& output, bool manual) {
    const auto run = juce::File::getCurrentWorkingDirectory();
    CUserMgr::useFiles({run.getChildFile("set.xml"), run.getChildFile("private").getChildFile("install")});
    bool quitAsked = false;
    StartupSequence startup([&quitAsked] { quitAsked = true; });
    startup.initialise(juce::String::fromUTF8("Quillfen（v1.9.0）"));
    const bool ok = shootSteps(startup, quitAsked, output, manual);
    startup.shutdown();
    return ok;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3 || (std::string(argv[2]) != "manual" && std::string(argv[2]) != "auto")) {
        std::cerr << "usage: qv_startup_screenshots <output folder> manual|auto\n";
        return 2;
    }
    const bool manual = std::string(argv[2]) == "manual";
    return runScreenshotProgram(2, argv, "qv_startup_screenshots",
                                [manual](const juce::File& output) { return runStartup(output, manual); });
}
