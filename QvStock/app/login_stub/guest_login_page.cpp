/*
 * Shows the guest login page and its window frame. The page switches between a button state and a
 * loading state by toggling which of two controls in the same row is visible, and isLoading reads
 * that visibility back. Button presses go to the listener, which drives the page through
 * showLoading, setProgress and showFailure.
 */
#include "app/login_stub/guest_login_page.h"

#include "app/constants/app_constants.h"
#include "app/dialogs/dialog_buttons.h"
#include "app/skin/colour_ids.h"
#include "app/skin/look_and_feel_mgr.h"

namespace {

constexpr int defaultWidth = 440, defaultHeight = 470;

juce::Image skinPicture(const char* name) {
    return juce::ImageFileFormat::loadFrom(
        juce::File(CLookAndFeelMgr::getInstance()->getResourceFolder()).getChildFile(name));
}

// The literals hold Chinese text, so they must be decoded as UTF-8 explicitly; juce::String's
// plain char constructor expects ASCII.
juce::String text(const char* utf8) { return juce::String::fromUTF8(utf8); }

}  // namespace

GuestLoginPage::GuestLoginPage(Listener& listenerToUse)
    : listener(listenerToUse), background(skinPicture("68_login_bg.png")), logo(skinPicture("68_logo_login.png")) {
    loginButton.setButtonText(text("游客登录"));
    loginButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xfffc2b05));
    loginButton.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    loginButton.onClick = [this] { listener.guestLoginRequested(); };
    addAndMakeVisible(loginButton);

    progressBar.setTextToDisplay(text("登录中..."));
    // Added hidden, so the page starts in the button state and isLoading is false.
    addChildComponent(progressBar);

    status.setJustificationType(juce::Justification::centred);
    status.setColour(juce::Label::textColourId, juce::Colour(0xff999999));
    addAndMakeVisible(status);

    if (background.isValid())
        setSize(background.getWidth(), background.getHeight() - 30);
    else
        setSize(defaultWidth, defaultHeight);
}

GuestLoginPage::~GuestLoginPage() = default;

void GuestLoginPage::showLoading() {
    progress = 0.0;
    loginButton.setVisible(false);
    progressBar.setVisible(true);
    status.setText(text("正在加载盘前数据"), juce::dontSendNotification);
}

// The progress bar holds a reference to this variable and repaints itself from it, so writing the
// value is enough. The clamp matters because a juce::ProgressBar shows a value outside 0 to 1 as
// indefinite activity.
void GuestLoginPage::setProgress(double value) { progress = juce::jlimit(0.0, 1.0, value); }

void GuestLoginPage::showFailure(const juce::String& failure) {
    progress = 0.0;
    progressBar.setVisible(false);
    // The button keeps this text for the rest of the page's life, as showLoading only hides it.
    loginButton.setButtonText(dialog_buttons::label(text("重试")));
    loginButton.setVisible(true);
    status.setText(failure, juce::dontSendNotification);
}

void GuestLoginPage::paint(juce::Graphics& g) {
    g.fillAll(findColour(colour_ids::componentBackground));
    if (background.isValid())
        g.drawImageAt(background, 0, 0);
    if (logo.isValid())
        g.drawImageAt(logo, (getWidth() - logo.getWidth()) / 2, 70);
    g.setColour(findColour(colour_ids::shellPanelText));
    g.setFont(juce::Font(24.0f, juce::Font::bold));
    g.drawText(AppConstants::productTitle(), getLocalBounds().withTop(200).withHeight(40), juce::Justification::centred);
}

void GuestLoginPage::resized() {
    // At the default width of 440 the row is 320 wide and starts at y 280. The bar, 24 high, is
    // centred in it at y 290, and the status line starts at y 336.
    const auto row = getLocalBounds().withTop(280).withHeight(44).reduced(60, 0);
    loginButton.setBounds(row);
    progressBar.setBounds(row.withSizeKeepingCentre(row.getWidth(), 24));
    status.setBounds(row.translated(0, 56));
}

LoginWindow::LoginWindow(juce::Component& page, std::function<void()> onClose)
    : CQvCommonDialog({}, &page, juce::DocumentWindow::closeButton, true, true), closeAction(std::move(onClose)) {
    setWantsKeyboardFocus(false);
    setDragFromContent(true);
    setVisible(true);
}

// Closing is left entirely to the action; the window neither hides nor deletes itself here.
void LoginWindow::closeButtonPressed() {
    if (closeAction)
        closeAction();
}
