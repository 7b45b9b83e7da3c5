/*
 * Shows a web page that a separate host process draws into an embedded window. launchHost makes
 * the window, then starts the process with that window as its parent. Texts from the host are
 * queued and arrive in deliverHostText; commands go the other way through sendHostMessage. Loads,
 * user texts and client data are dropped while hostBrowserWindow is 0. A timer notices when the
 * host has ended, and the view then offers a button that starts another.
 */
#include "web/browser/cef_browser.h"

#include <unistd.h>

#include <cstring>

#include "frame/components/token_address.h"
#include "look/skin/colour_ids.h"
#include "platform/copy_data.h"
#include "platform/log.h"
#include "web/browser/host_keys.h"
#include "platform/browser_host_texts.h"
#include "look/text/utf8.h"

namespace {

// In milliseconds: an ended host is noticed within about a quarter of a second.
constexpr int kHostLookInterval = 250;

}  // namespace

CCefBrowser::CCefBrowser(std::uint32_t id, HostPlace placeToUse) : BaseBrowser(id), place(std::move(placeToUse)) {
    retry.setButtonText(utf8("重试"));
    retry.onClick = [this] { startNewHost(); };
    retry.setHasFocusOutline(true);
    // Added without being shown; hostEnded makes it visible.
    addChildComponent(retry);
}

CCefBrowser::~CCefBrowser() {
    stopTimer();
    // The close message needs the link, so it must go out before the link is closed below.
    if (browserId != 0 && hostBrowserWindow != 0)
        sendHostMessage(platform::host_texts::closeBrowser, {});
    browserId = 0;
    hostBrowserWindow = 0;
    if (link != nullptr)
        link->close();
    if (surface != nullptr)
        removeChildComponent(surface.get());
}

// True says that a start was tried, not that a host runs; false says that one was tried before.
bool CCefBrowser::launchHost(const juce::String& style) {
    if (hostLaunched)
        return false;
    hostLaunched = true;
    startPageStyle = style;

    // Must exist before the arguments are built, as its window id goes to the host as the parent.
    surface = std::make_unique<juce::XEmbedComponent>(pageTakesKeys, false);
    surface->setBounds(getLocalBounds());
    updateHostWindow();

    const auto scale = juce::Desktop::getInstance().getGlobalScaleFactor();
    auto* top = getTopLevelComponent();
    const auto view = getScreenBounds();
    // A view in no window is its own top level; the empty rectangle then makes the offsets plain
    // screen positions.
    const auto window = top != this ? top->getScreenBounds() : juce::Rectangle<int>();
    // With the view's left edge at 110, the window's at 100 and a scale of 1.5, the host is told
    // 15.
    const auto at = [scale](int offset) { return static_cast<int>(offset * scale); };

    const auto program = place.programPath();
    const auto parent = surface->getHostWindowID();
    toldBackground = backgroundText();
    const auto arguments =
        hostArguments(program, parent, at(view.getX() - window.getX()), at(view.getY() - window.getY()),
                      at(view.getRight() - window.getX()), at(view.getBottom() - window.getY()), browserId,
                      startPageAddress(program, startPageStyle.toStdString()), toldBackground.toStdString());
    // Kept so that deliverHostText has a window to turn to while the view has no parent.
    if (top != this)
        launchWindow = top;
    // Built on the base id, so the name still fits after renewId has changed the last digit.
    const auto channelName = "browser-" + std::to_string(::getpid()) + "-" + std::to_string(getBaseId());
    link = HostLink::start(place, channelName, arguments,
                           [texts = &hostTexts, pending = &pendingTexts](const std::string& text) {
                               const auto commandText = utf8(text.c_str());
                               // A text is posted only if the counter takes its size.
                               // deliverHostText gives the same number back, so both must measure
                               // the text alike.
                               if (pending->take(commandText.getNumBytesAsUTF8()))
                                   texts->post(platform::kCopyDataCommand, commandText);
                           });
    if (link != nullptr) {
        link->setIdentity(static_cast<std::int32_t>(browserId), static_cast<std::int64_t>(parent));
        startTimer(kHostLookInterval);
    }
    return true;
}

