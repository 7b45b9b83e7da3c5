/*
 * Runs the shared part of the login page. A click, Return or the automatic login timer ends in a
 * request sent by the derived page; the answer is posted back under its request id, and an
 * accepted one leads to completeLogin, with or without the pre-market loading in between. The
 * record member carries the account through these steps, and busy, set in enableControls, marks a
 * request under way. Loading progress takes its own route, through progressLink into the value the
 * progress bar reads. The account service client and the loader hold the page as a listener, so
 * the destructor signs off from both before letting them go.
 */
#include "account/login/login_page.h"

#include "account/login/login_reply.h"
#include "account/panels/msg_component.h"
#include "account/panels/protocol_component.h"
#include "account/recovery/retrive_password.h"
#include "account/register/register_page.h"
#include "account/users/user_mgr.h"
#include "look/desktop/program_log.h"
#include "look/dialogs/common_dialog.h"
#include "look/dialogs/message_dialogs.h"
#include "look/images/skin_image_mgr.h"
#include "look/skin/colour_ids.h"
#include "look/skin/menu_property.h"
#include "look/text/utf8.h"

namespace {

// The skin's pictures of an id; empty pictures when it has fewer than asked.
std::vector<juce::Image> skinImages(int id, size_t needed) {
    std::vector<juce::Image> images;
    // A set that is too short is dropped whole: with three asked for and two found, the caller
    // gets three empty pictures and not a mix.
    if (!CSkinImageMgr::getInstance()->getImages(id, images) || images.size() < needed)
        images.clear();
    // At least three entries come back, so loadImages can index and copy without checking sizes.
    // One asked for and one found gives that picture and two empty ones.
    images.resize(std::max<size_t>(needed, 3));
    return images;
}

// The false keeps the font at the given height instead of fitting it to the link. The normal
// cursor replaces the pointing hand that JUCE gives its links.
void setLinkLook(juce::HyperlinkButton& link, float fontHeight, juce::Colour colour) {
    link.setFont(juce::Font(fontHeight), false, juce::Justification::centred);
    link.setColour(juce::HyperlinkButton::textColourId, colour);
    link.setMouseCursor(juce::MouseCursor::NormalCursor);
}

const juce::Colour passwordHintColour{0xff333333};

juce::String passwordHint() { return utf8("请输入密码"); }

}  // namespace

juce::String login::unopenedPasswordHint() { return utf8("记住的密码无法打开，请重新输入"); }

// The string is a function static because it is handed out by reference and has to outlive the
// call.
const juce::String& login::storedSecretPlaceholder() {
    static const juce::String placeholder = "********";
    return placeholder;
}

