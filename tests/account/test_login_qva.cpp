// The text-message code login page, live against the local account service, with the pre-market
// loading answered by the test.
#include "qv_build_paths.h"
#include "account_test_support.h"

#include "account/account_services.h"
#include "account/login/login_dialogs.h"
#include "account/login/login_qva.h"
#include "account/users/install_secrets.h"
#include "account/users/user_mgr.h"
#include "look/desktop/plain_program.h"
#include "look/skin/menu_property.h"
#include "AccountApi.h"
#include "look/text/utf8.h"

namespace {

using namespace account_test;

// Plays a user at the login page. makePage builds the page and makes outcome its listener,
// requestCode fetches a code from the service, and typeCodeAndLogIn presses the login button. An
// accepted login then waits for the pre-market loading, which stays open until the test calls
// loading.answerAll; outcome.succeeded rises only after that. The user manager, the menu and the
// automatic login's flag are shared by the whole process, so tests set them before they build a
// page and rebuild the user manager where they need to act as a new run.
class LoginQvaTest : public LoadingTest {
protected:
    void SetUp() override {
        LoadingTest::SetUp();
        // An automatic login uses the flag up for the rest of the process, so an earlier test may
        // have left it false.
        CLoginQva::autoLoginAvailable() = true;
    }
    void TearDown() override {
        // The page goes before the base takes down what the page may still use.
        page.reset();
        LoadingTest::TearDown();
    }

    // The new page is fully built before the assignment destroys the one before it, so for a
    // moment both exist. References to the old page are invalid afterwards.
    CLoginQva& makePage() {
        page = std::make_unique<CLoginQva>();
        page->setLoginListener(&outcome);
        return *page;
    }
    // Types the phone and asks for a code; true once the code reply came.
    bool requestCode(const char* phone) {
        // Set without a notification, so only the click acts on the number.
        page->getUserBox().setText(phone, juce::dontSendNotification);
        page->buttonClicked(&page->getCodeLink());
        // False when no code came within the limit; callers assert on it, because a login by hand
        // needs the code.
        return runUntil([&] { return page->hasServiceCode(); });
    }
    void typeCodeAndLogIn(const char* code) {
        page->getCodeEditor().setText(code, false);
        page->buttonClicked(&page->getLoginButton());
    }
    bool loadingShown() {
        return runUntil([&] { return page->getProgressBar().isVisible(); });
    }
    std::vector<std::string> sentPaths() {
        std::vector<std::string> paths;
        for (const auto& post : posts())
            paths.push_back(post.path);
        return paths;
    }
    // A remembered account as the last run left it.
    void rememberDemoAccount(bool autoLogin) {
        // Both flags follow the one argument. The manager is deleted at the end, so the next
        // getInstance builds a new one that knows the account only from what was stored.
        UserRecord record;
        record.name = qvaccount::kDemoPhone;
        record.psw = qvaccount::kDemoPassword;
        record.remember_psw = record.auto_login = autoLogin;
        CUserMgr::getInstance()->addUser(record, true);
        CUserMgr::getInstance()->setCurrentUserType(CUserMgr::account);
        CUserMgr::deleteInstance();
    }