void CCefBrowser::timerCallback() {
    if (link == nullptr || link->isRunning())
        return;
    // Stopped first, so that one ended host is logged once.
    stopTimer();
    QV_LOG_AT(platform::log::createLogger("QvStock"), platform::log::Level::Error,
              "browser host " << link->pid() << " of view " << browserId << " ended by itself");
    // A parked view keeps its ended link and shows no button; findHostWindow answers false for it
    // from then on.
    if (!parked)
        hostEnded();
}

// Needs a link, which timerCallback has checked.
void CCefBrowser::hostEnded() {
    link->close();
    link.reset();
    if (surface != nullptr)
        removeChildComponent(surface.get());
    surface.reset();
    // Still counted as launched: only "重试" starts another.
    hostBrowserWindow = 0;
    // Forgotten so that loading the same address in the next host is not skipped as a repeat.
    address.clear();
    shownAddress.clear();
    retry.setVisible(true);
    resized();
    repaint();
}

void CCefBrowser::startNewHost() {
    retry.setVisible(false);
    // Without this launchHost would return at once. The style of the earlier launch is used again.
    hostLaunched = false;
    launchHost(startPageStyle);
    repaint();
}

bool CCefBrowser::keyPressed(const juce::KeyPress& key) {
    // Just the space key while the button has the focus; any other key is left for others to
    // handle.
    if (key != juce::KeyPress(juce::KeyPress::spaceKey) || !retry.hasKeyboardFocus(false))
        return false;
    retry.triggerClick();
    return true;
}

void drawPageNotice(juce::Graphics& g, const juce::Component& place, const juce::String& text, juce::Rectangle<int> area,
                    juce::Justification justification) {
    // Fills everything, not just the area given for the text.
    g.fillAll(place.findColour(colour_ids::componentBackground));
    g.setColour(place.findColour(colour_ids::shellPanelText));
    g.setFont(15.0f);
    g.drawText(text, area, justification);
}

void CCefBrowser::paint(juce::Graphics& g) {
    // The button's visibility doubles as the mark that the host has ended. In a view 400 high the
    // button starts at 186, so the text ends at 174.
    if (retry.isVisible())
        drawPageNotice(g, *this, utf8("网页服务意外停止，页面无法显示"), getLocalBounds().withBottom(retry.getY() - 12),
                       juce::Justification::centredBottom);
}

void CCefBrowser::deliverHostText(const juce::String& commandText) {
    // Comes before any return below, so each delivered text frees its share whatever becomes of
    // it.
    pendingTexts.taken(commandText.getNumBytesAsUTF8());
    const auto frame = platform::readCopyDataCommandText(commandText.toStdString());
    // The shown page's address is the view's own business: no window acts on it.
    if (frame && frame->payload.rfind(platform::host_texts::pageAddress, 0) == 0) {
        // A text with the id of an earlier generation is about the last owner's page and is
        // dropped.
        if (frame->id == static_cast<std::int64_t>(browserId))
            shownAddress = utf8(frame->payload.c_str() + std::strlen(platform::host_texts::pageAddress));
        return;
    }
    // A key or a character the page left to the program: the program acts on it as on its own keys.
    for (const auto& [word, readKey] : {std::pair{platform::host_texts::keyForProgram, &host_keys::read},
                                        std::pair{platform::host_texts::characterForProgram, &host_keys::readCharacter}}) {
        if (frame && frame->payload.rfind(word, 0) == 0) {
            // A key for an old id or a parked view is swallowed: it must not reach the window as a
            // command.
            if (frame->id == static_cast<std::int64_t>(browserId) && !parked)
                host_keys::pass(*this, readKey(frame->payload.substr(std::strlen(word))));
            return;
        }
    }
    auto* window = getParentComponent() != nullptr ? getTopLevelComponent() : launchWindow.getComponent();
    // A window that is gone or takes no text commands gives null here, and the text is dropped.
    if (auto* target = dynamic_cast<TextCommandTarget*>(window))
        target->handleCommandMessage(platform::kCopyDataCommand, commandText);
}

