/*
 * Runs the frameless top-level window and the tray icon beside it. The constructor shows the
 * window with its content in place and only then asks for the landing page, whose links come back
 * through openLink. Afterwards JUCE's window and mouse events are handled here or passed on to the
 * content. The window listens to the mouse events of its nested children too, so the handlers
 * check which component was hit before they move or resize it.
 */
#include "app/main/main_window.h"

#include "account/login/login_dialogs.h"
#include "account/users/user_mgr.h"
#include "app/components/component_messages.h"
#include "app/images/embedded_skin_images.h"
#include "app/main/main_content.h"
#include "app/menu/main_menu_component.h"
#include "app/skin/look_and_feel_mgr.h"
#include "web/dialog/web_dialog.h"

namespace {

constexpr int trayMenuDelayMs = 50;
constexpr int trayIconImage = 2;

}  // namespace

TaskbarComponent::TaskbarComponent() {
    const auto icon = loadEmbeddedSkinImage(CLookAndFeelMgr::getInstance()->getStyle(), trayIconImage);
    if (icon.isValid())
        setIconImage(icon, icon);
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        setIconTooltip(app->getApplicationName());
}

// A second press within the 50 ms restarts the countdown, so quick clicks bring up one menu.
void TaskbarComponent::mouseDown(const juce::MouseEvent&) { startTimer(trayMenuDelayMs); }

void TaskbarComponent::timerCallback() {
    // A JUCE timer repeats until stopped; without this the menu would open again every 50 ms.
    stopTimer();
    juce::PopupMenu menu;
    menu.addItem(quitItem, juce::String::fromUTF8("退出"));
    // Returns at once; the callback gets 0 when the menu is dismissed, which is not quitItem, so
    // nothing happens then.
    menu.showMenuAsync(juce::PopupMenu::Options(), [](int chosen) {
        if (chosen == quitItem)
            confirmExit(false);
    });
}

MainWindow::MainWindow(const juce::String& name)
    : WithTextCommands<juce::DocumentWindow>(name, juce::Colour(0xff282d39), juce::DocumentWindow::allButtons, true) {
    setOpaque(true);
    setTitleBarHeight(0);
    setUsingNativeTitleBar(false);
    setResizable(true, true);
    setResizeLimits(minimumWidth, minimumHeight, 10000, 10000);

    trayIcon = std::make_unique<TaskbarComponent>();
    content = std::make_unique<MainContentComponent>();
    // The window only borrows the content, which the unique_ptr owns; false keeps the window from
    // taking its size from the content.
    setContentNonOwned(content.get(), false);

    centreWithSize(minimumWidth, minimumHeight);
    setFullScreen(true);
    setWantsKeyboardFocus(false);
    setVisible(true);
    content->openHomePage();
    // true includes nested children: presses on the menu bar reach the window's mouse handlers
    // only through this.
    addMouseListener(this, true);
    WebDialog::getInstance()->attachBrowser(content.get());
    landingPage = std::make_shared<CSellPage>(CSellPage::dataModuleMarketing(CUserMgr::getInstance()->getDeviceId()));
    landingPage->setListener(this);
    landingPage->requestLandingPage();
}

MainWindow::~MainWindow() {
    removeMouseListener(this);
    // The window must let go of the borrowed content before the next line deletes it.
    clearContentComponent();
    content.reset();
    landingPage.reset();
    trayIcon.reset();
}

void MainWindow::openLink(const juce::String& link) { openBlankWebPage({}, link, {}); }

void MainWindow::toggleMaximised() {
    if (isFullScreen()) {
        setFullScreen(false);
        centreWithSize(minimumWidth, minimumHeight);
    } else {
        setFullScreen(true);
    }
}

void MainWindow::closeButtonPressed() {
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

void MainWindow::resized() {
    juce::DocumentWindow::resized();
    // Sizing calls in the constructor arrive here before the content exists, hence the null check.
    if (content != nullptr)
        content->setBounds(getLocalBounds());
}

// Compares with the component that received the event, so a press on a child of the bar does not
// count as the bar.
bool MainWindow::isOnMenuBar(const juce::MouseEvent& e) const {
    auto* bar = content != nullptr ? content->getMainMenu() : nullptr;
    return bar != nullptr && e.eventComponent == bar;
}

// Notes the grab point for every press, wherever it lands; mouseDrag decides whether the window
// moves.
void MainWindow::mouseDown(const juce::MouseEvent& e) { windowDragger.startDraggingComponent(this, e.getEventRelativeTo(this)); }

void MainWindow::mouseDrag(const juce::MouseEvent& e) {
    if (isOnMenuBar(e) && !isFullScreen())
        windowDragger.dragComponent(this, e.getEventRelativeTo(this), nullptr);
}

void MainWindow::mouseDoubleClick(const juce::MouseEvent& e) {
    if (!isOnMenuBar(e))
        return;
    // isOnMenuBar has already shown that the content and its menu exist.
    content->getMainMenu()->updateMaximiseButton();
    toggleMaximised();
}

void MainWindow::minimisationStateChanged(bool isNowMinimised) {
    if (content != nullptr)
        content->minimisationStateChanged(isNowMinimised);
    auto* modal = juce::Component::getCurrentlyModalComponent();
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i) {
        auto* window = desktop.getComponent(i);
        // The tray icon and the foremost modal window keep their state, and hidden windows are
        // left out.
        if (window == nullptr || window == this || window == trayIcon.get() || window == modal || !window->isVisible())
            continue;
        if (auto* peer = window->getPeer())
            peer->setMinimised(isNowMinimised);
    }
}

void MainWindow::handleCommandMessage(int commandId, const juce::String& text) {
    if (content != nullptr)
        content->handleCommandMessage(commandId, text);
}
