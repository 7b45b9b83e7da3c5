// Registration and password recovery, live against the local account service: the phone rule,
// the code checks in their order, the password rule, the countdowns, the service's answers and
// the success dialogs. Both pages share their form; a case that holds for both runs on both.
#include "account_test_support.h"
#include "fifo_in_place.h"

#include "account/panels/protocol_component.h"
#include "account/recovery/retrive_password.h"
#include "account/register/register_page.h"
#include "look/dialogs/common_dialog.h"
#include "look/skin/colour_ids.h"
#include "look/text/utf8.h"

namespace {

using namespace account_test;

// Puts the registration page and the password recovery page through the same cases, by way of the
// form class they share. A test fills the editors and calls the page's handlers directly, then
// either runs the message loop until the local service has answered or hands the page a reply
// itself. The service is steered with control() and its received requests are read with posts(),
// while a DialogRecorder catches the dialogs that would otherwise wait for a user. A code must
// have been requested before a submission can get past the page's own checks. This constant is the
// code the service is told to give out, so that a test can type the right one.
constexpr const char* kCode = "246810";

enum class Kind { registration, recovery };

const char* nameOf(Kind kind) { return kind == Kind::registration ? "registration" : "recovery"; }

// What the tests need of either page.
struct Form {
    explicit Form(Kind k) : kind(k) {
        if (kind == Kind::registration)
            page = std::make_unique<register_>();
        else
            page = std::make_unique<RetrivePswFir>();
    }
    // The constructor makes one of two pages, so whatever is not a register_ must be a
    // RetrivePswFir. A third kind would need its own branch here, because the static_cast checks
    // nothing.
    juce::Button& submitButton() {
        if (auto* registration = dynamic_cast<register_*>(page.get()))
            return registration->getRegisterButton();
        return static_cast<RetrivePswFir&>(*page).getNextButton();
    }
    const char* submitPath() const { return kind == Kind::registration ? "/user/index/add" : "/user/index/edit_pw"; }
    void fill(const std::string& phone, const juce::String& code, const juce::String& password) {
        page->getPhoneEditor().setText(juce::String(phone));
        page->getCodeEditor().setText(code);
        page->getPasswordEditor().setText(password);
    }
    // Calls the handler directly, so the page reacts before this returns and the button's enabled
    // state is not consulted.
    void submit() { page->buttonClicked(&submitButton()); }
    // Asks for a code for the phone; true once it came.
    bool requestCode(const std::string& phone) {
        page->getPhoneEditor().setText(juce::String(phone));
        page->buttonClicked(&page->getCodeButton());
        // A page that already holds a code meets this condition without a new reply, so the result
        // tells something only for a page that has none yet.
        return runUntil([&] { return page->hasServiceCode(); });
    }
    // The countdown run out, so that another code may be asked for.
    void endCountdown() {
        // Ticks by hand instead of waiting out the real seconds. The disabled button marks a
        // running countdown; without one the loop does nothing.
        while (!page->getCodeButton().isEnabled())
            page->timerCallback();
    }

    Kind kind;
    std::unique_ptr<PhoneCodeForm> page;
};

// A press of the mouse on the target, as the page hears it.
void pressOn(juce::Component& target, juce::MouseListener& listener) {
    const auto now = juce::Time::getCurrentTime();
    // The target is named as both the event's component and its origin, so the page can tell which
    // field was pressed. The position stays at zero, as one click without a drag.
    const juce::MouseEvent press(juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target,
                                 now, {}, now, 1, false);
    listener.mouseDown(press);
}

class PhoneCodeTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so it has to be asked
        // about here before the service is used.
        if (HasFatalFailure())
            return;
        control(std::string("code=") + kCode);
        // Requests made so far are dropped, so that a test counts just its own.
        clearPosts();
    }
    std::vector<std::string> sentPaths() {
        std::vector<std::string> paths;
        for (const auto& post : posts())
            paths.push_back(post.path);
        return paths;
    }
};

