// The password login page of the second product line and its service-period notice, live
// against the local account service, with the pre-market loading answered by the test.
#include "account_test_support.h"

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>

#include "account/login/login_tobrin.h"
#include "account/users/install_secrets.h"
#include "account/service_notice/tip_service_component.h"
#include "account/users/user_mgr.h"
#include "look/constants/app_constants.h"
#include "look/dialogs/common_dialog.h"
#include "AccountApi.h"
#include "look/text/utf8.h"

namespace {

using namespace account_test;

// The page with its record open to the test.
struct PasswordPage : CLoginTobrin {
    using login::record;
};

class PasswordLoginTest : public LoadingTest {
protected:
    // The page is destroyed before the base class takes down its own part, so it does not outlive
    // anything the base set up for it.
    void TearDown() override {
        page.reset();
        LoadingTest::TearDown();
    }

    // The new page is built while the old one still exists, and the assignment then destroys the
    // old one. A reference returned by an earlier call is dangling from here on, so a test must
    // not use its first page after making the next.
    PasswordPage& makePage() {
        page = std::make_unique<PasswordPage>();
        page->setLoginListener(&outcome);
        return *page;
    }
    // Fills both boxes without change notifications and calls the click handler directly, not
    // through the message queue. Whatever the handler does at once, such as showing a tip or
    // turning busy, can therefore be checked on the next line.
    void typeAndLogIn(const juce::String& name, const juce::String& password) {
        page->getUserBox().setText(name, juce::dontSendNotification);
        page->getPasswordEditor().setText(password, false);
        page->buttonClicked(&page->getLoginButton());
    }
    // The pre-market loading of the login answered; true once the login completed.
    bool finishLoading() {
        // Waits for a loading pass to arrive before answering, and gives up with false if none
        // does. Passes left from an earlier login would satisfy this wait too soon, so a test that
        // logs in twice clears them first.
        if (!runUntil([&] { return !loading.passes.empty(); }))
            return false;
        loading.answerAll();
        // The count is compared with exactly 1. A test that logs in again has to set
        // outcome.succeeded back to 0, or the old success would end this wait before the new login
        // is done.
        return runUntil([&] { return outcome.succeeded == 1; });
    }
    // The paths come in the order of the posts, so comparing the whole list also catches an extra
    // request or two in the wrong order.
    std::vector<std::string> sentPaths() {
        std::vector<std::string> paths;
        for (const auto& post : posts())
            paths.push_back(post.path);
        return paths;
    }