    LoginOutcome outcome;
    // Declared after outcome and so destroyed before it: the page holds a pointer to outcome as
    // its listener.
    std::unique_ptr<CLoginQva> page;
};

TEST_F(LoginQvaTest, TheDemoAccountLogsInWaitsForTheLoadingAndIsRemembered) {
    auto& login = makePage();
    ASSERT_TRUE(requestCode(qvaccount::kDemoPhone));
    EXPECT_FALSE(login.getCodeLink().isEnabled()) << "the link waits for its countdown";
    typeCodeAndLogIn(qvaccount::kDemoCode);
    EXPECT_TRUE(login.isBusy());
    EXPECT_FALSE(login.getLoginButton().isVisible());
    EXPECT_TRUE(login.getLoginingTip().isVisible());

    ASSERT_TRUE(loadingShown());
    // The service has accepted the login by now and the account is already the current user, but
    // the listener must not hear of it until the loading is done.
    EXPECT_EQ(outcome.succeeded, 0) << "the login waits for the pre-market loading";
    EXPECT_EQ(CUserMgr::getInstance()->getCurrentUserType(), CUserMgr::account);
    loading.answerAll(3);
    ASSERT_TRUE(runUntil([&] { return outcome.succeeded > 0; }));
    const auto* user = CUserMgr::getInstance()->findUser(qvaccount::kDemoPhone);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(CUserMgr::getInstance()->firstUser(), user);
    // The remembered password is the account's own, although the user typed only the code.
    EXPECT_EQ(user->psw, qvaccount::kDemoPassword);
    EXPECT_TRUE(user->remember_psw && user->auto_login);
    EXPECT_EQ(user->nickName, utf8("演示用户"));
    // Leaves time for a second success to arrive, which the exact count below would show.
    runMessages(100);
    EXPECT_EQ(outcome.succeeded, 1) << "later records of the pass complete nothing again";
    EXPECT_EQ(user->id, "100000");
    EXPECT_EQ(user->token.size(), 32u);
    EXPECT_FALSE(MenuPropery::getInstance()->getItems().empty()) << "the reply's menu was loaded";

    const auto sent = posts();
    // One request for the code and one login. The typed code is not in the login's body: the page
    // compares it itself and sends the password.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].body, std::string("phone=") + qvaccount::kDemoPhone);
    EXPECT_EQ(sent[1].path, "/api/softqvsv/login");
    EXPECT_EQ(sent[1].body, std::string("phone=") + qvaccount::kDemoPhone + "&password=" + qvaccount::kDemoPassword +
                                "&catid=68&device_id=" + CUserMgr::getInstance()->getDeviceId());
}

TEST_F(LoginQvaTest, WrongOrMissingInputsAreRefusedWithoutARequest) {
    auto& login = makePage();
    DialogRecorder dialogs;
    struct Case {
        const char* phone;
        const char* tip;
    };
    // Both buttons are tried with each phone, since either must check it first. These refusals use
    // the tip in the page; the dialogs compared at the end belong to the steps after the loop.
    for (const auto& c : {Case{"", "手机号为空!"}, Case{"1380013800", "手机号不正确!"}, Case{"QV123", "手机号不正确!"}}) {
        login.getUserBox().setText(c.phone, juce::dontSendNotification);
        login.buttonClicked(&login.getCodeLink());
        EXPECT_TRUE(login.getInputTip().isVisible()) << c.phone;
        EXPECT_EQ(login.getInputTip().getText(), utf8(c.tip)) << c.phone;
        login.buttonClicked(&login.getLoginButton());
        EXPECT_EQ(login.getInputTip().getText(), utf8(c.tip)) << c.phone;
    }
    login.getUserBox().setText(qvaccount::kDemoPhone, juce::dontSendNotification);
    // The phone is right, but no code was asked for yet, so the code cannot be judged and the user
    // is told to get one.
    typeCodeAndLogIn("123456");
    ASSERT_TRUE(requestCode(qvaccount::kDemoPhone));
    typeCodeAndLogIn("000000");
    typeCodeAndLogIn("");
    // The code is the right one, but it was sent for another number, so the pair is refused.
    login.getUserBox().setText("13912345678", juce::dontSendNotification);
    typeCodeAndLogIn(qvaccount::kDemoCode);

    std::vector<juce::String> messages;
    for (const auto& dialog : dialogs.seen) {
        messages.push_back(dialog.message);
        EXPECT_EQ(dialog.button, utf8("确定")) << dialog.message;
    }
    EXPECT_EQ(messages, (std::vector<juce::String>{utf8("请获取验证码"), utf8("验证码错误"), utf8("验证码为空"),
                                                   utf8("手机号与验证码不匹配，请重新获取验证码")}));
    EXPECT_EQ(dialogs.seen[0].title, utf8("提示"));
    // The single request of the whole test is the one that fetched the code; none of the refused
    // logins was sent.
    EXPECT_EQ(sentPaths(), std::vector<std::string>{"/api/softqvsv/send_code"});
    EXPECT_FALSE(login.isBusy());
}

TEST_F(LoginQvaTest, TheCountdownRunsOnlyWhileIdleAndEndsInResend) {
    auto& login = makePage();
    ASSERT_TRUE(requestCode(qvaccount::kDemoPhone));
    // The timer's callback is called by hand, so the two minutes pass at once. A tick shows the
    // number first and then lowers it: the link says 120 while the countdown is already 119.
    login.timerCallback(CLoginQva::countdownTimer);
    EXPECT_EQ(login.getCodeLink().getButtonText(), utf8("120s后重试"));
    EXPECT_EQ(login.getCountdown(), 119);
    // Puts the page in the state it has during a login. The tick below must then change nothing.
    login.setControlsEnabled(false);
    login.timerCallback(CLoginQva::countdownTimer);
    EXPECT_EQ(login.getCountdown(), 119) << "stands still while a login is under way";
    login.setControlsEnabled(true);
    EXPECT_TRUE(login.getCodeLink().isEnabled()) << "enabled again with the controls";
    // The countdown goes from 119 to 0 while the link's text goes from 119 to 1; the next tick
    // finds 0 and ends the countdown.
    for (int i = 0; i < 119; ++i)
        login.timerCallback(CLoginQva::countdownTimer);
    EXPECT_EQ(login.getCodeLink().getButtonText(), utf8("1s后重试"));
    login.timerCallback(CLoginQva::countdownTimer);
    EXPECT_EQ(login.getCodeLink().getButtonText(), utf8("重新发送"));
    EXPECT_TRUE(login.getCodeLink().isEnabled());
    // The code box closes with the countdown, and the counter is back at its start for the next
    // request.
    EXPECT_FALSE(login.getCodeEditor().isEnabled());
    EXPECT_EQ(login.getCountdown(), CLoginQva::countdownStart);
}

TEST_F(LoginQvaTest, ARememberedAccountLogsInByItselfOncePerRun) {
    rememberDemoAccount(true);
    auto& first = makePage();
    // No part of the stored password stands in a control.
    EXPECT_EQ(first.getCodeEditor().getText(), "0000");
    EXPECT_FALSE(juce::String(qvaccount::kDemoPassword).startsWith(first.getCodeEditor().getText()));
    EXPECT_NE(first.getPasswordEditor().getText(), juce::String(qvaccount::kDemoPassword));
    EXPECT_TRUE(first.getAutoLoginBox().getToggleState());
    ASSERT_TRUE(runUntil([&] { return first.isBusy(); }, 2000)) << "the login starts 500 ms after the page is built";
    ASSERT_TRUE(loadingShown());
    loading.answerAll();
    ASSERT_TRUE(runUntil([&] { return outcome.succeeded == 1; }));
    const auto sent = posts();
    // The login is the only request: a remembered account needs no code.
    ASSERT_EQ(sent.size(), 1u);
    // The ampersands on both sides make sure that the whole password was sent and not a longer or
    // shorter value.
    EXPECT_NE(sent[0].body.find(std::string("&password=") + qvaccount::kDemoPassword + "&"), std::string::npos);
    EXPECT_FALSE(CLoginQva::autoLoginAvailable());

    // The account switch's page of the same run tries, but checks the inputs as by hand.
    DialogRecorder dialogs;
    clearPosts();
    // The flag is false now, so this page does not log in with the stored password. Its attempt
    // stops at the code, which nobody asked for on this page.
    auto& second = makePage();
    ASSERT_TRUE(runUntil([&] { return !dialogs.seen.empty(); }, 2000));
    EXPECT_EQ(dialogs.seen[0].message, utf8("请获取验证码"));
    EXPECT_FALSE(second.isBusy());
    EXPECT_TRUE(posts().empty());
}

// The installation's secrets replaced: the remembered login of the account that chose the
// automatic login no longer opens. The start card does not log in, and says so in the code box
// of that account (and of no other): <build>/screenshots/account/login_auto_login_unavailable.png.
TEST_F(LoginQvaTest, AnAutomaticLoginThatCannotOpenItsLoginIsTold) {
    rememberDemoAccount(true);
    const auto secrets = dir.getChildFile("private").getChildFile("install");
    const auto other = dir.getChildFile("private").getChildFile("other");
    // New secrets are made under another name and then moved over the ones the account was stored
    // with, so the stored login was written with secrets that no longer exist.
    ASSERT_NE(InstallSecrets::openOrCreate(other), nullptr);
    ASSERT_TRUE(other.moveFileTo(secrets));

    auto& page = makePage();
    EXPECT_EQ(page.getUserBox().getText(), juce::String(qvaccount::kDemoPhone));
    EXPECT_EQ(page.getCodeEditor().getText(), juce::String());
    EXPECT_EQ(page.getCodeEditor().getTextToShowWhenEmpty(), CLoginQva::autoLoginUnavailableHint());
    // Looked at directly after building, before the timer's 500 ms could have passed; a timer
    // already fired would not be mistaken for one never started.
    EXPECT_FALSE(page.isTimerRunning(login::autoLoginTimer)) << "no automatic login is under way";
    EXPECT_FALSE(page.isBusy());
    const juce::File pictures(QV_BUILD_DIR "/screenshots/account");
    ASSERT_TRUE(pictures.createDirectory());
    EXPECT_TRUE(writeScreenshot(page, pictures.getChildFile("login_auto_login_unavailable.png")));

    // Sent synchronously, so that the page has changed the hint before the next line reads it.
    // Going back to the first number must bring the special hint back.
    page.getUserBox().setText("13900000000", juce::sendNotificationSync);
    EXPECT_EQ(page.getCodeEditor().getTextToShowWhenEmpty(), utf8("请输入验证码"));
    page.getUserBox().setText(qvaccount::kDemoPhone, juce::sendNotificationSync);
    EXPECT_EQ(page.getCodeEditor().getTextToShowWhenEmpty(), CLoginQva::autoLoginUnavailableHint());
    EXPECT_TRUE(posts().empty());
}

TEST_F(LoginQvaTest, AfterALogoutTheStoredAccountLogsInOnlyByHand) {
    struct Case {
        const char* name;
        int leaving;  // the kind of user whose session the logout ends
    };
    for (const auto& c : {Case{"the guest logs out", CUserMgr::guest}, Case{"the account logs out", CUserMgr::account}}) {
        SCOPED_TRACE(c.name);
        rememberDemoAccount(true);
        // Decides which way the logout takes: an account is logged out at the service, a guest is
        // not waited for there.
        CUserMgr::getInstance()->setCurrentUserType(c.leaving);
        DialogRecorder dialogs;
        // The program's answer to a logout (its main window closes) is not this test's.
        int loggedOut = 0;
        // Replaces the program's reaction with a counter, so that the loop below can tell when the
        // logout has come to its end.
        account_services::setApplicationExit({nullptr, nullptr, [] {}, [&] { ++loggedOut; }, nullptr});
        account_services::logOut();
        // An account's logout goes on once the service answered.
        EXPECT_TRUE(runUntil([&] { return loggedOut == 1; }, 20000));
        // Called only after the logout has ended, as the stored login is needed until then.
        account_services::forgetLogin();
        auto& page = makePage();
        page.getUserBox().setText(qvaccount::kDemoPhone, juce::dontSendNotification);
        // 登录 with any code, or none, checks the inputs as for any login.
        for (const char* code : {"", "123456"}) {
            typeCodeAndLogIn(code);
            EXPECT_FALSE(page.isBusy()) << "no login with the stored password, code \"" << code << "\"";
        }
        // One message for each of the two codes, the empty one included: without a requested code,
        // what was typed makes no difference.
        EXPECT_EQ(dialogs.messages(), (std::vector<juce::String>{utf8("请获取验证码"), utf8("请获取验证码")}));
        // Set again, so that the second case starts with the same flag as the first.
        CLoginQva::autoLoginAvailable() = true;
    }
}

TEST_F(LoginQvaTest, OnlyACodeTheServiceSentStartsTheCountdown) {
    struct Case {
        const char* controls;
        bool sent;
    };
    const Case cases[] = {{"", true}, {"status=500", false}, {"stall=1", false}, {"refuse=发送过于频繁", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.controls);
        auto& login = makePage();
        // The ampersand is added only when a control follows.
        control(std::string("reset=1") + (*c.controls != 0 ? "&" : "") + c.controls);
        DialogRecorder dialogs;
        login.getUserBox().setText(qvaccount::kDemoPhone, juce::dontSendNotification);
        login.buttonClicked(&login.getCodeLink());
        // Checked before the message loop runs again, so the answer cannot have been handled yet.
        EXPECT_FALSE(login.getCodeLink().isEnabled()) << "no second request while one is under way";
        // Ends on either outcome, a code or a dialog, so that a failing case need not use up the
        // whole limit.
        ASSERT_TRUE(runUntil([&] { return login.hasServiceCode() || !dialogs.seen.empty(); }, 3000));
        EXPECT_EQ(login.isTimerRunning(CLoginQva::countdownTimer), c.sent);
        EXPECT_EQ(login.getCodeLink().isEnabled(), !c.sent) << "a failed request leaves the link to try again";
        if (!c.sent) {
            EXPECT_EQ(login.getCodeLink().getButtonText(), utf8("发送验证码"));
        }
        // The next page's request must not meet this case's fault.
        control("reset=1");
    }
}

TEST_F(LoginQvaTest, AnAccountInUseElsewhereIsToldAndLogsInAllTheSame) {
    std::string reply;
    // A login sent past the page under another device id. The service then holds the account as
    // used by OTHER when the page logs in with the real id.
    ASSERT_EQ(CHttpInterface::postForm(CHttpInterface::Endpoint::fromSettings(), "/api/softqvsv/login",
                                       std::string("phone=") + qvaccount::kDemoPhone + "&password=" +
                                           qvaccount::kDemoPassword + "&catid=68&device_id=OTHER",
                                       reply),
              0);
    DialogRecorder dialogs;
    auto& login = makePage();
    ASSERT_TRUE(requestCode(qvaccount::kDemoPhone));
    typeCodeAndLogIn(qvaccount::kDemoCode);
    ASSERT_TRUE(loadingShown());
    // The notice is already there while the loading is still open, and it did not stop the login
    // from getting that far.
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].message, utf8("此账号正被使用"));
    loading.answerAll();
    EXPECT_TRUE(runUntil([&] { return outcome.succeeded == 1; }));
    EXPECT_TRUE(login.getRecord().inUse);
}