// The agreement is the text of protocol.txt; none shows when the file is missing, or when a FIFO is
// in its place, which is refused without waiting for a writer.
TEST_F(AccountTest, TheAgreementIsTheFilesTextAndAFifoInItsPlaceIsNotWaitedFor) {
    const auto file = dir.getChildFile("protocol.txt");
    file.deleteFile();
    EXPECT_EQ(ProtocolComponent::agreementText(), "");
    // Written as UTF-8 without a byte order mark and with plain line feeds. JUCE would otherwise
    // write CR LF, and the text read back would differ from the text given.
    ASSERT_TRUE(file.replaceWithText(utf8("用户许可协议\n第一条"), false, false, "\n"));
    EXPECT_EQ(ProtocolComponent::agreementText(), utf8("用户许可协议\n第一条"));
    // The regular file must be gone before a FIFO can be made under the same path.
    ASSERT_TRUE(file.deleteFile());
    const auto fifo = file.getFullPathName().toStdString();
    ASSERT_TRUE(fifo_in_place::make(fifo));
    EXPECT_EQ(fifo_in_place::readWithoutWaiting(fifo, [] { return ProtocolComponent::agreementText(); }), "");
    file.deleteFile();
}

TEST_F(PhoneCodeTest, ACodeIsAskedForOnlyForAPhoneNumber) {
    struct Case {
        const char* phone;
        bool sent;
    };
    // A number passes with eleven digits of which the first is 1. The refused ones break this one
    // way each: a leading 2, ten digits, twelve digits, a letter in the last place, and nothing at
    // all.
    const Case cases[] = {{"13912345678", true},  {"23912345678", false},  {"1391234567", false},
                          {"139123456789", false}, {"1391234567a", false}, {"", false}};
    for (const auto kind : {Kind::registration, Kind::recovery}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(nameOf(kind)) + " " + c.phone);
            clearPosts();
            // A new page for each case, since a code or a running countdown left from the case
            // before would change what the button does.
            Form form(kind);
            DialogRecorder dialogs;
            form.page->getPhoneEditor().setText(c.phone);
            form.page->buttonClicked(&form.page->getCodeButton());
            auto& button = form.page->getCodeButton();
            if (c.sent) {
                ASSERT_TRUE(runUntil([&] { return form.page->hasServiceCode(); }));
                ASSERT_EQ(posts().size(), 1u);
                EXPECT_EQ(posts()[0].path, "/user/index/send_code");
                EXPECT_EQ(posts()[0].body, std::string("mobile=") + c.phone + "&end_time=5");
                EXPECT_FALSE(button.isEnabled());
                EXPECT_EQ(button.findColour(colour_ids::buttonBackground), juce::Colour(0xffcccccc));
                EXPECT_EQ(button.getButtonText(), utf8("获取验证码")) << "the text changes with the first tick";
                EXPECT_TRUE(dialogs.seen.empty());
            } else {
                EXPECT_EQ(dialogs.messages(), std::vector<juce::String>{utf8("请输入正确的手机号")});
                EXPECT_TRUE(button.isEnabled());
                EXPECT_TRUE(posts().empty());
            }
        }
    }
}

TEST_F(PhoneCodeTest, TheCountdownRunsItsTicksThenOffersANewCode) {
    struct Case {
        Kind kind;
        int ticks;
        const char* first;
        const char* last;
    };
    // The two pages differ in length and in text: recovery has a tab before the bracket.
    for (const auto& c : {Case{Kind::registration, 120, "等待(120)", "等待(1)"},
                          Case{Kind::recovery, 60, "等待\t(60)", "等待\t(1)"}}) {
        SCOPED_TRACE(nameOf(c.kind));
        Form form(c.kind);
        ASSERT_TRUE(form.requestCode("13912345678"));
        auto& button = form.page->getCodeButton();
        form.page->timerCallback();
        EXPECT_EQ(button.getButtonText(), utf8(c.first));
        // Tick n shows the total less n plus 1, so for recovery tick 1 shows 60 and tick 60 shows
        // 1. It takes one tick more, the 61st, to enable the button. No message loop runs in
        // between, so the page's own timer cannot add ticks.
        for (int tick = 2; tick <= c.ticks; ++tick)
            form.page->timerCallback();
        EXPECT_EQ(button.getButtonText(), utf8(c.last));
        EXPECT_FALSE(button.isEnabled());
        form.page->timerCallback();
        EXPECT_EQ(button.getButtonText(), utf8("重新获取验证码"));
        EXPECT_TRUE(button.isEnabled());
        EXPECT_EQ(button.findColour(colour_ids::buttonBackground), juce::Colour(0xffe14242));
        EXPECT_FALSE(form.page->isTimerRunning());
        // The count is back at its full length, ready for the next code.
        EXPECT_EQ(form.page->getCountdown(), c.ticks);
    }
}

