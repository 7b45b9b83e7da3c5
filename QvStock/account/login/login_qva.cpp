/*
 * Logs in with a phone number and a code from the service. requestCode asks for the code,
 * handleCommand keeps the code and the password of the reply, and accountLogin compares the typed
 * code and sends that password in a new record. requestedPhone ties the code to the number it was
 * asked for. A first remembered account with automatic login takes a shorter way with its stored
 * password; autoLoginAvailable allows this once, until the user picks that account in the list
 * again. Login replies go through the base's parseLoginReply and on to the loading or a failure
 * notice.
 */
#include "account/login/login_qva.h"

#include "account/service/reply_fields.h"
#include "account/users/input_checks.h"
#include "account/users/user_mgr.h"
#include "look/text/utf8.h"

namespace {

// What the code editor shows for a stored account: four mask characters, none of the password.
const juce::String& codePlaceholder() {
    static const juce::String placeholder = "0000";
    return placeholder;
}

juce::String codeHint() { return utf8("请输入验证码"); }
const juce::Colour codeHintColour{0xff808080};

}  // namespace

// A function static, so all pages of the running program share it: a page opened later does not
// repeat an automatic login already used up. Callers write through the reference.
bool& CLoginQva::autoLoginAvailable() {
    static bool available = true;
    return available;
}

juce::String CLoginQva::autoLoginUnavailableHint() { return utf8("自动登录已失效，请获取验证码"); }

CLoginQva::CLoginQva() : codeLink(utf8("发送验证码"), juce::URL()) {
    userBox.setTextWhenNothingSelected(utf8("请输入手机号"));
    // The base's password controls and links have no place on this page.
    for (juce::Component* unused : {static_cast<juce::Component*>(&passwordEditor),
                                    static_cast<juce::Component*>(&showPasswordButton),
                                    static_cast<juce::Component*>(rememberBox.get()),
                                    static_cast<juce::Component*>(&autoLoginBox),
                                    static_cast<juce::Component*>(&forgotLink),
                                    static_cast<juce::Component*>(&registerLink)})
        unused->setVisible(false);

    setUpSecretEditor(codeEditor, codeHint(), codeHintColour);
    codeEditor.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentWhite);
    codeEditor.setColour(juce::TextEditor::highlightColourId, juce::Colour(0xff3399ff).withAlpha(0.6f));
    codeEditor.setColour(juce::CaretComponent::caretColourId, juce::Colour(0xffff0000));

    codeLink.setFont(juce::Font(18.0f, juce::Font::underlined));
    codeLink.setColour(juce::HyperlinkButton::textColourId, juce::Colour(0xffff2d4b));
    codeLink.setJustificationType(juce::Justification::centred);
    codeLink.addListener(this);
    addAndMakeVisible(codeLink);

    // Tab walks the card from the top down, the window's own buttons last.
    int order = 0;
    // The order starts at 1, because JUCE reads 0 as no order given; the user box gets 1 and the
    // close button 8.
    for (juce::Component* control :
         {static_cast<juce::Component*>(&userBox), static_cast<juce::Component*>(&codeEditor),
          static_cast<juce::Component*>(&codeLink), static_cast<juce::Component*>(&loginButton),
          static_cast<juce::Component*>(&agreementLink), static_cast<juce::Component*>(&guestLink),
          static_cast<juce::Component*>(&minimiseButton), static_cast<juce::Component*>(&closeButton)})
        control->setExplicitFocusOrder(++order);

    if (const auto* first = CUserMgr::getInstance()->firstUser()) {
        // The base has filled the list by now, so a name found there is selected as an entry,
        // where fillUserList could only set it as text.
        userBox.setText(first->name, juce::sendNotification);
        if (first->auto_login)
            codeEditor.setText(codePlaceholder(), false);
        showCodeHint(first->name);
    }
    // Replaces the size the base took from its picture. It comes after the controls are set up,
    // and from here the call reaches this class's resized, which places them.
    setSize(600, 430);
}

CLoginQva::~CLoginQva() {
    // Has to happen here: codeEditor is destroyed before the base's destructor runs, and that one
    // only looks after its own controls.
    stopTimer(countdownTimer);
    codeEditor.removeKeyListener(this);
    codeEditor.setLookAndFeel(nullptr);
}