TEST_F(LoginQvaTest, RefusalsAndFailuresAreShownAndLeaveThePageReady) {
    struct Case {
        const char* controls;
        const char* message;
    };
    const Case cases[] = {{"refuse=账号已冻结", "账号已冻结"}, {"status=500", "网络请求失败！"}, {"stall=1", "网络请求失败！"},
                          // Replies cut short: the head alone, half the body, all but its last byte.
                          {"cut=head", "网络请求失败！"}, {"cut=half", "网络请求失败！"}, {"cut=byte", "网络请求失败！"}};
    for (const auto& c : cases) {
        // A recognisable menu is loaded first, so that a failed login that replaced or emptied it
        // would be noticed below.
        MenuPropery::getInstance()->loadMenu(juce::JSON::parse(utf8(R"([{"menu_id": 5, "menu_name": "原菜单"}])")));
        auto& login = makePage();
        // The code is fetched while the service still works; with the fault already set, this
        // request would fail instead of the login.
        ASSERT_TRUE(requestCode(qvaccount::kDemoPhone));
        control(std::string("reset=1&") + c.controls);
        DialogRecorder dialogs;
        typeCodeAndLogIn(qvaccount::kDemoCode);
        ASSERT_TRUE(runUntil([&] { return !dialogs.seen.empty(); }, 3000)) << c.controls;
        EXPECT_EQ(dialogs.seen[0].message, utf8(c.message)) << c.controls;
        EXPECT_EQ(dialogs.seen[0].button, utf8("确定")) << c.controls;
        EXPECT_FALSE(login.isBusy()) << c.controls;
        EXPECT_TRUE(login.getLoginButton().isVisible()) << c.controls;
        EXPECT_FALSE(login.getLoginingTip().isVisible()) << c.controls;
        EXPECT_EQ(MenuPropery::getInstance()->getItems().at(0).menu_name, utf8("原菜单")) << c.controls;
        // A login that failed must not leave its account among the users.
        EXPECT_EQ(CUserMgr::getInstance()->userCount(), 0) << c.controls;
        control("reset=1");
    }
}