// The JUCE links get an empty URL, so a click opens no browser and only reaches buttonClicked.
login::login()
    : loginButton(utf8("登 录")),
      guestLink(utf8("游客登录"), juce::URL()),
      loginingTip(utf8("登录中")),
      agreementLabel("new label", utf8("登录表示您已同意")),
      agreementLink(utf8("《用户许可协议》"), juce::URL()),
      forgotLink(utf8("忘记密码"), juce::URL()),
      autoLoginBox(utf8("自动登录")),
      inputTip({}),
      registerLink(utf8("免费注册"), juce::URL()),
      loginData(std::make_shared<LoginData>()),
      http(std::make_shared<CHttpInterface>()) {
    // Pictures come first: the image buttons, rememberBox and the page size below are all made
    // from them.
    loadImages();
    loginData->setListener(this);
    http->setListener(this);

    // The first false keeps the button from taking the picture's size, since resized places it.
    // Hover and pressed share the second picture.
    minimiseButton.setImages(false, true, true, minimiseImages[0], 1.0f, {}, minimiseImages[1], 1.0f, {},
                             minimiseImages[1], 1.0f, {});
    closeButton.setImages(false, true, true, closeImages[0], 1.0f, {}, closeImages[1], 1.0f, {}, closeImages[1], 1.0f,
                          {});
    for (auto* button : {&minimiseButton, &closeButton}) {
        button->addListener(this);
        addAndMakeVisible(button);
    }

    userBox.setEditableText(true);
    userBox.setTextWhenNothingSelected(utf8("请输入手机号/用户名"));
    userBox.setTextWhenNoChoicesAvailable(utf8("(空)"));
    userBox.setColour(juce::ComboBox::textColourId, juce::Colour(0xff333333));
    userBox.setColour(juce::ComboBox::backgroundColourId, juce::Colours::white);
    userBox.setColour(juce::ComboBox::outlineColourId, juce::Colour(0xffe1e1e1));
    userBox.setColour(juce::ComboBox::arrowColourId, juce::Colour(0xff999999));
    userBox.setColour(juce::ComboBox::buttonColourId, juce::Colour(0xff3399ff));
    // This look and feel carries the callback that sets returnInUserBox and clicks the login
    // button, which is how Return in the user box starts a login.
    userBox.setLookAndFeel(&loginLookAndFeel);
    userBox.addListener(this);
    addAndMakeVisible(userBox);

    inputFilter.asciiOnly = true;
    setUpSecretEditor(passwordEditor, passwordHint(), passwordHintColour);
    passwordEditor.setColour(juce::TextEditor::backgroundColourId, juce::Colours::white);

    showPasswordButton.setImages(false, true, true, eyeImages[0], 1.0f, {}, eyeImages[0], 1.0f, {}, eyeImages[0], 1.0f, {});
    showPasswordButton.addListener(this);
    addAndMakeVisible(showPasswordButton);

    loginButton.setFont(juce::Font(22.0f, juce::Font::bold));
    loginButton.setCornerSize(3);
    const juce::Colour left(0xfffc2b05), right(0xfffe733c);
    loginButton.setColours({left, right}, {left.interpolatedWith(juce::Colours::black, 0.2f),
                                           right.interpolatedWith(juce::Colours::black, 0.2f)},
                           {left.darker(0.4f), right.darker(0.4f)});
    loginButton.setColour(colour_ids::buttonText, juce::Colours::white);
    loginButton.setColour(colour_ids::buttonTextOver, juce::Colours::white);
    loginButton.addListener(this);
    addAndMakeVisible(loginButton);

    progressBar.setPercentageDisplay(false);
    progressBar.setTextToDisplay(utf8("登录中..."));
    progressBar.setLookAndFeel(&loginLookAndFeel);
    progressBar.setColour(juce::ProgressBar::backgroundColourId, findColour(colour_ids::loginProgress));
    // Added hidden. The bar, the badge and the login button share one place, and enableControls
    // and showLoading decide which of them is seen.
    addChildComponent(progressBar);

    loginingTip.setFont(juce::Font(22.0f, juce::Font::bold));
    addChildComponent(loginingTip);

    setLinkLook(guestLink, 19.0f, juce::Colour(0xfffc2c06));
    guestLink.addListener(this);
    addAndMakeVisible(guestLink);

    agreementLabel.setFont(juce::Font(19.0f));
    agreementLabel.setColour(juce::Label::textColourId, juce::Colour(0xff999999));
    agreementLabel.setBorderSize({});
    addAndMakeVisible(agreementLabel);

    agreementLink.setFont(juce::Font(19.0f, juce::Font::underlined));
    agreementLink.setColour(juce::HyperlinkButton::textColourId, juce::Colour(0xff61b8fc));
    agreementLink.setJustificationType(juce::Justification::centredLeft);
    agreementLink.addListener(this);
    addAndMakeVisible(agreementLink);

    // Built here and not in the initialiser list, because its pictures exist only after
    // loadImages.
    rememberBox = std::make_unique<CToggleButton>(checkImages[0], checkImages[1], checkImages[2], utf8("记住密码"));
    rememberBox->setFont(juce::Font(19.0f));
    rememberBox->setColour(juce::ToggleButton::textColourId, juce::Colour(0xff999999));
    addAndMakeVisible(*rememberBox);

    setLinkLook(forgotLink, 19.0f, juce::Colour(0xff999999));
    forgotLink.addListener(this);
    addAndMakeVisible(forgotLink);

    autoLoginBox.setColour(juce::ToggleButton::textColourId, juce::Colour(0xff999999));
    addAndMakeVisible(autoLoginBox);

    setLinkLook(registerLink, 16.0f, juce::Colour(0xff999999).darker(0.4f));
    // Replaces the font setting of setLinkLook: true fits the text to the link's height.
    registerLink.setFont(juce::Font(16.0f), true, juce::Justification::centred);
    registerLink.addListener(this);
    addAndMakeVisible(registerLink);

    // Without a background picture the size is left alone. While this constructor runs, setSize
    // reaches login::resized and no override, so a derived page has to lay out its own controls
    // from its own constructor.
    if (backgroundImage.isValid())
        setSize(backgroundImage.getWidth(), backgroundImage.getHeight() - 30);
    // Has to follow the creation of rememberBox, which showStoredUser dereferences.
    fillUserList();
    // Return that no child has used up still arrives at keyPressed this way.
    addKeyListener(this);
}