    // The page holds a pointer to this listener. Members are destroyed in reverse order of
    // declaration, so outcome must stay declared before page.
    LoginOutcome outcome;
    std::unique_ptr<PasswordPage> page;
};

TEST_F(PasswordLoginTest, NamesAndPasswordsAreCheckedBeforeAnythingIsSent) {
    auto& login = makePage();
    struct Case {
        const char* name;
        const char* password;
        const char* tip;
        bool underPassword;
    };
    // 23800138000 has eleven digits like a phone number but starts with 2. "QV1234" in capitals is
    // refused, while "qv01" gets as far as the password check. So does the phone number with
    // spaces around it, which shows that they do not count against the name.
    const Case cases[] = {
        {"", "abc123", "手机号/用户名为空", false},
        {"12345", "abc123", "手机号/用户名不正确!", false},
        {"23800138000", "abc123", "手机号/用户名不正确!", false},
        {"QV1234", "abc123", "手机号/用户名不正确!", false},
        {"qv01", "", "密码为空!", true},
        {"  13800138000 ", "", "密码为空!", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        typeAndLogIn(c.name, c.password);
        EXPECT_TRUE(login.getInputTip().isVisible());
        EXPECT_EQ(login.getInputTip().getText(), utf8(c.tip));
        // The two fields are of different types, so both are cast to Component to give the
        // conditional one common type.
        const auto& anchor = c.underPassword ? static_cast<juce::Component&>(login.getPasswordEditor())
                                             : static_cast<juce::Component&>(login.getUserBox());
        // The tip overlaps its field by 8 pixels: for a field at y 200 with height 40 its top is
        // at 232. Screen coordinates are compared so that it does not matter which parent each
        // component has.
        EXPECT_EQ(login.getInputTip().getScreenY(), anchor.getScreenY() + anchor.getHeight() - 8) << "under its field";
        EXPECT_FALSE(login.isBusy());
    }
    EXPECT_TRUE(posts().empty());
}

TEST_F(PasswordLoginTest, ARememberedPasswordIsSentButNeverShown) {
    for (const bool remember : {true, false}) {
        SCOPED_TRACE(remember ? "remembered" : "not remembered");
        // Each round begins as a first start. Deleting set.xml alone would not do, since the
        // manager still holds the last round's user in memory; it is dropped as well and made anew
        // at its next use.
        CUserMgr::deleteInstance();
        dir.getChildFile("set.xml").deleteFile();
        outcome.succeeded = 0;
        loading.passes.clear();
        clearPosts();

        auto& first = makePage();
        EXPECT_FALSE(first.getAutoLoginBox().isVisible());
        first.getRememberBox().setToggleState(remember, juce::dontSendNotification);
        typeAndLogIn(qvaccount::kStartedPhone, qvaccount::kStartedPassword);
        EXPECT_TRUE(first.isBusy());
        ASSERT_TRUE(finishLoading());
        const auto* user = CUserMgr::getInstance()->findUser(qvaccount::kStartedPhone);
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(user->remember_psw, remember);
        EXPECT_FALSE(user->auto_login) << "this page has no auto-login box to tick";
        ASSERT_EQ(posts().size(), 1u);
        EXPECT_EQ(posts()[0].path, "/api/softclient/login");
        // The whole body is compared, so the order of the fields counts as well as their values,
        // and the device id must be the one the user manager reports.
        EXPECT_EQ(posts()[0].body, std::string("username=") + qvaccount::kStartedPhone + "&password=" +
                                       qvaccount::kStartedPassword + "&catid=68&device_id=" +
                                       CUserMgr::getInstance()->getDeviceId());

        // The next start (the first start's loading is over: answering it again would end this
        // login before its post was sent).
        CUserMgr::deleteInstance();
        outcome.succeeded = 0;
        loading.passes.clear();
        clearPosts();
        auto& next = makePage();
        EXPECT_EQ(next.getUserBox().getText(), juce::String(qvaccount::kStartedPhone));
        EXPECT_EQ(next.getRememberBox().getToggleState(), remember);
        // The box shows a placeholder in place of the remembered password. The click below types
        // nothing, and the body that follows must still carry the real password, so the
        // placeholder is not what gets sent.
        EXPECT_EQ(next.getPasswordEditor().getText(), remember ? login::storedSecretPlaceholder() : juce::String());
        if (!remember)
            continue;
        next.buttonClicked(&next.getLoginButton());
        ASSERT_TRUE(finishLoading());
        ASSERT_EQ(posts().size(), 1u);
        // The search includes the "&" on both sides, so a longer value that merely begins with the
        // password would not match.
        EXPECT_NE(posts()[0].body.find(std::string("&password=") + qvaccount::kStartedPassword + "&"), std::string::npos);
    }
}

// The installation's secrets replaced by another valid set: the remembered password no longer
// opens. The page asks for it again and says why; set.xml keeps the sealed password and the
// choices as they were, so that the old secrets, once back, open them again.
TEST_F(PasswordLoginTest, ARememberedPasswordUnderAnotherKeyIsAskedForAndKept) {
    auto& first = makePage();
    first.getRememberBox().setToggleState(true, juce::dontSendNotification);
    typeAndLogIn(qvaccount::kStartedPhone, qvaccount::kStartedPassword);
    ASSERT_TRUE(finishLoading());
    // Page and manager go before the files are read and exchanged, so neither is still at work on
    // set.xml, and the next manager has to read both files again.
    page.reset();
    CUserMgr::deleteInstance();
    const auto secrets = dir.getChildFile("private").getChildFile("install");
    const auto ownSecrets = secrets.loadFileAsString();
    const auto stored = dir.getChildFile("set.xml").loadFileAsString();
    // Takes just the sealed password and its remember flag, joined by a space, so that other
    // changes to set.xml do not matter. It gives an empty text when the file does not parse or has
    // no user.
    const auto sealedPassword = [](const juce::String& setXml) {
        const auto document = juce::XmlDocument::parse(setXml);
        const auto* user = document != nullptr ? document->getChildByName("user") : nullptr;
        return user != nullptr ? user->getStringAttribute("psw") + " " + user->getStringAttribute("remember_psw")
                               : juce::String();
    };
    // Two files that both failed to parse would compare equal further down. This check makes sure
    // that the text kept for comparison really holds a sealed password.
    ASSERT_TRUE(sealedPassword(stored).startsWith("v1:"));
    const auto other = dir.getChildFile("private").getChildFile("other");
    // A second complete set of secrets is made beside the first and then moved over it. The file
    // stays valid in itself, so what is tested is a wrong key and not a damaged file.
    ASSERT_NE(InstallSecrets::openOrCreate(other), nullptr);
    ASSERT_TRUE(other.moveFileTo(secrets));

    auto& next = makePage();
    // The result is not checked here because the next line fails with the actual text if the name
    // did not appear.
    runUntil([&] { return next.getUserBox().getText().isNotEmpty(); });
    EXPECT_EQ(next.getUserBox().getText(), juce::String(qvaccount::kStartedPhone));
    EXPECT_EQ(next.getPasswordEditor().getText(), juce::String());
    EXPECT_FALSE(next.getRememberBox().getToggleState());
    EXPECT_TRUE(runUntil([&] { return next.getPasswordEditor().getTextToShowWhenEmpty() == login::unopenedPasswordHint(); }));
    // Both are dropped before set.xml is read again, so that anything they write on their way out
    // is part of the comparison.
    page.reset();
    CUserMgr::deleteInstance();
    EXPECT_EQ(sealedPassword(dir.getChildFile("set.xml").loadFileAsString()), sealedPassword(stored))
        << "what does not open is written back as it was read";

    ASSERT_TRUE(secrets.replaceWithText(ownSecrets));
    // Replacing the text can leave the file with other permissions, so read and write access for
    // the owner alone is set again before the secrets are opened.
    ASSERT_EQ(::chmod(secrets.getFullPathName().toRawUTF8(), 0600), 0);
    const auto* user = CUserMgr::getInstance()->findUser(qvaccount::kStartedPhone);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->psw, qvaccount::kStartedPassword) << "the old secrets open it again";
    EXPECT_TRUE(user->remember_psw);
}

TEST_F(PasswordLoginTest, TheNoticeShowsOnlyForAPaidTierThatHasNotBegun) {
    auto& login = makePage();
    struct Case {
        const char* name;
        const char* powerData;  // the reply's "power_data"; null: none
        // Seconds from the reply's appsso to the start of the service. With 1 the start is
        // 1700000001 and has not come yet; 0 and -3600 both count as begun.
        int startAfterAppsso;
        int loginType;
        bool notice;
    };
    // Tier 119 gives no notice, while 120, 121 and 122 do for an account. For a guest, 122 is the
    // exception and 120 still gives one, so login type and tier have to be looked at together.
    const Case cases[] = {
        {"tier 119", R"("pid":"119")", 1, CUserMgr::account, false},
        {"tier 120", R"("pid":"120")", 1, CUserMgr::account, true},
        {"tier 121", R"("pid":"121")", 1, CUserMgr::account, true},
        {"tier 121 begins now", R"("pid":"121")", 0, CUserMgr::account, false},
        {"tier 121 has begun", R"("pid":"121")", -3600, CUserMgr::account, false},
        {"tier 122 of an account", R"("pid":"122")", 1, CUserMgr::account, true},
        {"tier 122 of a guest", R"("pid":"122")", 1, CUserMgr::guest, false},
        {"tier 120 of a guest", R"("pid":"120")", 1, CUserMgr::guest, true},
        {"no power data", nullptr, 1, CUserMgr::account, false},
    };
    // This moment lies in November 2023. A start one second later is long past by the machine's
    // clock and still brings the notice, so the period is measured against the time in the reply.
    const long appsso = 1700000000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        login.record.loginType = static_cast<std::int16_t>(c.loginType);
        // For tier 121 and an offset of 1 the pieces join to
        // "appsso":"1700000000","power_data":{"pid":"121","start_time":"1700000001","end_time":"1800000000"}.
        // Without power data the text ends after appsso.
        juce::String data = R"("appsso":")" + juce::String(appsso) + "\"";
        if (c.powerData != nullptr)
            data << R"(,"power_data":{)" << c.powerData << R"(,"start_time":")" << juce::String(appsso + c.startAfterAppsso)
                 << R"(","end_time":"1800000000"})";
        DialogRecorder dialogs(0);
        // 0 means that no notice came, 1 a notice with the guest button and -1 one without it. The
        // check below thus fails both for a notice that should not be there and for one with the
        // wrong button.
        int tierShown = 0;
        dialogs.onShown = [&](CQvCommonDialog& dialog) {
            if (auto* notice = dynamic_cast<CTipServiceComponent*>(dialog.getContentComponent()))
                tierShown = notice->getGuestButton().isVisible() ? 1 : -1;
        };
        EXPECT_FALSE(login.checkServicePeriod(R"({"code":10000,"data":{)" + data + "}}"))
            << "closing the notice goes on with the login";
        EXPECT_EQ(tierShown, c.notice ? 1 : 0);
    }
    DialogRecorder none;
    // Text that is no JSON at all lets the login go on without a dialog. The replies below parse
    // but hold a field of the wrong kind, and for them checkServicePeriod returns true, which
    // stops the login after one message.
    EXPECT_FALSE(login.checkServicePeriod("not json"));
    EXPECT_TRUE(none.seen.empty());
    // A tier or period that cannot be read is no login: refused as a reply that cannot be read.
    for (const char* data : {R"("power_data":"oops")", R"("power_data":{"pid":{"tier":120}})",
                             R"("appsso":[1],"power_data":{"pid":"120"})"}) {
        SCOPED_TRACE(data);
        DialogRecorder refused;
        EXPECT_TRUE(login.checkServicePeriod(R"({"code":10000,"data":{)" + juce::String(data) + "}}"));
        EXPECT_EQ(refused.messages(), std::vector<juce::String>{utf8("数据解析失败！")});
    }
}

