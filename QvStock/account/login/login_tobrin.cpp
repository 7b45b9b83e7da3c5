/*
 * Runs a login by name and password or as a guest: the input is checked, a record is filled and
 * sent, and the reply is judged in two stages. handleLoginReply first has the reply parsed, then
 * lets checkServicePeriod look at the paid tier before the login completes. That second stage may
 * replace an account login with a guest login, whose own reply then passes through the same path.
 * Both logins share the page's record, whose loginType tells the stages which login is under way.
 */
#include "account/login/login_tobrin.h"

#include "account/service/reply_fields.h"
#include "account/service_notice/tip_service_component.h"
#include "account/users/input_checks.h"
#include "account/users/user_mgr.h"
#include "look/text/utf8.h"

// setSize comes last because it triggers resized(), which lays out the controls prepared above it.
CLoginTobrin::CLoginTobrin() {
    for (juce::Component* shown : {static_cast<juce::Component*>(&passwordEditor),
                                   static_cast<juce::Component*>(rememberBox.get()),
                                   static_cast<juce::Component*>(&forgotLink),
                                   static_cast<juce::Component*>(&showPasswordButton)})
        shown->setVisible(true);
    // The auto-login box and the registration link have no place on this page.
    forgotLink.setFont(juce::Font(19.0f), false, juce::Justification::centredRight);
    autoLoginBox.setVisible(false);
    registerLink.setVisible(false);
    setSize(600, 430);
}

juce::String CLoginTobrin::checkedName() {
    const auto name = userBox.getText().trim();
    const auto bytes = name.toStdString();
    // Both checks work on the trimmed text, so blanks around a name do no harm.
    if (isValidPhoneNumber(bytes) || isQvUserName(bytes))
        return name;
    inputTip.showTip(&userBox, utf8(bytes.empty() ? "手机号/用户名为空" : "手机号/用户名不正确!"), tipMs);
    return {};
}

// Returns true only when a request went out, and the controls are disabled only then, so refused
// input can be corrected at once.
bool CLoginTobrin::accountLogin() {
    if (busy)
        return false;
    // A retry after a failed loading sends the accepted record again, whatever the controls say.
    if (!(retrying && record.name.isNotEmpty())) {
        const auto name = checkedName();
        if (name.isEmpty())
            return false;
        const auto typed = passwordEditor.getText();
        if (typed.isEmpty()) {
            inputTip.showTip(&passwordEditor, utf8("密码为空!"), tipMs);
            return false;
        }
        const auto* stored = CUserMgr::getInstance()->findUser(name);
        // The placeholder stands for the stored password only if this name has a remembered,
        // non-empty one. Otherwise the editor's text is sent as typed.
        const bool useStored = typed == storedSecretPlaceholder() && stored != nullptr && stored->remember_psw &&
                               !stored->psw.empty();
        record.name = name;
        record.psw = useStored ? stored->psw : typed.toStdString();
        record.remember_psw = rememberBox->getToggleState();
        record.auto_login = autoLoginBox.getToggleState();
        record.loginType = CUserMgr::account;
    }
    if (!http->login(CHttpInterface::productLineLogin, record))
        return false;
    setControlsEnabled(false);
    return true;
}

// The whole record is replaced, so nothing of an account login stays in it. Unlike accountLogin()
// this does not test busy, and checkServicePeriod() calls it while a reply is being handled.
bool CLoginTobrin::guestLogin() {
    record = CUserMgr::getInstance()->guestRecord();
    record.loginType = CUserMgr::guest;
    if (!http->login(CHttpInterface::productLineGuestLogin, record))
        return false;
    setControlsEnabled(false);
    return true;
}

void CLoginTobrin::handleLoginReply(int requestId, const juce::String& reply) {
    juce::String message;
    // When checkServicePeriod() returns true, this reply is finished: a failure has been shown or
    // a guest login sent, so the login must not be completed here.
    if (!parseLoginReply(requestId, reply, message))
        showFailure(message, true);
    else if (!checkServicePeriod(reply))
        onLoginAccepted();
}

bool CLoginTobrin::checkServicePeriod(const juce::String& reply) {
    // Taken from the record, so loginType must be set before a request is sent.
    const bool guest = record.loginType == CUserMgr::guest;
    const auto fields = account_reply::Fields::read(
        guest ? CHttpInterface::productLineGuestLogin : CHttpInterface::productLineLogin, reply);
    if (!fields.isJson())
        return false;
    const auto data = fields.object("data");
    const auto power = data.object("power_data");
    // The service's now, tier and period come as texts holding numbers.
    const auto appsso = data.text("appsso").getIntValue();
    const int tier = power.text("pid").getIntValue();
    const auto start = power.text("start_time");
    const auto end = power.text("end_time");
    if (!fields.isReadable()) {
        showFailure(utf8("数据解析失败！"), true);
        return true;
    }
    // Tier 122 counts as paid for an account but not for a guest; 120 and 121 count for both.
    const bool paidTier = tier == 120 || tier == 121 || (tier == 122 && !guest);
    if (!paidTier)
        return false;
    // With a now of 1000, a start of 1000 has begun and goes on, while 1001 brings up the notice.
    // An empty start reads as 0.
    if (start.getLargeIntValue() <= static_cast<juce::int64>(appsso))
        return false;
    if (showServiceNotice(CTipServiceComponent::guestButton, true, tier, start, end) == 0)
        return false;
    // The account's login goes no further; the guest's takes its place.
    return guestLogin();
}

void CLoginTobrin::setControlsEnabled(bool enabled) {
    enableControls(enabled, {&userBox, &passwordEditor, &showPasswordButton, rememberBox.get(), &forgotLink, &guestLink,
                             &agreementLink});
}

void CLoginTobrin::paint(juce::Graphics& g) { paintCard(g); }

void CLoginTobrin::resized() {
    // The base layout runs first so that the positions below override it.
    login::resized();
    const int x = (getWidth() - 360) / 2;
    userBox.setBounds(x, 190, 360, 40);
    passwordEditor.setBounds(x, userBox.getBottom() + 7, 360, 40);
    // At a page width of 600, x is 120. The password box ends at 277 and the button starts at 327,
    // which leaves room for the remember box at 284 to 304.
    loginButton.setBounds(x, passwordEditor.getBottom() + 50, 360, 46);
    placeAroundLoginButton();
    // 12 pixels below the agreement would reach past the page's bottom.
    guestLink.setBounds((getWidth() - 80) / 2, agreementLink.getBottom() + 8, 80, 20);
    // Wide enough for their texts in the page's font (80 and 60 pixels would cut them).
    rememberBox->setBounds(x, passwordEditor.getBottom() + 7, 110, 20);
    forgotLink.setBounds(passwordEditor.getRight() - 90, rememberBox->getY(), 90, 20);
    const auto& eye = eyeImages[0];
    // Without a picture the eye takes 20 x 20, which puts it at x 435, y 247 inside the password
    // box.
    const int eyeWidth = eye.isValid() ? eye.getWidth() : 20;
    const int eyeHeight = eye.isValid() ? eye.getHeight() : 20;
    showPasswordButton.setBounds(passwordEditor.getRight() - 25 - eyeWidth,
                                 passwordEditor.getY() + (passwordEditor.getHeight() - eyeHeight) / 2, eyeWidth,
                                 eyeHeight);
}