void CLoginQva::showCodeHint(const juce::String& name) {
    auto* users = CUserMgr::getInstance();
    const auto* user = users->findUser(name);
    // All four conditions have to hold. A remembered account whose password does not open but
    // which had no automatic login gets the ordinary hint, as does any account while the guest is
    // current.
    const bool unavailable = user != nullptr && !user->unopenedPsw.empty() && user->unopenedAutoLogin &&
                             users->getCurrentUserType() != CUserMgr::guest;
    codeEditor.setTextToShowWhenEmpty(unavailable ? autoLoginUnavailableHint() : codeHint(),
                                      codeHintColour.withAlpha(0.4f));
}

void CLoginQva::comboBoxChanged(juce::ComboBox* box) {
    login::comboBoxChanged(box);
    if (box == &userBox)
        showCodeHint(userBox.getText());
}

// ---- code request -----------------------------------------------------------------------------

std::string CLoginQva::checkedPhone() {
    // An empty result means refused, with the tip already shown, so callers just return. Names
    // that pass isQvUserName are let through like phone numbers.
    const auto phone = userBox.getText().trim().toStdString();
    if (isValidPhoneNumber(phone) || isQvUserName(phone))
        return phone;
    inputTip.showTip(&userBox, utf8(phone.empty() ? "手机号为空!" : "手机号不正确!"), tipMs);
    return {};
}

void CLoginQva::requestCode() {
    const auto phone = checkedPhone();
    if (phone.empty())
        return;
    // Kept so that accountLogin can refuse a code when the number in the box was changed after the
    // request.
    requestedPhone = phone;
    // If the request cannot be sent, the link stays enabled and the user can try again.
    if (!http->sendPhoneCode(phone))
        return;
    // No second request while this one is under way; a failure enables the controls again.
    codeLink.setEnabled(false);
}

void CLoginQva::startCountdown() {
    codeEditor.setEnabled(true);
    // The editor is enabled first, as JUCE gives a disabled control no keyboard focus.
    codeEditor.grabKeyboardFocus();
    codeLink.setEnabled(false);
    countdown = countdownStart;
    startTimer(countdownTimer, 1000);
}

void CLoginQva::handleCommand(int requestId, const juce::String& reply) {
    if (requestId != CHttpInterface::phoneCodeRequest)
        return;
    const auto fields = account_reply::Fields::read(requestId, reply);
    const int code = fields.number("code");
    const auto message = fields.text("msg");
    const auto phoneCode = fields.text("phone_code");
    const auto password = fields.text("password");
    // Asked before any of the values read above is used, so a broken reply leaves the stored code
    // and password as they were.
    if (!fields.isReadable()) {
        showFailure(utf8("数据解析失败！"), true);
        return;
    }
    if (code != 10000) {
        showFailure(message, true);
        return;
    }
    // Both values are taken from the same reply, so the password sent later belongs to the code
    // that was typed.
    serviceCode = phoneCode.toStdString();
    servicePassword = password.toStdString();
    startCountdown();
}

void CLoginQva::timerCallback(int timerId) {
    login::timerCallback(timerId);
    // Ticks during a login are dropped: the countdown stands still and cannot enable the link on a
    // busy page.
    if (timerId != countdownTimer || busy)
        return;
    // With countdown at 3 the ticks show 3, 2 and 1, and the fourth frees the link.
    if (countdown > 0) {
        codeLink.setButtonText(juce::String(countdown) + utf8("s后重试"));
        --countdown;
        return;
    }
    stopTimer(countdownTimer);
    codeLink.setEnabled(true);
    codeEditor.setEnabled(false);
    codeLink.setButtonText(utf8("重新发送"));
    countdown = countdownStart;
}

// ---- logging in -------------------------------------------------------------------------------

bool CLoginQva::sendLogin() {
    // The controls are disabled only once the request is out. The reply cannot overtake this, as
    // it is posted to the message thread that is still busy here.
    if (!http->login(CHttpInterface::accountLogin, record))
        return false;
    setControlsEnabled(false);
    return true;
}