TEST_F(PasswordLoginTest, AServiceNotBegunOffersTheGuestLoginInstead) {
    struct Case {
        const char* phone;
        const char* password;
        int noticeResult;  // what the user does in the notice
        bool notice;
        bool guest;
    };
    // The first two cases use the same account and differ in the answer to the notice. The third
    // would answer 1 as well, but its service has begun, so no notice comes and the answer has no
    // effect.
    const Case cases[] = {
        {qvaccount::kNotStartedPhone, qvaccount::kNotStartedPassword, 1, true, true},
        {qvaccount::kNotStartedPhone, qvaccount::kNotStartedPassword, 0, true, false},
        {qvaccount::kStartedPhone, qvaccount::kStartedPassword, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.phone) + (c.noticeResult == 1 ? " guest button" : " closed"));
        CUserMgr::deleteInstance();
        dir.getChildFile("set.xml").deleteFile();
        outcome.succeeded = 0;
        loading.passes.clear();
        clearPosts();
        // The recorder is made before the login starts, so that it is in place to answer the
        // notice when the reply brings it up.
        DialogRecorder dialogs(c.noticeResult);
        auto& login = makePage();
        typeAndLogIn(c.phone, c.password);
        ASSERT_TRUE(finishLoading());
        EXPECT_EQ(dialogs.seen.size(), c.notice ? 1u : 0u);
        auto* users = CUserMgr::getInstance();
        EXPECT_EQ(users->isGuest(), c.guest);
        EXPECT_EQ(users->findUser(c.phone) == nullptr, c.guest) << "a guest login stores no account";
        // The account's login is posted first in every case, since its reply is what leads to the
        // notice. Choosing the guest adds a second post, yet finishLoading still expects a single
        // success for the two together.
        std::vector<std::string> expected{"/api/softclient/login"};
        if (c.guest)
            expected.push_back("/api/softclient/no_login");
        EXPECT_EQ(sentPaths(), expected);
        EXPECT_EQ(login.getRecord().loginType, c.guest ? CUserMgr::guest : CUserMgr::account);
    }
}

class ServiceNoticeTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        // The notice prints local time, so the zone is fixed to make the expected texts hold on
        // any machine. tzset makes the C library take up the changed variable.
        setenv("TZ", "Asia/Shanghai", 1);
        tzset();
    }
};

TEST_F(ServiceNoticeTest, TheParagraphNamesTheTierAndThePeriodInLocalTime) {
    struct Case {
        int tier;
        const char* name;
    };
    for (const auto& c : {Case{121, "四星服务"}, Case{120, "三星服务"}, Case{122, "五星服务"}, Case{119, ""}}) {
        SCOPED_TRACE(c.tier);
        // 2019-01-01 00:00 UTC to 2019-12-31 15:59 UTC.
        const auto notice = CTipServiceComponent::noticeText(c.tier, "1546300800", "1577807940", "400-000-0000");
        const auto whole = notice.getText();
        // Cuts out the part of the text that one attribute covers, so that the wording and the
        // colour of a run are checked under the same index.
        const auto runText = [&](int i) { return whole.substring(notice.getAttribute(i).range.getStart(), notice.getAttribute(i).range.getEnd()); };
        const juce::Colour red(0xfffc0d1b);
        // The runs are read by index up to 6, so the count is asserted first. Tier 119 has an
        // empty name, but that name still takes up run 1, which keeps the later indexes the same
        // for every tier.
        ASSERT_EQ(notice.getNumAttributes(), 7);
        EXPECT_EQ(runText(0), utf8("尊敬的客户,您已订购"));
        EXPECT_EQ(runText(1), utf8(c.name));
        EXPECT_EQ(notice.getAttribute(1).colour, red);
        EXPECT_TRUE(runText(2).contains(utf8("您的服务日期为2019年01月01日 08:00-2019年12月31日 23:59。")));
        EXPECT_EQ(runText(3), utf8("2019年01月01日 08:00"));
        EXPECT_EQ(notice.getAttribute(3).colour, red);
        EXPECT_TRUE(runText(4).startsWith(utf8("后可以登录本系统")));
        EXPECT_EQ(runText(6), "400-000-0000");
    }
}