juce::Colour CCefBrowser::backgroundColour() const { return findColour(colour_ids::componentBackground); }

// Alpha is left out, giving "#" and six hex digits; tellBackground compares this text, so its form
// must stay the same.
juce::String CCefBrowser::backgroundText() const {
    return "#" + backgroundColour().toDisplayString(false).toLowerCase();
}

void CCefBrowser::tellBackground() {
    const auto colour = backgroundText();
    if (!hostLaunched || colour == toldBackground)
        return;
    // Remembered only once sent, so a failed send is tried again at the next call.
    if (sendHostMessage(platform::host_texts::background, colour))
        toldBackground = colour;
}

// Key and value are joined with nothing between them; loadUrl passes an empty key, so the bare
// address is the message.
bool CCefBrowser::sendHostMessage(const char* key, const juce::String& value) {
    return link != nullptr && link->send(key + value.toStdString());
}

void CCefBrowser::sendUserInfo(const juce::String& text) {
    if (hostBrowserWindow != 0 && text.isNotEmpty())
        sendHostMessage(platform::host_texts::userInfo, text);
}

void CCefBrowser::sendLoggedInUser() {
    // The login token is sent only when the address last loaded is on a maker's host.
    if (token_address::isMakerAddress(getAddress()))
        sendUserInfo(utf8(token_address::loginToken().c_str()));
}

void CCefBrowser::sendClientData(const juce::String& text) {
    if (hostBrowserWindow != 0 && text.isNotEmpty())
        sendHostMessage(platform::host_texts::clientData, text);
}

bool CCefBrowser::loadUrl(const juce::String& newAddress, bool force) {
    // A refused load leaves the stored address alone, so the same address can be asked for again
    // later.
    if (hostBrowserWindow == 0 || newAddress.isEmpty() || (!force && newAddress == address))
        return false;
    sendHostMessage("", newAddress);
    address = newAddress;
    return true;
}

void CCefBrowser::renewId() {
    BaseBrowser::renewId();
    if (link == nullptr)
        return;
    // The link gets the new id even if its host has ended; the message below goes only to a
    // running one.
    link->setIdentity(static_cast<std::int32_t>(browserId),
                      surface != nullptr ? static_cast<std::int64_t>(surface->getHostWindowID()) : 0);
    if (findHostWindow())
        sendHostMessage(platform::host_texts::newBrowserId, juce::String(browserId));
}

// Tells whether the process runs; hostBrowserWindow may still be 0 then, and loads are still
// refused.
bool CCefBrowser::findHostWindow() const { return link != nullptr && link->isRunning(); }

void CCefBrowser::setParked(bool shouldBeParked) {
    parked = shouldBeParked;
    updateHostWindow();
}

void CCefBrowser::setPageShown(bool shown) {
    pageShown = shown;
    updateHostWindow();
}

void CCefBrowser::setVisible(bool shouldBeVisible) {
    BaseBrowser::setVisible(shouldBeVisible);
    updateHostWindow();
}

void CCefBrowser::updateHostWindow() {
    if (surface == nullptr)
        return;
    // The socket's window is mapped while the socket sits in a window of ours, and goes with it.
    if (!parked && isVisible() && pageShown) {
        if (surface->getParentComponent() != this)
            addAndMakeVisible(*surface);
        // The socket's window can be left where it stood while the view was away: it is put in
        // place again whenever the view shows.
        surface->updateEmbeddedBounds();
    } else if (surface->getParentComponent() == this) {
        // Taken out of the view but not destroyed, so the same socket can be put back when the
        // view shows again.
        removeChildComponent(surface.get());
    }
}

void CCefBrowser::resized() {
    retry.setBounds(getLocalBounds().withSizeKeepingCentre(96, 28));
    if (surface != nullptr) {
        surface->setBounds(getLocalBounds());
        surface->updateEmbeddedBounds();
    }
}
