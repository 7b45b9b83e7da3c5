#include "web/landing/sell_page.h"

#include "QvData2/Qvdata.h"
#include "look/constants/app_constants.h"
#include "look/desktop/modal_window_stacking.h"
#include "look/desktop/window_manager_hints.h"
#include "web/landing/landing_reply.h"

namespace {

constexpr const char* kCategoryId = "68";
constexpr int kStopWaitMs = 10000;

class DataModuleMarketing : public CSellPage::Marketing {
public:
    explicit DataModuleMarketing(std::string id) : deviceId(std::move(id)) {}
    void requestLandingPage(const std::string& categoryId, std::weak_ptr<Halvor_recv_callback> receiver) override {
        Qvdata_getLandingPage(deviceId, categoryId, receiver);
    }
    void postPreference(const std::vector<std::string>& ids) override {
        Qvdata_postLandingPagePreference(deviceId, ids);
    }

private:
    const std::string deviceId;
};

// The menu the user is working in, if one is open: the modal state held by a window of the
// program's own that no window manager takes in. JUCE closes such a menu whenever the frame a
// manager put around another window of the program changes (it takes that for the user moving
// the window), and a manager places and stacks the frame of every window that comes up.
juce::Component* openMenu() {
    auto* modal = juce::Component::getCurrentlyModalComponent();
    auto* peer = modal != nullptr ? modal->getPeer() : nullptr;
    return peer != nullptr && (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) != 0 ? modal : nullptr;
}

// A picture as JPEG, from an answer that announced its length.
std::shared_ptr<juce::Image> jpegPicture(const platform::HttpGetResult& answer) {
    if (!answer.ok || !answer.contentLength || *answer.contentLength == 0)
        return nullptr;
    juce::MemoryInputStream stream(answer.body.data(), answer.body.size(), false);
    juce::JPEGImageFormat jpeg;
    if (!jpeg.canUnderstand(stream))
        return nullptr;
    stream.setPosition(0);
    auto picture = std::make_shared<juce::Image>(jpeg.decodeImage(stream));
    return picture->isValid() ? picture : nullptr;
}

}  // namespace

void Data_Recv::recv(const std::string& text) {
    std::shared_ptr<Listener> target;
    {
        const std::lock_guard<std::mutex> guard(lock);
        target = listener.lock();
    }
    if (target != nullptr)
        target->replyArrived(text);
}

void Data_Recv::setListener(std::weak_ptr<Listener> newListener) {
    const std::lock_guard<std::mutex> guard(lock);
    listener = std::move(newListener);
}

std::shared_ptr<CSellPage::Marketing> CSellPage::dataModuleMarketing(std::string deviceId) {
    return std::make_shared<DataModuleMarketing>(std::move(deviceId));
}

platform::HttpGetResult CSellPage::downloadPicture(const std::string& address, platform::HttpCancel& cancel) {
    platform::HttpGetOptions options;
    options.cancel = &cancel;
    options.timeout = std::chrono::milliseconds(8000);
    options.maxRedirects = 5;
    options.maxBodyBytes = maxPictureBytes;
    return platform::httpGet(address, options);
}

CSellPage::CSellPage(std::shared_ptr<Marketing> marketingToUse, Download downloadToUse, int delay)
    : juce::Thread("SellPageDownloadImageThread"),
      receiver(std::make_shared<Data_Recv>()),
      marketing(std::move(marketingToUse)),
      download(std::move(downloadToUse)),
      delayMs(delay) {
    // The page's thread posts to it.
    model_change::prepare(*this);
}

CSellPage::~CSellPage() {
    if (dontRemind)
        postPreference();
    signalThreadShouldExit();
    downloadCancel.cancel();
    notify();
    stopThread(kStopWaitMs);
    receiver.reset();
    window.reset();
    carousel.reset();
}

void CSellPage::requestLandingPage() {
    receiver->setListener(weak_from_this());
    if (marketing != nullptr)
        marketing->requestLandingPage(kCategoryId, receiver);
}

void CSellPage::replyArrived(const std::string& text) {
    if (text.empty())
        return;
    {
        const std::lock_guard<std::mutex> guard(replyLock);
        if (!reply.empty())
            return;
        reply = text;
    }
    startThread();
}

void CSellPage::run() {
    std::string text;
    {
        const std::lock_guard<std::mutex> guard(replyLock);
        text = reply;
    }
    if (text.empty() || !loadReply(text))
        return;
    wait(delayMs);
    if (!threadShouldExit())
        model_change::post(*this, Change::picturesLoaded);
}

bool CSellPage::loadReply(const std::string& text) {
    const auto entries = landing::parseReply(text);
    if (!entries)
        return false;
    for (const auto& entry : *entries) {
        if (threadShouldExit())
            return false;
        auto picture = jpegPicture(download(entry.pictureAddress, downloadCancel));
        if (picture == nullptr)
            continue;
        items.push_back({std::move(picture), entry.link});
        if (!entry.id.empty())
            ids.push_back(entry.id);
    }
    return !items.empty();
}

void CSellPage::handleMessage(const juce::Message& message) {
    if (model_change::read<Change>(message) != nullptr)
        showInStep();
}

void CSellPage::showInStep() {
    // In step with the main window's repaints: the pop-up then adds no wake-ups of its own.
    showingInStep.run([this] { showUnlessAMenuIsOpen(); });
}

void CSellPage::showUnlessAMenuIsOpen() {
    heldByAMenu = false;
    if (listener != nullptr && !listener->mayShowLandingPage())
        return;
    auto* menu = openMenu();
    if (menu == nullptr) {
        show();
        return;
    }
    // The menu stays with its keys, and the pictures come once it has closed.
    heldByAMenu = true;
    juce::ModalComponentManager::getInstance()->attachCallback(
        menu, juce::ModalCallbackFunction::create([page = weak_from_this()](int) {
            if (auto held = page.lock())
                held->showInStep();
        }));
}

void CSellPage::show() {
    if (carousel == nullptr) {
        carousel = std::make_unique<CSellComponent>();
        carousel->setItems(items);
    }
    carousel->setSize(CSellComponent::width, CSellComponent::height);
    carousel->setListener(this);
    carousel->setVisible(true);
    carousel->toFront(false);
    if (window == nullptr)
        window = std::make_unique<CModelessDialog>(juce::translate(AppConstants::productDisplayName()), carousel.get(),
                                                   juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton,
                                                   true, false);
    window->setListener(this);
    keysBefore.emplace(owner.getComponent());
    if (owner != nullptr)
        modal_window_stacking::setOwner(*window, *owner);
    // It comes up over the main window and leaves the keys where they were: a code the user is
    // typing goes on into the keyboard search (the pop-up took the rest of it), and over a notice
    // that waits for an answer the notice keeps them. Asked to come forward, it was raised by
    // the window manager whenever it got to the request, over a notice the user was answering.
    tellShowsWithoutTheKeys(*window);
    window->setVisible(true);
}

void CSellPage::windowClosed() {
    if (window != nullptr) {
        window->setVisible(false);
        window->removeFromDesktop();
    }
    if (carousel != nullptr)
        carousel->setVisible(false);
    if (keysBefore)
        keysBefore->giveBack();
    if (dontRemind)
        postPreference();
    dontRemind = false;
}

void CSellPage::postPreference() {
    if (!ids.empty() && marketing != nullptr)
        marketing->postPreference(ids);
}

void CSellPage::pictureClicked(const juce::String& link) {
    windowClosed();
    if (listener != nullptr)
        listener->openLink(link);
}
