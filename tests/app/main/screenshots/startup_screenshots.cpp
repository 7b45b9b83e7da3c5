// Goes through the program's start-up in a laid-out run folder (the current directory), against
// the local stand-ins of the gateway and the push server, and writes a screenshot of each step:
// the guest login page, the pre-market loading, and the main window on "home.json". Fails when a
// step does not come. Run under an X server (Xvfb does):
//
//     qv_startup_screenshots <output folder>
#include <iostream>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/layout/base_content.h"
#include "app/main/main_content.h"
#include "app/main/main_window.h"
#include "app/main/startup.h"
#include "screenshot_main.h"

namespace {

constexpr int loginTimeoutMs = 60000;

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

bool runStartup(const juce::File& output) {
    bool quitAsked = false;
    StartupSequence startup([&quitAsked] { quitAsked = true; });
    startup.initialise(juce::String::fromUTF8("Quillfen（v1.9.0）"));
    const bool ok = shootSteps(startup, quitAsked, output);
    startup.shutdown();
    return ok;
}

}  // namespace

int main(int argc, char* argv[]) {
    return runScreenshotProgram(argc, argv, 1, "qv_startup_screenshots <output folder>",
                                [](const juce::File& output, char**) { return runStartup(output); });
}