TEST_F(LoginQvaTest, ARefusedCodeRequestShowsTheServicesMessage) {
    auto& login = makePage();
    control(std::string("refuse=发送过于频繁"));
    DialogRecorder dialogs;
    login.getUserBox().setText(qvaccount::kDemoPhone, juce::dontSendNotification);
    login.buttonClicked(&login.getCodeLink());
    // Waits for the dialog, not for the code: after a refusal hasServiceCode stays false.
    ASSERT_TRUE(runUntil([&] { return !dialogs.seen.empty(); }));
    EXPECT_EQ(dialogs.seen[0].message, utf8("发送过于频繁"));
    EXPECT_FALSE(login.hasServiceCode());
}

// The code reply is read by the rule of every reply: a number also as its digits, a text also
// as a number; what cannot be read so is told as a reply that cannot be read.
TEST_F(LoginQvaTest, CodeRepliesAreReadAsEveryReplyIs) {
    struct Case {
        const char* reply;
        const char* message;  // null: nothing shown, the code kept
    };
    // The first row turns the types round, a code as text and a phone code as a number, and is
    // still accepted. 10000.5 is not a whole number, and an object or a list cannot be read as
    // text, so the last three count as unreadable.
    const Case cases[] = {
        {R"({"code":"10000","phone_code":246810,"password":"p1"})", nullptr},
        {R"({"code":"40001","msg":"发送过于频繁"})", "发送过于频繁"},
        {R"({"code":"10000.5","phone_code":"246810"})", "数据解析失败！"},
        {R"({"code":10000,"phone_code":{"value":"246810"}})", "数据解析失败！"},
        {R"({"code":10000,"phone_code":"246810","password":["p1"]})", "数据解析失败！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        auto& login = makePage();
        DialogRecorder dialogs;
        // The reply is handed straight to the page and dealt with before the call returns, so
        // there is neither a service nor a wait.
        login.handleCommand(CHttpInterface::phoneCodeRequest, utf8(c.reply));
        EXPECT_EQ(dialogs.messages(),
                  c.message != nullptr ? std::vector<juce::String>{utf8(c.message)} : std::vector<juce::String>{});
        EXPECT_EQ(login.hasServiceCode(), c.message == nullptr);
    }
}

TEST_F(LoginQvaTest, AGuestKeepsTheTokensOfItsLoginAndIsNotWrittenToDisk) {
    auto& login = makePage();
    // The phone and the code box stay empty: the guest's login checks neither.
    login.buttonClicked(&login.getGuestLink());
    EXPECT_TRUE(login.isBusy());
    ASSERT_TRUE(loadingShown());
    loading.answerAll();
    ASSERT_TRUE(runUntil([&] { return outcome.succeeded == 1; }));
    auto* users = CUserMgr::getInstance();
    EXPECT_TRUE(users->isGuest());
    // The address is compared, so the current user has to be the manager's own guest record and
    // not a copy.
    EXPECT_EQ(users->currentUser(), &users->guestRecord());
    EXPECT_EQ(CUserMgr::getToken().size(), 32u);
    EXPECT_EQ(CUserMgr::getSToken().size(), 32u);
    EXPECT_EQ(users->guestRecord().nickName, utf8("游客"));
    // The manager is ended before the look at the disk, so that anything it writes on its way out
    // would be found.
    CUserMgr::deleteInstance();
    EXPECT_FALSE(dir.getChildFile("set.xml").exists());
}

// A guest's login the service accepted, its reply without a menu, while the run folder's menu
// file is missing, cannot be read or holds no menu: the box tells why the login failed, never
// "登录成功", and the page is ready again with the program's menu as it was.
TEST_F(LoginQvaTest, AnAcceptedLoginWithoutAnyMenuTellsWhyItFailed) {
    struct Case {
        const char* menuFile;  // null: none
        const char* message;
    };
    const Case cases[] = {{nullptr, "登录失败：缺少菜单文件 test.json"},
                          {"not json", "登录失败：菜单文件 test.json 无法读取"},
                          {"{}", "登录失败：菜单文件 test.json 中没有菜单"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Removes the file of the case before, so the first row really has none.
        dir.getChildFile("test.json").deleteFile();
        if (c.menuFile != nullptr)
            writeFile("test.json", c.menuFile);
        MenuPropery::getInstance()->loadMenu(juce::JSON::parse(utf8(R"([{"menu_id": 5, "menu_name": "原菜单"}])")));
        auto& login = makePage();
        DialogRecorder dialogs;
        // Stands in for the service's reply. Its data holds no menu, which sends the page to the
        // menu file.
        login.handleCommandMessage(CHttpInterface::guestLogin,
                                   utf8(R"({"code": 10000, "msg": "登录成功", "token": "GT", "s_token": "GS", "data": {}})"));
        ASSERT_TRUE(runUntil([&] { return !dialogs.seen.empty(); }, 3000));
        EXPECT_EQ(dialogs.messages(), std::vector<juce::String>{utf8(c.message)});
        // A success that came after the failure's box would show up in this time.
        runMessages(100);
        EXPECT_EQ(outcome.succeeded, 0);
        EXPECT_FALSE(login.isBusy());
        EXPECT_TRUE(login.getLoginButton().isVisible());
        EXPECT_EQ(MenuPropery::getInstance()->getItems().at(0).menu_name, utf8("原菜单"));
    }
}

TEST_F(LoginQvaTest, AFailedLoadingOffersARetryThatLogsInAgain) {
    auto& login = makePage();
    ASSERT_TRUE(requestCode(qvaccount::kDemoPhone));
    typeCodeAndLogIn(qvaccount::kDemoCode);
    ASSERT_TRUE(loadingShown());
    // The first login and the code request are dropped, so the posts read at the end are the login
    // by hand and the retry.
    clearPosts();
    {
        // The recorder answers the offer with 0, which declines the retry.
        DialogRecorder dialogs(0);
        // Moves the loading's clock on and calls its timer by hand: the pass then counts as failed
        // for lack of answers, without any real waiting.
        loading.now += 21;
        PreMarket_Data::getInstance()->timerCallback();
        ASSERT_TRUE(runUntil([&] { return !dialogs.seen.empty(); }));
        EXPECT_FALSE(login.isBusy()) << "without a retry the page stays idle";
        EXPECT_FALSE(login.getProgressBar().isVisible());
        EXPECT_TRUE(login.getLoginButton().isVisible());
        EXPECT_EQ(login.getProgress(), 0.0);
    }
    // Logged in again by hand, then a retry after the second failure: the retry resends the
    // record as it was, without reading the controls.
    ASSERT_EQ(loading.passes.size(), 1u);
    // The code is still in its box from before, so the button alone is enough and a second pass
    // begins.
    login.buttonClicked(&login.getLoginButton());
    ASSERT_TRUE(loadingShown());
    // Changed after the login was sent. If the retry read the controls again, this text would stop
    // it or alter its body.
    login.getCodeEditor().setText("changed", false);
    DialogRecorder retry(1);
    loading.now += 21;
    PreMarket_Data::getInstance()->timerCallback();
    // The third pass shows that the retry's login was accepted and has reached the loading.
    ASSERT_TRUE(runUntil([&] { return loading.passes.size() == 3; }));
    loading.answerAll();
    ASSERT_TRUE(runUntil([&] { return outcome.succeeded == 1; }));
    const auto sent = posts();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].path, "/api/softqvsv/login");
    // Identical bodies prove that the retry sent the same record once more.
    EXPECT_EQ(sent[1].body, sent[0].body);
}