login::~login() {
    // The timer goes first, so no automatic login can start on a page that is being taken apart.
    stopTimer(autoLoginTimer);
    // From here on no reply and no progress reaches the page.
    http->setListener(nullptr);
    loginData->setListener(nullptr);
    removeKeyListener(this);
    passwordEditor.removeKeyListener(this);
    userBox.setLookAndFeel(nullptr);
    passwordEditor.setLookAndFeel(nullptr);
    progressBar.setLookAndFeel(nullptr);
    // Only the page's share is given up. If another owner still holds one of these objects, it
    // lives on without this page as its listener.
    http.reset();
    loginData.reset();
}

void login::setUpSecretEditor(juce::TextEditor& editor, const juce::String& hint, juce::Colour hintColour) {
    editor.setFont(juce::Font(18.0f));
    editor.setIndents(9, 8);
    editor.setPasswordCharacter(passwordMask);
    // False leaves the filter with the page. The one inputFilter member serves several editors,
    // and an editor that owned it would delete it.
    editor.setInputFilter(&inputFilter, false);
    editor.setTextToShowWhenEmpty(hint, hintColour.withAlpha(0.4f));
    editor.setColour(juce::TextEditor::outlineColourId, juce::Colour(0xffe1e1e1));
    editor.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colour(0xff3399ff));
    editor.setColour(juce::TextEditor::textColourId, juce::Colour(0xff333333));
    editor.setLookAndFeel(&passwordLookAndFeel);
    // Whoever owns the editor takes this listener and the look and feel off again in its
    // destructor, as login does for passwordEditor and CLoginQva for codeEditor.
    editor.addKeyListener(this);
    addAndMakeVisible(editor);
}

void login::loadImages() {
    logoImage = skinImages(2, 1)[0];
    const auto checks = skinImages(7, 3);
    // All three check pictures are kept, but only the first two of the eye, close and minimise
    // sets. Those sets still need three pictures, or they count as missing.
    std::copy(checks.begin(), checks.begin() + 3, checkImages);
    const auto eyes = skinImages(6, 3);
    std::copy(eyes.begin(), eyes.begin() + 2, eyeImages);
    const auto close = skinImages(3, 3);
    std::copy(close.begin(), close.begin() + 2, closeImages);
    const auto minimise = skinImages(1, 3);
    std::copy(minimise.begin(), minimise.begin() + 2, minimiseImages);
    backgroundImage = skinImages(0, 1)[0];
}

// ---- remembered users -----------------------------------------------------------------------

void login::showStoredUser(const UserRecord& user) {
    // Runs when the page opens and again at each change of the user box, so it sets the tick, the
    // text and the hint every time, and nothing of the previous user stays behind.
    rememberBox->setToggleState(user.remember_psw, juce::sendNotification);
    // The placeholder has eight characters whatever the password is, so not even its length shows.
    // False keeps the editor from reporting a text change.
    passwordEditor.setText(user.remember_psw ? storedSecretPlaceholder() : juce::String(), false);
    // A remembered password that does not open is asked for again, and the box says why.
    passwordEditor.setTextToShowWhenEmpty(user.unopenedPsw.empty() ? passwordHint() : unopenedPasswordHint(),
                                          passwordHintColour.withAlpha(0.4f));
}

