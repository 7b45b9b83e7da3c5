// For the programs that drive the whole program from its start-up: logging in as the guest.
#pragma once

#include "account/login/login_page.h"
#include "shell/main/startup.h"
#include "screenshot_program.h"

// After startup.initialise: once the login page shows, its guest link clicked, then the main
// window awaited. False, said on standard error, when no login page showed or no main window came
// before the program was asked to quit or the time was up.
inline bool logInAsGuest(StartupSequence& startup, const bool& quitAsked, int timeoutMs) {
    if (!waitFor([&] { return startup.getLoginPage() != nullptr && startup.getLoginPage()->isShowing(); }, timeoutMs) ||
        !letMessagesCatchUp())
        return fail("no login page");
    startup.getLoginPage()->getGuestLink().triggerClick();
    if (!waitFor([&] { return startup.getMainWindow() != nullptr || quitAsked; }, timeoutMs) ||
        startup.getMainWindow() == nullptr)
        return fail("the main window did not open");
    return true;
}