TEST_F(ServiceNoticeTest, TheButtonOfItsKindEndsTheNoticeWithOne) {
    struct Case {
        int kind;
        bool confirm, guest;
    };
    for (const auto& c : {Case{1, true, false}, Case{2, false, true}, Case{3, false, false}}) {
        SCOPED_TRACE(c.kind);
        CTipServiceComponent notice(c.kind, false, 121, "1546300800", "1577807940");
        EXPECT_EQ(notice.getConfirmButton().isVisible(), c.confirm);
        EXPECT_EQ(notice.getGuestButton().isVisible(), c.guest);
        EXPECT_TRUE(notice.getNotice().getText().isEmpty()) << "the text is not shown";

        // Left to itself the recorder ends the dialog with 0. A result of 1 can therefore be put
        // down to the button that was clicked.
        DialogRecorder dialogs(0);
        dialogs.onShown = [&](CQvCommonDialog& dialog) {
            auto* shown = dynamic_cast<CTipServiceComponent*>(dialog.getContentComponent());
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(dialog.getName(), AppConstants::productDisplayName()) << "no title of its own";
            EXPECT_EQ(dialog.getWidth(), 700);
            EXPECT_EQ(dialog.getHeight(), 400);
            for (auto* button : {&shown->getConfirmButton(), &shown->getGuestButton()})
                if (button->isVisible()) {
                    // The click arrives later, within the dialog's loop.
                    button->triggerClick();
                    // Keeps the recorder from ending the dialog at once, so that its loop runs on
                    // and the queued click is delivered. Kind 3 has no visible button, never gets
                    // here and is ended with 0.
                    dialogs.keepRunning = true;
                }
        };
        EXPECT_EQ(showServiceNotice(c.kind, true, 121, "1546300800", "1577807940"), c.kind == 3 ? 0 : 1);
    }
}

}  // namespace