void login::fillUserList() {
    auto* users = CUserMgr::getInstance();
    if (const auto* first = users->firstUser()) {
        // The list is still empty here, so the name goes in as plain text and no entry is
        // selected. JUCE delivers the change notice from the message loop, so comboBoxChanged does
        // not run inside this call.
        userBox.setText(first->name, juce::sendNotification);
        if (first->remember_psw)
            showStoredUser(*first);
        // The login waits for the timer. Started from this constructor, it would reach the base's
        // accountLogin, which only returns false, since the derived page does not exist yet.
        if (first->auto_login && users->getCurrentUserType() != CUserMgr::guest) {
            autoLoginBox.setToggleState(true, juce::dontSendNotification);
            startTimer(autoLoginTimer, autoLoginDelayMs);
        }
    }
    for (int i = 0; i < users->userCount(); ++i) {
        const auto name = users->userAt(i)->name;
        if (name.isEmpty())
            continue;
        // The entry's action runs only when the user picks it in the list, even when it is the
        // entry shown already, which changes nothing of the box.
        juce::PopupMenu::Item entry(name);
        // Ids start at 1 because JUCE uses 0 for no selection. Nameless records leave gaps: with
        // the second of three names empty, the entries get the ids 1 and 3.
        entry.itemID = i + 1;
        // The menu may answer after the page has gone, hence the safe pointer, and the name is
        // captured by value because the loop's variable ends with each round.
        entry.action = [page = juce::Component::SafePointer<login>(this), name] {
            if (page != nullptr)
                page->userChosenFromList(name);
        };
        userBox.getRootMenu()->addItem(entry);
    }
}

void login::loadSelectedUser() {
    const auto* user = CUserMgr::getInstance()->findUser(userBox.getText());
    // This is a copy, so what the login writes into record leaves the remembered account alone
    // until completeLogin hands it to CUserMgr.
    record = user != nullptr ? *user : UserRecord();
}

void login::openUserBoxSoon() {
    // Between the posting and the call the page may have been deleted or hidden, or a login may
    // have disabled the box, so all three are checked again.
    juce::MessageManager::callAsync([page = SafePointer<login>(this)] {
        if (page != nullptr && page->userBox.isShowing() && page->userBox.isEnabled())
            page->userBox.showEditor();
    });
}

void login::comboBoxChanged(juce::ComboBox* box) {
    if (box != &userBox)
        return;
    // A typed name that matches no remembered user changes nothing here: password text and ticks
    // stay as they are.
    if (const auto* user = CUserMgr::getInstance()->findUser(userBox.getText())) {
        showStoredUser(*user);
        autoLoginBox.setToggleState(user->auto_login, juce::dontSendNotification);
    }
    // The keys move on only if the password box is on screen. On a page that hides it, as
    // CLoginQva does, the focus stays where it was.
    if (passwordEditor.isShowing())
        passwordEditor.grabKeyboardFocus();
}

// ---- replies ----------------------------------------------------------------------------------

void login::onHttpReply(int requestId, const std::string& reply) {
    // Touches no control, as this is not the message thread. The id goes along unchanged and picks
    // the branch in handleCommandMessage.
    postCommandMessage(requestId, utf8(reply));
}

void login::handleCommandMessage(int commandId, const juce::String& reply) {
    // The test takes the whole range between the two ids, so an id placed between them is handled
    // as a login reply.
    if (commandId >= CHttpInterface::productLineLogin && commandId <= CHttpInterface::guestLogin)
        handleLoginReply(commandId, reply);
    else if (commandId == CHttpInterface::networkFailure)
        handleNetworkFailure(reply);
    else if (commandId == CHttpInterface::loginComplete)
        completeLogin();
    else
        handleCommand(commandId, reply);
}

bool login::parseLoginReply(int requestId, const juce::String& reply, juce::String& message) {
    auto* users = CUserMgr::getInstance();
    const auto fallbackMenu = juce::File::getCurrentWorkingDirectory().getChildFile("test.json");
    // The reading may write into both records passed here, the page's own and the guest's in
    // CUserMgr, so record can have changed after this call.
    auto reading = login_reply::read(requestId, reply, record, users->guestRecord(), fallbackMenu);
    // The caller's message is left untouched only if the reply and the reading's message are both
    // empty. A reply without a message clears it.
    if (reading.message.isNotEmpty() || reply.isNotEmpty())
        message = reading.message;
    // A refused login leaves the menu of the program as it is.
    if (reading.accepted && !reading.menu.isVoid())
        MenuPropery::getInstance()->loadMenu(reading.menu);
    return reading.accepted;
}

