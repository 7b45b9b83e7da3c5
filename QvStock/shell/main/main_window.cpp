/*
 * Builds the main window around its content and turns window events into calls on that content.
 * The constructor creates the tray icon and the content, restores the bounds, shows and maximises
 * the window, and then opens the home page. Closing from the window or the tray ends in the
 * content's exit question. Mouse events from the whole component tree also reach the window, which
 * uses them for dragging, for maximising and for noting that the user has clicked.
 */
#include "shell/main/main_window.h"

#include "account/account_services.h"
#include "shell/commands/menu_commands.h"
#include "frame/components/component_messages.h"
#include "look/constants/app_constants.h"
#include "look/desktop/window_placement.h"
#include "look/images/embedded_skin_images.h"
#include "shell/main/main_content.h"
#include "look/widgets/popup_menus.h"
#include "frame/menu/main_menu_component.h"
#include "look/skin/look_and_feel_mgr.h"

namespace {

constexpr int trayMenuDelayMs = 50;
constexpr int trayIconImage = 2;

}  // namespace

TaskbarComponent::TaskbarComponent(std::function<void()> quitAction) : quit(std::move(quitAction)) {
    const auto icon = loadEmbeddedSkinImage(CLookAndFeelMgr::getInstance()->getStyle(), trayIconImage);
    if (icon.isValid())
        setIconImage(icon, icon);
    setIconTooltip(AppConstants::productTitle());
}

// A second press within the 50 ms starts the wait again, so the two presses open one menu.
void TaskbarComponent::mouseDown(const juce::MouseEvent&) { startTimer(trayMenuDelayMs); }

// The timer repeats until stopped, so it stops before the menu opens. The menu's callback holds
// its own copy of the quit action and does not need this component to be alive when the choice
// arrives.
void TaskbarComponent::timerCallback() {
    stopTimer();
    trayMenu().showMenuAsync(juce::PopupMenu::Options(), [quitAction = quit](int chosen) {
        if (chosen == kTrayQuitItem && quitAction)
            quitAction();
    });
}

MainWindow::MainWindow(const juce::String& name, MainContentComponent::DataModule& dataModule, bool offerLandingPage)
    : WithTextCommands<juce::DocumentWindow>(name, juce::Colour(0xff282d39), juce::DocumentWindow::allButtons, true) {
    setOpaque(true);
    setTitleBarHeight(0);
    setUsingNativeTitleBar(false);
    setResizable(true, true);
    setResizeLimits(minimumWidth, minimumHeight, 10000, 10000);

    if (systemTrayPresent())
        trayIcon = std::make_unique<TaskbarComponent>([this] { closeButtonPressed(); });
    content = std::make_unique<MainContentComponent>(dataModule);
    // The window only points at the content, which the member owns; false keeps the window from
    // taking its size from the content.
    setContentNonOwned(content.get(), false);

    setBounds(restoredWindowBounds(*this));
    setWantsKeyboardFocus(false);
    setVisible(true);
    // Maximised once shown, so that a window manager has taken it in at the size it restores to.
    toggleMaximised(*this);
    content->openHomePage();
    // True includes nested children, so a click anywhere in the content reaches mouseDown.
    addMouseListener(this, true);
    web_services::showPopupWindowIn(*content);
    if (offerLandingPage)
        landingPage = web_services::requestLandingPage(account_services::deviceId(), *this, *this);
}

MainWindow::~MainWindow() {
    removeMouseListener(this);
    // The window lets go of its plain pointer before the content is destroyed.
    clearContentComponent();
    content.reset();
    landingPage.reset();
    trayIcon.reset();
}

void MainWindow::openLink(const juce::String& link) { openBlankWebPage({}, link, {}); }

bool MainWindow::mayShowLandingPage() {
    // The constructor opens the home page before it requests the landing page, so the name
    // compared here is already set.
    return !userClicked && content != nullptr && content->getCurrentPage().name == MainContentComponent::kHomePage;
}

void MainWindow::closeButtonPressed() {
    if (content != nullptr)
        content->getMenuCommands().confirmExit(false);
}

void MainWindow::resized() {
    juce::DocumentWindow::resized();
    // The base class can call this from the constructor's sizing calls, before the content exists.
    // The content then gets the full area, with no room left for a title bar.
    if (content != nullptr) {
        content->setBounds(getLocalBounds());
        if (auto* menu = content->getMainMenu())
            menu->updateMaximiseButton();
    }
    minimumSize.windowMovedOrResized();
}

void MainWindow::moved() {
    juce::DocumentWindow::moved();
    minimumSize.windowMovedOrResized();
}

bool MainWindow::isOnMenuBar(const juce::MouseEvent& e) const {
    auto* bar = content != nullptr ? content->getMainMenu() : nullptr;
    // Only the bar itself counts: a press on a child component inside it has that child as its
    // event component and does not move the window.
    return bar != nullptr && e.eventComponent == bar;
}

void MainWindow::mouseDown(const juce::MouseEvent& e) {
    userClicked = true;
    // The event may come from a nested child, so its position is converted to the window's
    // coordinates.
    windowDragger.startDraggingComponent(this, e.getEventRelativeTo(this));
}

void MainWindow::mouseDrag(const juce::MouseEvent& e) {
    if (isOnMenuBar(e) && !isFullScreen())
        windowDragger.dragComponent(this, e.getEventRelativeTo(this), nullptr);
}

void MainWindow::mouseDoubleClick(const juce::MouseEvent& e) {
    if (!isOnMenuBar(e))
        return;
    toggleMaximised(*this);
}

void MainWindow::minimisationStateChanged(bool isNowMinimised) {
    if (content != nullptr)
        content->minimisationStateChanged(isNowMinimised);
    auto* modal = juce::Component::getCurrentlyModalComponent();
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i) {
        auto* window = desktop.getComponent(i);
        // The tray icon is a desktop component too and must be skipped along with this window.
        if (window == nullptr || window == this || window == trayIcon.get() || window == modal || !window->isVisible())
            continue;
        if (auto* peer = window->getPeer())
            peer->setMinimised(isNowMinimised);
    }
}

bool MainWindow::keyPressed(const juce::KeyPress& key) {
    // With the focus inside the content the key has been through the content already.
    if (content == nullptr || content->hasKeyboardFocus(true))
        return false;
    content->grabKeyboardFocus();
    return content->keyPressed(key, this);
}

void MainWindow::handleCommandMessage(int commandId, const juce::String& text) {
    if (content != nullptr)
        content->handleCommandMessage(commandId, text);
}
