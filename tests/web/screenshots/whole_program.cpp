#include "whole_program.h"

#include <iostream>

#include "account/users/user_mgr.h"
#include "shell/main/main_window.h"
#include "shell/main/program_hooks.h"
#include "look/skin/look_and_feel_mgr.h"
#include "test_support/live_shooter.h"
#include "web/browser/web_component_mgr.h"

namespace {

bool runInRunFolder(const juce::File& output, const WebStandIn& standIn, const DriveMainWindow& drive) {
    const auto runFolder = juce::File::getCurrentWorkingDirectory();
    // The browser host lies in the run folder, beside the program it stands in for.
    CWebComponentMgr::getInstance()->setHostPlace(
        {runFolder.getChildFile("qv_browser_host").getFullPathName().toStdString(), {}});
    return runAsGuest(
        [&](MainWindow& window) {
            runFolder.getChildFile("issued_tokens").appendText(juce::String(CUserMgr::getToken()) + "\n");
            CLookAndFeelMgr::getInstance()->applyStyle(0);
            const bool ok = drive(window, output, standIn);
            // Drive may leave another skin on, as the two-skin run leaves skin 1, so skin 0 is put
            // back before the result is returned.
            CLookAndFeelMgr::getInstance()->applyStyle(0);
            return ok;
        },
        // The watch lists as the program has them.
        programHooks());
}

}  // namespace

int runWholeProgram(int argc, char* argv[], const char* programName, const DriveMainWindow& drive) {
    if (argc != 3) {
        std::cerr << "usage: " << programName << " <output folder> <web stand-in's address>\n";
        return 2;
    }
    const WebStandIn standIn{juce::String(argv[2])};
    // Passes 2 as the argument count, so the common program sees just the output folder; the
    // address was already taken from argv[2].
    return runScreenshotProgram(2, argv, programName, [&](const juce::File& output) {
        return runInRunFolder(output, standIn, drive);
    });
}

int runWholeProgramInBothSkins(int argc, char* argv[], const char* programName, const DriveInSkin& drive) {
    return runWholeProgram(argc, argv, programName,
                           [&drive](MainWindow& window, const juce::File& output, const WebStandIn& standIn) {
                               window.setFullScreen(false);
                               window.setBounds(0, 0, 1440, 900);
                               bool ok = drive(window, standIn, "black", output);
                               CLookAndFeelMgr::getInstance()->applyStyle(1);
                               // The drive call stands before ok, so the white pass runs even
                               // after the black one failed.
                               return drive(window, standIn, "white", output) && ok;
                           });
}
