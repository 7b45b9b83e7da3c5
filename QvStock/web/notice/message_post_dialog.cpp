#include "web/notice/message_post_dialog.h"

#include <mutex>
#include <optional>

#include "frame/components/component_messages.h"
#include "data_rules/model_change.h"
#include "look/constants/app_constants.h"
#include "look/settings/run_folder_files.h"
#include "look/skin/colour_ids.h"
#include "platform/copy_data.h"
#include "platform/file_save.h"
#include "platform/log.h"
#include "platform/private_folder.h"
#include "web/browser/cef_browser.h"
#include "web/browser/own_view.h"
#include "web/json_text.h"
#include "look/text/utf8.h"

namespace {

constexpr int stepMs = 15;

// The pop-up that postPageInfo hands notices to, and the notice (a JSON text) that waits for it to
// show it, guarded for the other threads. Only the newest waits: each notice shown replaces the
// one before, so those that came meanwhile would only be written and replaced at once.
std::mutex liveLock;
MessagePostDialog* live = nullptr;
std::optional<juce::String> waitingNotice;

// Notices alternate between two files.
int noticeCounter = 0;

double systemMilliseconds() { return juce::Time::getMillisecondCounterHiRes(); }

juce::Rectangle<int> screenArea() {
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->userArea;
    return {0, 0, 1280, 768};
}

// Eased in and out: still at both ends.
double ease(double t) { return t * t * (3 - 2 * t); }

}  // namespace

JUCE_IMPLEMENT_SINGLETON(MessagePostDialog)

MessagePostDialog::MessagePostDialog()
    : WithTextCommands<CQvCommonDialog>({}, nullptr, juce::DocumentWindow::closeButton, false, false),
      noticeFolder(run_folder_files::privatePath("notices", std::filesystem::current_path())),
      now(systemMilliseconds) {
    setName(AppConstants::productDisplayName());
    setBackgroundColour(juce::Colours::white);
    // Nothing of it takes the keys from the window that has them.
    setWantsKeyboardFocus(false);
    setBounds(getHiddenBounds());
    // Notices are posted from other threads.
    model_change::prepare(*this);
    const std::lock_guard<std::mutex> guard(liveLock);
    live = this;
}

MessagePostDialog::~MessagePostDialog() {
    {
        const std::lock_guard<std::mutex> guard(liveLock);
        live = nullptr;
        waitingNotice.reset();
    }
    stopTimer();
    clearContentComponent();
    if (browser != nullptr)
        browser->setParked(true);
    browser.reset();
    clearSingletonInstance();
}

juce::Rectangle<int> MessagePostDialog::getHiddenBounds() const {
    const auto area = screenArea();
    return {area.getRight() - width, area.getBottom() + 30, width, height};
}

juce::Rectangle<int> MessagePostDialog::getShownBounds() const {
    const auto area = screenArea();
    return {area.getRight() - width, area.getBottom() - height, width, height};
}

void MessagePostDialog::postPageInfo(const juce::String& noticeText) {
    const auto parsed = web_json::read(noticeText);
    if (parsed.getDynamicObject() == nullptr)
        return;
    auto* notice = new juce::DynamicObject();
    notice->setProperty("DialogName", parsed.getProperty("title", {}).toString());
    notice->setProperty("HtmlStyle", parsed.getProperty("page_html", {}).toString());
    const auto json = juce::JSON::toString(juce::var(notice), false, 20);
    const std::lock_guard<std::mutex> guard(liveLock);
    if (live == nullptr)
        return;
    const bool wake = !waitingNotice.has_value();
    waitingNotice = json;
    if (wake)
        model_change::post(*live, Change::noticeWaits);
}

void MessagePostDialog::handleMessage(const juce::Message& message) {
    if (model_change::read<Change>(message) == nullptr)
        return;
    juce::String notice;
    {
        const std::lock_guard<std::mutex> guard(liveLock);
        if (!waitingNotice)
            return;
        notice = std::move(*waitingNotice);
        waitingNotice.reset();
    }
    const auto parsed = web_json::read(notice);
    if (parsed.getDynamicObject() == nullptr)
        return;
    showNotice(parsed.getProperty("DialogName", {}).toString(), parsed.getProperty("HtmlStyle", {}).toString());
}

juce::File MessagePostDialog::nextNoticeFile() {
    const auto name = "message" + std::to_string(noticeCounter % 2) + ".html";
    ++noticeCounter;
    return juce::File(utf8((noticeFolder / name).string().c_str()));
}

void MessagePostDialog::showNotice(const juce::String& title, const juce::String& html) {
    if (html.isEmpty())
        return;
    std::string error;
    if (!platform::ensurePrivateFolder(noticeFolder, &error)) {
        QV_LOG_AT(platform::log::createLogger("QvStock"), platform::log::Level::Error,
                  "notice not shown, its folder is not private: " << error);
        return;
    }
    const auto file = nextNoticeFile();
    const auto text = html.replace("\r\n", "\n").replace("\n", "\r\n");
    const auto saved = platform::saveFile(file.getFullPathName().toStdString(),
                                          std::string_view(text.toRawUTF8(), text.getNumBytesAsUTF8()));
    if (!saved) {
        QV_LOG_AT(platform::log::createLogger("QvStock"), platform::log::Level::Error,
                  "notice not shown, its file cannot be written: " << saved.message);
        return;
    }
    if (shown && moving) {
        // A running movement ends where it was going.
        moving = false;
        setBounds(moveTarget);
    }
    showNoticeFile(file);
    if (title.isNotEmpty())
        setName(title);
}