TEST_F(PhoneCodeTest, TheEntriesAreCheckedInTheirOrderBeforeTheRequest) {
    struct Case {
        const char* name;
        const char* phone;  // null: the phone the code was asked for
        const char* code;
        const char* password;
        const char* message;
    };
    // The first row has two faults, as 12345 is neither a phone number nor the phone the code was
    // sent to; its message shows that the form of the number is checked first. The other rows have
    // one fault each. For the password, five characters are too few and thirteen too many, and
    // letters or digits alone do not do.
    const Case cases[] = {
        {"not a phone", "12345", kCode, "abc123", "请输入正确的手机号"},
        {"a wrong code", nullptr, "111111", "abc123", "验证码错误"},
        {"no code typed", nullptr, "", "abc123", "验证码错误"},
        {"another phone", "13700000000", kCode, "abc123", "手机号与验证码不匹配，请重新获取验证码"},
        {"letters only", nullptr, kCode, "abcdef", "密码格式错误"},
        {"digits only", nullptr, kCode, "123456", "密码格式错误"},
        {"thirteen", nullptr, kCode, "abcdef1234567", "密码格式错误"},
        {"five", nullptr, kCode, "abc12", "密码格式错误"},
    };
    for (const auto kind : {Kind::registration, Kind::recovery}) {
        SCOPED_TRACE(nameOf(kind));
        const auto phone = freshPhone();
        // Recovery needs an existing account. Its first password differs from the one set below,
        // so the login at the end proves the change.
        if (kind == Kind::recovery)
            registerAtService(phone, "first1");
        Form form(kind);
        {
            DialogRecorder dialogs;
            // All three entries are well formed, so the missing code request is the one thing left
            // to complain about.
            form.fill(phone, kCode, "abc123");
            form.submit();
            EXPECT_EQ(dialogs.messages(), std::vector<juce::String>{utf8("请获取验证码")});
        }
        ASSERT_TRUE(form.requestCode(phone));
        // The request for the code is dropped from the list, so that the empty list after the loop
        // shows that each refusal came from the page without asking the service.
        clearPosts();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            DialogRecorder dialogs;
            form.fill(c.phone != nullptr ? std::string(c.phone) : phone, c.code, c.password);
            form.submit();
            EXPECT_EQ(dialogs.messages(), std::vector<juce::String>{utf8(c.message)});
            EXPECT_TRUE(form.page->hasServiceCode()) << "a typing mistake keeps the code";
        }
        EXPECT_TRUE(posts().empty());
        // Three letters and three digits pass.
        DialogRecorder dialogs;
        form.fill(phone, kCode, "abc123");
        form.submit();
        ASSERT_TRUE(runUntil([&] { return !dialogs.seen.empty(); }));
        EXPECT_EQ(sentPaths(), std::vector<std::string>{form.submitPath()});
        // With a start position of 0, rfind can match only at the beginning, so this tests how the
        // body starts and leaves open what follows the password.
        EXPECT_EQ(posts()[0].body.rfind(std::string("username=") + phone + "&password=abc123", 0), 0u);
        EXPECT_TRUE(serviceAcceptsLogin(phone, "abc123"));
    }
}

TEST_F(PhoneCodeTest, FailedAnswersAreShownAndOnlyRegistrationForgetsItsCode) {
    struct Case {
        const char* name;
        const char* controls;
        const char* message;
    };
    const Case cases[] = {
        {"a code reply without a code", "refuse=发送过于频繁", "发送过于频繁"},
        {"no answer", "status=502", "网络请求失败！"},
    };
    for (const auto kind : {Kind::registration, Kind::recovery}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(nameOf(kind)) + " " + c.name);
            // The previous case left the service refusing or failing, so it is reset before this
            // case asks for its first code.
            control(std::string("reset=1&code=") + kCode);
            Form form(kind);
            ASSERT_TRUE(form.requestCode("13912345678"));
            // The first code starts a countdown that disables the button; it has to run out before
            // a second code can be asked for.
            form.endCountdown();
            control(std::string("reset=1&") + c.controls);
            DialogRecorder dialogs;
            form.page->buttonClicked(&form.page->getCodeButton());
            ASSERT_TRUE(runUntil([&] { return !dialogs.seen.empty(); }, 3000));
            EXPECT_EQ(dialogs.messages(), std::vector<juce::String>{utf8(c.message)});
            // The page already held a code when the second request failed. Registration drops it,
            // so a new one is needed, while recovery still accepts the earlier one.
            EXPECT_EQ(form.page->hasServiceCode(), kind == Kind::recovery);
            EXPECT_TRUE(form.submitButton().isEnabled());
        }
    }
}