void login::onLoginAccepted() {
    // This is only a notice; the login goes on afterwards.
    if (record.loginType == CUserMgr::account && record.inUse)
        showNotice(utf8("此账号正被使用"));
    CUserMgr::getInstance()->setCurrentUserType(record.loginType);
    // Reset before the loading starts, because onProgress may set it from another thread. Left
    // true from an earlier login, it would swallow the completion of this one.
    completionPosted = false;
    if (loadMarketData) {
        showLoading();
        loginData->start();
    } else {
        // Without loading the completion is posted too, so on both paths completeLogin runs from
        // the message loop and not inside the handling of the reply.
        completionPosted = true;
        postCommandMessage(CHttpInterface::loginComplete, {});
    }
}

void login::showLoading() {
    // The progress bar holds a reference to this variable, so writing the number is all it takes
    // to move the bar.
    progress = 0.0;
    progressStep = 0.0;
}

void login::completeLogin() {
    // The account is saved before the modal state ends and before the listener is told, because
    // nothing of the page may be used after the listener's call.
    auto* users = CUserMgr::getInstance();
    if (record.loginType == CUserMgr::account) {
        // The password typed for this login takes the place of one that could not be opened.
        record.unopenedPsw.clear();
        record.unopenedAutoLogin = false;
        users->addUser(record, true);
        // Only the user id goes into the log; record holds the password as well.
        QV_PROGRAM_LOG(Info, "login: account, user id " << record.id.toStdString());
    } else if (record.loginType == CUserMgr::guest) {
        users->setGuestRecord(record);
        QV_PROGRAM_LOG(Info, "login: guest");
    }
    // In a window that is not modal this call has no effect, and only the listener learns of the
    // success.
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        window->exitModalState(1);
    // The listener may delete the page.
    if (listener != nullptr)
        listener->loginSucceeded();
}

void login::showNotice(const juce::String& message) {
    showMsgComponentDialog(MsgComponent::warning, utf8("提示"), message, utf8("确定"));
}

void login::showFailure(const juce::String& message, bool show) {
    if (show)
        showNotice(message);
    // Runs with show false too. A failed request has to end in setControlsEnabled(true), or the
    // page stays busy and its controls disabled.
    setControlsEnabled(true);
    if (passwordEditor.isShowing())
        passwordEditor.grabKeyboardFocus();
}

void login::handleNetworkFailure(const juce::String& reply) { showFailure(reply, true); }

// ---- pre-market loading -----------------------------------------------------------------------

void login::onProgress(const ProgressInfo* info) {
    // Only the first record carries the number of requests, sent as text; later ones just count as
    // one step each.
    if (info->isFirst)
        progressLink.post(firstRecord, juce::String(info->requestCount));
    else
        progressLink.post(laterRecord, {});
    // The exchange returns the old value, so if the end is reported more than once, only the first
    // report posts the completion. A separate test and set could let two through.
    if (info->isFinished && !completionPosted.exchange(true))
        postCommandMessage(CHttpInterface::loginComplete, {});
}

void login::onFailed() { progressLink.post(loadingFailed, {}); }

void login::progressArrived(int what, const juce::String& count) {
    if (what == loadingFailed) {
        loadingFailedOnMessageThread();
        return;
    }
    // With a count of 4 the step is 0.25, and the first record already counts: 0.25, 0.5, 0.75,
    // then 0.999. A count of zero, or text that is no number, makes the step 1.0, so the bar jumps
    // straight to 0.999.
    if (what == firstRecord)
        progressStep = count.getIntValue() > 0 ? 1.0 / count.getIntValue() : 1.0;
    progress += progressStep;
    // The value is held below 1.0, from where JUCE's own look draws a bar without a length. It
    // also catches more records than were announced.
    if (progress >= 1.0)
        progress = 0.999;
}