void MessagePostDialog::showNoticeFile(const juce::File& file) {
    address = juce::URL(file).toString(false);
    if (browser != nullptr) {
        browser->loadUrl(address, false);
    } else {
        browser = own_view::makeView(viewId);
        browser->setPageTakesKeys(false);
        // A notice's page is written for a white page, as a letter is: it stands on the pop-up's
        // own white in either skin, where its text in the page's default black reads.
        browser->setColour(colour_ids::componentBackground, getBackgroundColour());
        setContentNonOwned(browser.get(), false);
    }
    if (!isOnDesktop())
        addToDesktop();
    // Its host starts in the window on the desktop; a window not up yet stays hidden until the
    // page is drawn.
    browser->launchHost({});
    pageDue = now() + pageWaitMs;
    startTimer(stepMs);
}

void MessagePostDialog::pageReady() {
    if (pageDue == 0)
        return;
    pageDue = 0;
    slideIn();
}

int MessagePostDialog::getDesktopWindowStyleFlags() const {
    return WithTextCommands<CQvCommonDialog>::getDesktopWindowStyleFlags() | juce::ComponentPeer::windowIgnoresKeyPresses |
           juce::ComponentPeer::windowIsTemporary;
}

void MessagePostDialog::slideIn() {
    // Shown, not brought forward: that asks a window manager to make it the active window.
    setVisible(true);
    if (!shown) {
        moveTo(getShownBounds());
        shown = true;
    } else if (stayEnd != 0) {
        stayEnd = 0;
        moveTo(getShownBounds());
    }
}

void MessagePostDialog::moveTo(juce::Rectangle<int> target) {
    moveFrom = getBounds();
    moveTarget = target;
    moveStart = now();
    moving = true;
    stayEnd = moveStart + stayMs;
    closing = false;
    startTimer(stepMs);
}

void MessagePostDialog::slideOut() {
    stayEnd = 0;
    moveFrom = getBounds();
    moveTarget = getHiddenBounds();
    moveStart = now();
    moving = true;
    shown = false;
    startTimer(stepMs);
}

void MessagePostDialog::step() {
    const double t = now();
    if (pageDue != 0 && t >= pageDue)
        pageReady();
    if (moving) {
        const double done = juce::jlimit(0.0, 1.0, (t - moveStart) / slideMs);
        const auto e = ease(done);
        const auto at = [e](int from, int to) { return from + juce::roundToInt((to - from) * e); };
        setBounds(at(moveFrom.getX(), moveTarget.getX()), at(moveFrom.getY(), moveTarget.getY()), moveTarget.getWidth(),
                  moveTarget.getHeight());
        if (done >= 1.0) {
            moving = false;
            // Gone below the screen, unless a notice waits there for its page.
            if (getBounds() == getHiddenBounds() && pageDue == 0) {
                hidden();
                return;
            }
        }
    }
    if (stayEnd != 0 && t >= stayEnd && shown)
        slideOut();
    if (!moving && stayEnd == 0 && pageDue == 0)
        stopTimer();
}

void MessagePostDialog::hidden() {
    stopTimer();
    own_view::closeWindow(*this, browser);
}

void MessagePostDialog::mouseEnter(const juce::MouseEvent&) {
    if (closing || !isOnDesktop())
        return;
    // Also called back from a slide-out that the stay had started: the pop-up stays up again.
    moving = false;
    shown = true;
    moveTo(getShownBounds());
}

void MessagePostDialog::mouseDown(const juce::MouseEvent& e) {
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (auto* peer = focused != nullptr && !isParentOf(focused) ? focused->getPeer() : nullptr)
        peer->grabFocus();
    WithTextCommands<CQvCommonDialog>::mouseDown(e);
}

void MessagePostDialog::activeWindowStatusChanged() {
    WithTextCommands<CQvCommonDialog>::activeWindowStatusChanged();
    if (auto* close = getCloseButton())
        close->setEnabled(true);
}

void MessagePostDialog::closeButtonPressed() {
    closing = true;
    slideOut();
}

void MessagePostDialog::handleCommandMessage(int commandId, const juce::String& text) {
    if (commandId == platform::kCopyDataCommand &&
        own_view::handleHostText(*this, browser.get(), text, address, *this, page_bridge::noticePopupRequests()))
        pageReady();
}

juce::String MessagePostDialog::bridgeSenderName() const { return component_names::noticePopup; }

juce::String MessagePostDialog::shownAddress() const { return browser != nullptr ? browser->getShownAddress() : juce::String(); }