TEST_F(PhoneCodeTest, RepliesThatCannotBeReadAreToldAndOthersIgnored) {
    struct Case {
        int id;
        const char* reply;
        const char* message;  // null: nothing shown
        bool code;
    };
    // Text that is no JSON is reported as unreadable, and so is an object whose code or message
    // has the wrong type, such as a list or 10000x. A well-formed list in place of an object is
    // passed over silently, as are an empty reply and the reply to a request that neither page
    // makes.
    const Case cases[] = {
        {CHttpInterface::mobileCodeRequest, "oops", "数据解析失败！", false},
        {CHttpInterface::mobileCodeRequest, "[1, 2]", nullptr, false},
        {CHttpInterface::mobileCodeRequest, R"({"code":"","msg":"号码无效"})", "号码无效", false},
        {CHttpInterface::mobileCodeRequest, R"({"code":"975310","msg":"ok"})", nullptr, true},
        // Every reply is read by one rule: a text as a number, a number as its digits.
        {CHttpInterface::mobileCodeRequest, R"({"code":975310,"msg":"ok"})", nullptr, true},
        {CHttpInterface::mobileCodeRequest, R"({"code":{"sent":"975310"},"msg":"ok"})", "数据解析失败！", false},
        {CHttpInterface::mobileCodeRequest, R"({"code":"975310","msg":["ok"]})", "数据解析失败！", false},
        {CHttpInterface::registerRequest, "oops", "数据解析失败！", false},
        {CHttpInterface::registerRequest, R"({"code":"40001","msg":"已注册"})", "已注册", false},
        {CHttpInterface::registerRequest, R"({"code":[10000],"msg":"ok"})", "数据解析失败！", false},
        {CHttpInterface::editPasswordRequest, "oops", "数据解析失败！", false},
        {CHttpInterface::editPasswordRequest, R"({"code":"10000x","msg":"ok"})", "数据解析失败！", false},
        {CHttpInterface::mobileCodeRequest, "", nullptr, false},
        {CHttpInterface::logoutRequest, "oops", nullptr, false},
    };
    for (const auto kind : {Kind::registration, Kind::recovery}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(nameOf(kind)) + " " + std::to_string(c.id) + " " + c.reply);
            // The other page's own request is none of this page's business.
            const bool othersRequest = (c.id == CHttpInterface::registerRequest && kind == Kind::recovery) ||
                                       (c.id == CHttpInterface::editPasswordRequest && kind == Kind::registration);
            Form form(kind);
            DialogRecorder dialogs;
            // The reply is handed in as if the request had just been answered, so the malformed
            // texts need no help from the service.
            form.page->handleCommandMessage(c.id, utf8(c.reply));
            std::vector<juce::String> expected;
            if (c.message != nullptr && !othersRequest)
                expected.push_back(utf8(c.message));
            EXPECT_EQ(dialogs.messages(), expected);
            // The page is new and held no code before, so true can come only from this reply.
            EXPECT_EQ(form.page->hasServiceCode(), c.code);
        }
    }
}

TEST_F(PhoneCodeTest, ARefusedOrFailedSubmissionLeavesTheButtonReady) {
    struct Case {
        const char* controls;
        const char* message;
    };
    for (const auto kind : {Kind::registration, Kind::recovery}) {
        for (const auto& c : {Case{"refuse=暂停服务", "暂停服务"}, Case{"status=500", "网络请求失败！"}}) {
            SCOPED_TRACE(std::string(nameOf(kind)) + " " + c.controls);
            control(std::string("reset=1&code=") + kCode);
            const auto phone = freshPhone();
            Form form(kind);
            ASSERT_TRUE(form.requestCode(phone));
            // The service is switched only now, because the page needs a code first to get past
            // its own checks and send the submission.
            control(std::string("reset=1&") + c.controls);
            DialogRecorder dialogs;
            form.fill(phone, kCode, "abc123");
            form.submit();
            // Looked at before the message loop runs again, so the answer cannot have enabled the
            // button yet. For recovery the state during the request is left open.
            if (kind == Kind::registration) {
                EXPECT_FALSE(form.submitButton().isEnabled()) << "disabled while the registration is under way";
            }
            ASSERT_TRUE(runUntil([&] { return !dialogs.seen.empty(); }, 3000));
            EXPECT_EQ(dialogs.messages(), std::vector<juce::String>{utf8(c.message)});
            EXPECT_TRUE(form.submitButton().isEnabled());
        }
    }
}