bool CLoginQva::accountLogin() {
    // The button, Return, the timer and the list can all lead here; this keeps it to one request
    // at a time.
    if (busy)
        return false;
    // A retry after a failed loading sends the accepted record again, whatever the controls say.
    if (retrying && !record.name.isEmpty())
        return sendLogin();
    const auto phone = userBox.getText().trim().toStdString();
    auto* users = CUserMgr::getInstance();
    const auto* first = users->firstUser();
    if (first != nullptr && users->getCurrentUserType() != CUserMgr::guest) {
        if (first->auto_login && autoLoginAvailable()) {
            // Cleared before sending, so that after a refusal the next attempt asks for a code and
            // does not send the same stored password again.
            autoLoginAvailable() = false;
            // The stored secret goes out; the editor only shows the placeholder.
            record = UserRecord();
            record.name = first->name;
            record.psw = first->psw;
            record.remember_psw = record.auto_login = true;
            record.loginType = CUserMgr::account;
            codeEditor.setText(codePlaceholder(), false);
            return sendLogin();
        }
    }
    if (checkedPhone().empty())
        return false;
    // The checks run in the order the user works: a code was received, the typed one matches, the
    // number is still the one it was sent for. Each failure stops with its own notice and leaves
    // the page idle.
    if (serviceCode.empty()) {
        showNotice(utf8("请获取验证码"));
        return false;
    }
    const auto typed = codeEditor.getText().toStdString();
    if (typed != serviceCode) {
        showNotice(utf8(typed.empty() ? "验证码为空" : "验证码错误"));
        return false;
    }
    // Both sides were trimmed, so spaces around the number make no difference.
    if (phone != requestedPhone) {
        showNotice(utf8("手机号与验证码不匹配，请重新获取验证码"));
        return false;
    }
    if (servicePassword.empty())
        return false;
    // Starts from an empty record, so nothing that loadSelectedUser copied from a remembered
    // account goes out with the new login.
    record = UserRecord();
    record.name = utf8(phone.c_str());
    record.psw = servicePassword;
    // These marks are saved with the account by completeLogin and let a later start take the
    // stored way above if the account is then the first one.
    record.remember_psw = record.auto_login = true;
    record.loginType = CUserMgr::account;
    return sendLogin();
}

void CLoginQva::userChosenFromList(const juce::String& name) {
    auto* users = CUserMgr::getInstance();
    const auto* first = users->firstUser();
    // Only the first user qualifies, because the stored way in accountLogin sends the first user's
    // password. Picking another entry just fills the box.
    if (busy || first == nullptr || first->name != name || !first->auto_login ||
        users->getCurrentUserType() == CUserMgr::guest)
        return;
    // Picking the account counts as a new attempt, even if its automatic login was already used.
    autoLoginAvailable() = true;
    buttonClicked(&loginButton);
}

bool CLoginQva::guestLogin() {
    record = CUserMgr::getInstance()->guestRecord();
    // Set explicitly, since completeLogin and the retry after a failed loading choose their way by
    // it.
    record.loginType = CUserMgr::guest;
    if (!http->login(CHttpInterface::guestLogin, record))
        return false;
    setControlsEnabled(false);
    return true;
}

void CLoginQva::handleLoginReply(int requestId, const juce::String& reply) {
    juce::String message;
    // An accepted login leaves the page busy: the controls stay disabled while the loading runs
    // and come back only if it fails.
    if (parseLoginReply(requestId, reply, message))
        onLoginAccepted();
    else
        showFailure(message, true);
}

void CLoginQva::setControlsEnabled(bool enabled) {
    // The login button is missing because enableControls hides it instead. The window's own
    // buttons are left out, so the page can be minimised or closed during a request.
    enableControls(enabled, {&userBox, &codeEditor, &codeLink, &agreementLink, &guestLink});
}

void CLoginQva::showLoading() {
    login::showLoading();
    // The loading shows its progress where the badge was.
    loginingTip.setActive(false);
    progressBar.setBounds(loginButton.getBounds());
    // The login button is already hidden since the login was sent, so the bar has the place to
    // itself.
    progressBar.setVisible(true);
}

// ---- JUCE ---------------------------------------------------------------------------------------

void CLoginQva::buttonClicked(juce::Button* button) {
    login::buttonClicked(button);
    if (button == &codeLink)
        requestCode();
}

void CLoginQva::paint(juce::Graphics& g) { paintCard(g); }

void CLoginQva::resized() {
    login::resized();
    // At 600 by 430, x is 120, the code editor starts at 237, the code link at 395, 247 and the
    // login button at 317.
    const int x = (getWidth() - 360) / 2;
    userBox.setBounds(x, 190, 360, 40);
    codeEditor.setBounds(x, userBox.getBottom() + 7, 360, 40);
    codeLink.setBounds(codeEditor.getRight() - 5 - 80, codeEditor.getY() + (codeEditor.getHeight() - 20) / 2, 80, 20);
    loginButton.setBounds(x, codeEditor.getBottom() + 40, 360, 46);
    // Must stand between the two: it needs the login button's place, and the guest link hangs
    // below the agreement it positions, at 398 in a page 430 high.
    placeAroundLoginButton();
    guestLink.setBounds((getWidth() - 70) / 2, agreementLink.getBottom() + 8, 70, 20);
}