void login::loadingFailedOnMessageThread() {
    progressBar.setVisible(false);
    loginButton.setVisible(true);
    loginingTip.setActive(false);
    progress = 0.0;
    // The page has to be idle before the question is asked: a retry goes through accountLogin,
    // which may refuse while busy is set, as CLoginQva's does.
    setControlsEnabled(true);
    constexpr int failureIcon = 2, withCancel = 1;
    if (showRetryMessageDialog(utf8("提示"), {}, utf8("盘前数据加载失败"), failureIcon, withCancel,
                               juce::DocumentWindow::closeButton) != 1)
        return;
    // The flag is read during the call below, where CLoginQva then sends the accepted record again
    // without looking at its controls. It is cleared straight after, so the next click is checked
    // as usual.
    retrying = true;
    if (record.loginType == CUserMgr::guest)
        guestLogin();
    else
        accountLogin();
    retrying = false;
}

// ---- controls -----------------------------------------------------------------------------------

void login::buttonClicked(juce::Button* button) {
    if (button == &loginButton) {
        // Fills record from the user box before the derived page decides what to send. A retry
        // calls accountLogin directly, which keeps the accepted record.
        loadSelectedUser();
        accountLogin();
    } else if (button == &guestLink) {
        guestLogin();
    } else if (button == &minimiseButton) {
        if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
            window->setMinimised(true);
    } else if (button == &closeButton) {
        close();
    } else if (button == &showPasswordButton) {
        togglePasswordVisible();
    } else if (button == &forgotLink) {
        showPasswordRecovery();
    } else if (button == &agreementLink) {
        showAgreement();
    } else if (button == &registerLink) {
        showRegistration();
    }
}

void login::close() {
    // Three cases follow. A window that is not modal handles the closing itself, and
    // loginCancelled is not sent from here. A modal one ends with 0 and the listener is told.
    // Without a window only the listener is told. The false in isCurrentlyModal asks for modal at
    // all, not just frontmost.
    auto* window = findParentComponentOfClass<juce::DocumentWindow>();
    // A window of its own closes as its own close button (or Escape) closes it.
    if (window != nullptr && !window->isCurrentlyModal(false)) {
        window->closeButtonPressed();
        return;
    }
    if (window != nullptr)
        window->exitModalState(0);
    // The listener may delete the page.
    if (listener != nullptr)
        listener->loginCancelled();
}

void login::togglePasswordVisible() {
    // A password character of 0 is JUCE's sign for plain text. The variable keeps the state before
    // the switch, so masked picks the second eye picture for text that is now readable.
    const bool masked = passwordEditor.getPasswordCharacter() != 0;
    passwordEditor.setPasswordCharacter(masked ? 0 : passwordMask);
    const auto& picture = eyeImages[masked ? 1 : 0];
    showPasswordButton.setImages(false, true, true, picture, 1.0f, {}, picture, 1.0f, {}, picture, 1.0f, {});
    const auto current = passwordEditor.getText();
    // JUCE ignores setText when the text is the same. Adding a space and taking it off again makes
    // the editor build its text anew with the changed mask; false keeps both steps silent.
    passwordEditor.setText(current + " ", false);
    passwordEditor.setText(current, false);
    passwordEditor.grabKeyboardFocus();
    resized();
}

void login::showAgreement() {
    // The frame is declared after the component it shows and so is destroyed before it; swapping
    // the two lines would leave the frame with a dead content.
    ProtocolComponent agreement(nullptr, agreed, false);
    CQvCommonDialog frame(utf8("用户注册协议"), &agreement, juce::DocumentWindow::closeButton, true, false);
    frame.runModal();
}

// The registration's way back to the login is this page itself.
void login::showRegistration() { runRegistrationDialog(); }

// The leading colons pick the free function. Without them the method would call itself without
// end.
void login::showPasswordRecovery() { ::showPasswordRecovery(); }

// Hears the page and the editors set up by setUpSecretEditor. False lets other keys go on to the
// control, and true ends the handling of Return. The click is posted by triggerClick, so the login
// starts after the key has been dealt with.
bool login::keyPressed(const juce::KeyPress& key, juce::Component*) {
    if (key.getKeyCode() != juce::KeyPress::returnKey)
        return false;
    loginButton.triggerClick();
    return true;
}