TEST_F(PhoneCodeTest, APressIntoTheCodeOrPasswordChecksThePhoneFirst) {
    struct Case {
        const char* phone;
        const char* tip;  // null: none
    };
    for (const auto kind : {Kind::registration, Kind::recovery}) {
        for (const auto& c : {Case{"", "手机号不能为空"}, Case{"1234", "非法手机号码"}, Case{"13912345678", nullptr}}) {
            SCOPED_TRACE(std::string(nameOf(kind)) + " " + c.phone);
            Form form(kind);
            auto& page = *form.page;
            // The page needs a size so that its fields are laid out before the tip's position is
            // compared with theirs.
            page.setBounds(0, 0, 530, 330);
            page.getPhoneEditor().setText(c.phone);
            // A press into the phone editor is where a wrong number gets corrected, so it brings
            // no tip, even when the number is empty or too short.
            pressOn(page.getPhoneEditor(), page);
            EXPECT_FALSE(page.getInputTip().isVisible()) << "the phone editor itself";
            for (juce::Component* field : {static_cast<juce::Component*>(&page.getCodeEditor()),
                                           static_cast<juce::Component*>(&page.getPasswordEditor())}) {
                // Hidden before each field, so that the password field has to bring the tip up
                // itself and not inherit it from the code field.
                page.getInputTip().setVisible(false);
                pressOn(*field, page);
                EXPECT_EQ(page.getInputTip().isVisible(), c.tip != nullptr);
                if (c.tip != nullptr) {
                    EXPECT_EQ(page.getInputTip().getText(), utf8(c.tip));
                    const auto& phone = page.getPhoneEditor();
                    // The tip overlaps the lower edge of the phone editor by 8 pixels: an editor
                    // at 100 with a height of 30 puts it at 122.
                    EXPECT_EQ(page.getInputTip().getScreenY(), phone.getScreenY() + phone.getHeight() - 8);
                }
            }
        }
    }
    register_ registration;
    // Leaving the empty phone editor gives the same tip as a press into a later field; this is
    // checked for registration only.
    registration.textEditorFocusLost(registration.getPhoneEditor());
    EXPECT_EQ(registration.getInputTip().getText(), utf8("手机号不能为空"));
}

TEST_F(PhoneCodeTest, TheRuleShowsWhileThePasswordIsTypedAndRecoveryCanShowIt) {
    for (const auto kind : {Kind::registration, Kind::recovery}) {
        SCOPED_TRACE(nameOf(kind));
        Form form(kind);
        auto& editor = form.page->getPasswordEditor();
        // The focus callbacks are called directly, so the test does not depend on the page being
        // on screen and getting real focus.
        editor.focusGained(juce::Component::focusChangedDirectly);
        EXPECT_TRUE(form.page->getRuleTip().isVisible());
        editor.focusLost(juce::Component::focusChangedDirectly);
        EXPECT_FALSE(form.page->getRuleTip().isVisible());
    }
    RetrivePswFir recovery;
    // 0x2022 is the bullet shown for each character. JUCE takes 0 to mean no masking, so the first
    // click shows the password and the second hides it again.
    EXPECT_EQ(recovery.getPasswordEditor().getPasswordCharacter(), 0x2022);
    recovery.buttonClicked(&recovery.getShowPasswordButton());
    EXPECT_EQ(recovery.getPasswordEditor().getPasswordCharacter(), 0);
    recovery.buttonClicked(&recovery.getShowPasswordButton());
    EXPECT_EQ(recovery.getPasswordEditor().getPasswordCharacter(), 0x2022);
}