TEST_F(LoginQvaTest, TheCloseButtonCancelsAndReturnStartsTheLogin) {
    auto& login = makePage();
    login.keyPressed(juce::KeyPress(juce::KeyPress::returnKey), &login);
    // The key's effect arrives through the message loop, so the tip is waited for. An empty phone
    // box gives the button's first refusal, which is enough to recognise it.
    EXPECT_TRUE(runUntil([&] { return login.getInputTip().getText() == utf8("手机号为空!"); }))
        << "Return acts as the login button";
    login.buttonClicked(&login.getCloseButton());
    EXPECT_EQ(outcome.cancelled, 1);
}

TEST_F(LoginQvaTest, AReplyForAPageThatIsGoneReachesNobody) {
    control("delay=300");
    auto& login = makePage();
    login.buttonClicked(&login.getGuestLink());
    // The page goes while the service still holds back the answer for 300 ms.
    page.reset();
    EXPECT_TRUE(runUntil([] { return posts().size() == 1u; }));
    // Longer than the delay, so the reply arrives within this time and would reach the page if
    // anything still led there.
    runMessages(400);
    EXPECT_EQ(posts().size(), 1u);
    EXPECT_EQ(outcome.succeeded, 0);
}

TEST_F(LoginQvaTest, TheAccountSwitchDialogLogsInWithoutTheLoading) {
    rememberDemoAccount(true);
    CLoginQva::autoLoginAvailable() = true;
    // Stays -1 until the dialog has returned; its results are not negative.
    int result = -1;
    juce::MessageManager::callAsync([&] { result = runLoginDialog(false, false); });
    ASSERT_TRUE(runUntil([&] { return result >= 0; }, 5000));
    // Nobody clicks in this test: the remembered account logs in by itself and so ends the dialog.
    EXPECT_EQ(result, 1);
    // No loading pass was started at all, unlike the page's logins in the tests above, which wait
    // for one.
    EXPECT_TRUE(loading.passes.empty());
    EXPECT_EQ(CUserMgr::getInstance()->getCurrentUserType(), CUserMgr::account);
}

}  // namespace