void login::mouseDown(const juce::MouseEvent&) {
    if (userBox.hasKeyboardFocus(true)) {
        // While the focus stays in the password box, tipShown flips with each click on the page:
        // the first click shows the tip if the name is empty, the second only clears the flag, the
        // third may show it again.
        tipShown = false;
    } else if (passwordEditor.hasKeyboardFocus(true) && !tipShown) {
        tipShown = true;
        if (userBox.getText().isEmpty())
            inputTip.showTip(&userBox, utf8("手机号/用户名不能为空!"), tipMs);
    } else {
        tipShown = false;
    }
    repaint();
}

void login::mouseDrag(const juce::MouseEvent&) { inputTip.followAnchor(); }

void login::timerCallback(int timerId) {
    // A derived page runs timers of its own through the same callback, so other ids are left to
    // it.
    if (timerId != autoLoginTimer)
        return;
    const auto* user = CUserMgr::getInstance()->currentUser();
    if (user != nullptr && user->auto_login) {
        // Stopped before the click, because the timer repeats and would start a second login.
        stopTimer(autoLoginTimer);
        buttonClicked(&loginButton);
    }
}

void login::paintCard(juce::Graphics& g) {
    const auto bounds = getLocalBounds().toFloat();
    g.setColour(juce::Colours::white);
    g.fillRoundedRectangle(bounds, cornerSize);
    g.setColour(juce::Colour(0xff808080));
    // Half a pixel inwards puts the one-pixel line on whole pixels; on the bounds themselves half
    // of it would be cut off.
    g.drawRoundedRectangle(bounds.reduced(0.5f), cornerSize, 1.0f);
    if (logoImage.isValid())
        g.drawImageAt(logoImage, (getWidth() - logoImage.getWidth()) / 2, 33);
}

void login::enableControls(bool enabled, std::initializer_list<juce::Component*> controls) {
    // The control is noted only on the step from idle to busy, and before the loop below disables
    // anything. A second call while busy would find the focus already moved and overwrite the
    // right answer.
    if (!enabled && !busy) {
        // The user box's editing may have ended before the login started from its Return.
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        const bool inUserBox = userBox.hasKeyboardFocus(true) || (focused == nullptr && returnInUserBox);
        // A focus outside the page, or none at all, is stored as null, and then no control is
        // given the keys later.
        keysBeforeBusy = inUserBox ? &userBox : isParentOf(focused) ? focused : nullptr;
    }
    // Cleared at every call, so a Return from an earlier login does not count for the next one.
    returnInUserBox = false;
    busy = !enabled;
    for (auto* control : controls)
        control->setEnabled(enabled);
    loginButton.setVisible(enabled);
    loginingTip.setActive(!enabled);
    if (!enabled)
        return;
    progressBar.setVisible(false);
    // The safe pointer turns null if the control was deleted meanwhile.
    auto* control = keysBeforeBusy.getComponent();
    keysBeforeBusy = nullptr;
    // The window gave the keys to a control of its choice meanwhile (the notice of a refusal closing).
    if (control == nullptr || !control->isShowing() || !control->isEnabled())
        return;
    // The user box needs its text editor opened, so that what is typed next goes into the name.
    if (control == &userBox)
        userBox.showEditor();
    else
        control->grabKeyboardFocus();
}

// Reads the login button's bounds, so a derived page calls it after placing that button.
void login::placeAroundLoginButton() {
    loginingTip.setBounds(loginButton.getBounds());
    progressBar.setBounds(loginButton.getBounds());
    agreementLabel.setBounds(loginButton.getX(), loginButton.getBottom() + 7, 120, 20);
    agreementLink.setBounds(agreementLabel.getRight(), agreementLabel.getY(), 120, 20);
}

void login::paint(juce::Graphics& g) {
    if (backgroundImage.isValid())
        g.drawImageAt(backgroundImage, 0, 0);
}

void login::resized() {
    // The close picture sets the size of both buttons: on a page 600 wide with a picture 30 wide
    // they start at 570 and 540. Without a picture both have no size.
    const int s = closeImages[0].getWidth();
    closeButton.setBounds(getWidth() - s, 0, s, s);
    minimiseButton.setBounds(getWidth() - 2 * s, 0, s, s);
}