TEST_F(PhoneCodeTest, TheAgreementBoxDecidesWhetherRegistrationIsPossible) {
    register_ page;
    // One page serves both rounds and starts out agreed. The first round finds the box ticked and
    // clears it, and the second finds it cleared and ticks it, which is why the box is expected to
    // be the opposite of tick.
    for (const bool tick : {false, true}) {
        SCOPED_TRACE(tick);
        // Starts as the wrong answer, so the check below fails if the dialog never appears or
        // holds something other than the agreement.
        bool agreedAtOnce = !tick;
        juce::String title;
        DialogRecorder dialogs(0);
        dialogs.onShown = [&](CQvCommonDialog& dialog) {
            title = dialog.getName();
            if (auto* agreement = dynamic_cast<ProtocolComponent*>(dialog.getContentComponent())) {
                EXPECT_TRUE(agreement->getAgreeBox().isEnabled());
                EXPECT_EQ(agreement->getAgreeBox().getToggleState(), !tick);
                // The synchronous notification makes the page hear of the change before the next
                // line asks it. The choice thus counts while the dialog is still open, and the
                // dialog's own result of 0 does not undo it.
                agreement->getAgreeBox().setToggleState(tick, juce::sendNotificationSync);
                agreedAtOnce = page.isAgreed();
            }
        };
        page.buttonClicked(&page.getAgreementLink());
        EXPECT_EQ(title, utf8("用户注册协议"));
        EXPECT_EQ(agreedAtOnce, tick);
        EXPECT_EQ(page.getRegisterButton().isEnabled(), tick);
    }
}

// The success message's "登录" leads on to the login (1); closing it stays (0). "已有账号 >>" and
// "直接登录" lead to the login as well.
TEST_F(PhoneCodeTest, SuccessShowsItsMessageAndTheDialogEndsWithItsResult) {
    struct Case {
        Kind kind;
        int messageResult;
        const char* title;
        const char* message;
        int result;
    };
    // Registration hands on the result of its success message, so closing the message gives 0.
    // Recovery ends with 1 whichever way the message was closed.
    const Case cases[] = {
        {Kind::registration, 1, "注册", "恭喜您注册成功", 1},
        {Kind::registration, 0, "注册", "恭喜您注册成功", 0},
        {Kind::recovery, 1, "找回密码", "恭喜您新密码设置成功", 1},
        {Kind::recovery, 0, "找回密码", "恭喜您新密码设置成功", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.kind)) + " " + std::to_string(c.messageResult));
        const auto phone = freshPhone();
        if (c.kind == Kind::recovery)
            registerAtService(phone, "first1");
        DialogRecorder dialogs(c.messageResult);
        dialogs.onShown = [&](CQvCommonDialog& dialog) {
            auto* content = dialog.getContentComponent();
            // Recovery wraps its page in a container, while the registration page is the dialog's
            // content itself. Both lead to the shared form from here.
            if (auto* container = dynamic_cast<RetrivePassword*>(content))
                content = &container->getPage();
            auto* page = dynamic_cast<PhoneCodeForm*>(content);
            // The callback also runs for the success message, which holds no form. Returning here
            // leaves that dialog to be ended with messageResult.
            if (page == nullptr)
                return;
            // The page's dialog must stay open while the service answers; it is the page that ends
            // it after the success message.
            dialogs.keepRunning = true;
            fillPhoneCodeForm(*page, phone, kCode, "abc123");
        };
        EXPECT_EQ(runDialog(c.kind == Kind::registration ? runRegistrationDialog : showPasswordRecovery), c.result);
        // The page's own dialog comes first and its success message second, hence index 1 below.
        ASSERT_EQ(dialogs.seen.size(), 2u);
        EXPECT_EQ(dialogs.seen[1].title, utf8(c.title));
        EXPECT_EQ(dialogs.seen[1].message, utf8(c.message));
        EXPECT_EQ(dialogs.seen[1].kind, 0);
        EXPECT_TRUE(serviceAcceptsLogin(phone, "abc123"));
    }
    for (const auto kind : {Kind::registration, Kind::recovery}) {
        SCOPED_TRACE(nameOf(kind));
        // The recorder's own answer is 0, so the expected 1 can come only from the link.
        DialogRecorder dialogs(0);
        dialogs.onShown = [&](CQvCommonDialog& dialog) {
            dialogs.keepRunning = true;
            if (auto* registration = dynamic_cast<register_*>(dialog.getContentComponent()))
                registration->buttonClicked(&registration->getLoginLink());
            else if (auto* recovery = dynamic_cast<RetrivePassword*>(dialog.getContentComponent()))
                recovery->getPage().buttonClicked(&recovery->getPage().getLoginLink());
        };
        EXPECT_EQ(runDialog(kind == Kind::registration ? runRegistrationDialog : showPasswordRecovery), 1);
    }
}

}  // namespace
