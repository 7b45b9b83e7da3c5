// For the programs that drive the whole program from its start-up: the demo account of the local
// account service, typed into the code login page as a user does.
#pragma once

#include "account/login/login_qva.h"
#include "shell/main/startup.h"
#include "screenshot_program.h"

namespace demo_login {

constexpr const char* phone = "13800138000";
constexpr const char* code = "135790";

// Types the phone, clicks "发送验证码", types the code the service sent and clicks "登 录"; true
// once the login has started (the page busy or gone). Says on standard error which step did not
// come.
inline bool typeIn(StartupSequence& startup, CLoginQva& page) {
    page.getUserBox().setText(phone, juce::sendNotification);
    page.getCodeLink().triggerClick();
    if (!waitFor([&] { return page.hasServiceCode(); }, 10000))
        return fail("no text-message code came");
    if (page.getCodeLink().isEnabled())
        return fail("the code link did not start its countdown");
    page.getCodeEditor().setText(code, true);
    page.getLoginButton().triggerClick();
    // The page goes once the login is complete.
    return waitFor([&] { return startup.getLoginPage() == nullptr || page.isBusy(); }, 5000) ||
           fail("the login did not start");
}

}  // namespace demo_login
