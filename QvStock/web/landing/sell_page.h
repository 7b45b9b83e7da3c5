// The landing pop-up after start: the marketing interface's reply is taken once, its pictures
// are downloaded on the page's own thread ("SellPageDownloadImageThread"), and when at least one
// came, a modeless window shows them as a carousel about 6 seconds later, unless the listener
// says the user has begun working by then. While a menu is open it waits until the menu has
// closed, and the menu keeps its keys (a window coming up closed it under a window manager).
// A click on a picture closes the window and hands its link to the listener (the main window
// opens it as a web page); closing with "不再提示" ticked tells the marketing interface which
// pictures were seen.
// The window belongs to its owner (the main window): a window manager keeps it above the owner,
// the owner's own notices aside. It comes up without the keys, which stay where the user is
// typing; once a click has given them to it, they go back where they were in the owner when it
// closes.
//
// Pictures come only from http or https addresses, as JPEG with a Content-Length, at most
// maxPictureBytes each; the download gives up after 8 s and follows at most 5 redirects.
//
// Threads: the reply arrives on the data module's thread (Data_Recv), the download runs on the
// page's thread, everything else on the message thread. Always made with std::make_shared.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "QvData2/callbacks.h"
#include "data_rules/model_change.h"
#include "look/desktop/keys_return.h"
#include "look/desktop/next_frame_call.h"
#include "platform/http_get.h"
#include "web/landing/modeless_dialog.h"
#include "web/landing/sell_component.h"
#include "web/web_services.h"

// The receiver the data module hands the reply to; it holds its page only weakly.
class Data_Recv : public Halvor_recv_callback {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void replyArrived(const std::string& text) = 0;
    };

    void recv(const std::string& text) override;
    void setListener(std::weak_ptr<Listener> newListener);

private:
    std::mutex lock;
    std::weak_ptr<Listener> listener;
};

class CSellPage : public CSellComponent::CListener,
                  public CModelessDialog::CModelessDialogListener,
                  public juce::MessageListener,
                  public Data_Recv::Listener,
                  public juce::Thread,
                  public std::enable_shared_from_this<CSellPage> {
public:
    static constexpr std::size_t maxPictureBytes = 4 * 1024 * 1024;
    static constexpr int showDelayMs = 6000;

    using CListener = LandingPageListener;

    // The marketing interface as the page uses it.
    class Marketing {
    public:
        virtual ~Marketing() = default;
        // Asks for the landing pages; the reply reaches the receiver on another thread.
        virtual void requestLandingPage(const std::string& categoryId, std::weak_ptr<Halvor_recv_callback> receiver) = 0;
        virtual void postPreference(const std::vector<std::string>& ids) = 0;
    };
    // The data module's marketing calls with the user's device id.
    static std::shared_ptr<Marketing> dataModuleMarketing(std::string deviceId);

    // Downloads one picture; the page's end cancels it.
    using Download = std::function<platform::HttpGetResult(const std::string& address, platform::HttpCancel& cancel)>;
    // The download of one picture (8 s, 5 redirects, maxPictureBytes).
    static platform::HttpGetResult downloadPicture(const std::string& address, platform::HttpCancel& cancel);

    explicit CSellPage(std::shared_ptr<Marketing> marketing, Download download = downloadPicture,
                       int delayMs = showDelayMs);
    // Posts a pending preference, cancels the download and closes the window.
    ~CSellPage() override;

    void setListener(CListener* newListener) noexcept { listener = newListener; }
    // The window the pop-up belongs to, told before it shows; without one it stands alone.
    void setOwner(juce::Component* window) noexcept { owner = window; }
    // Asks the marketing interface for the landing pages (category "68").
    void requestLandingPage();

    // What the page's thread collected, for the message thread after its change arrived.
    const std::vector<LandingItem>& getItems() const noexcept { return items; }
    const std::vector<std::string>& getIds() const noexcept { return ids; }
    CModelessDialog* getWindow() const noexcept { return window.get(); }
    // Whether the window is due but waits for an open menu to close.
    bool waitsForAMenu() const noexcept { return heldByAMenu; }
    CSellComponent* getCarousel() const noexcept { return carousel.get(); }

    // Data_Recv::Listener: only the first non-empty reply counts.
    void replyArrived(const std::string& text) override;
    // CSellComponent::CListener
    void pictureClicked(const juce::String& link) override;
    void dontRemindChanged(bool ticked) override { dontRemind = ticked; }
    // CModelessDialog::CModelessDialogListener
    void windowClosed() override;

private:
    enum class Change { picturesLoaded };

    void run() override;
    // The pictures are loaded: the carousel shows them, unless the user has begun working.
    void handleMessage(const juce::Message&) override;
    bool loadReply(const std::string& reply);
    void postPreference();
    // At the next frame: showUnlessAMenuIsOpen.
    void showInStep();
    // Shows the window unless the listener says no; with a menu open, once the menu has closed.
    void showUnlessAMenuIsOpen();
    void show();

    std::unique_ptr<CSellComponent> carousel;
    std::unique_ptr<CModelessDialog> window;
    NextFrameCall showingInStep;
    bool heldByAMenu = false;
    std::shared_ptr<Data_Recv> receiver;
    bool dontRemind = false;
    std::vector<LandingItem> items;
    CListener* listener = nullptr;
    juce::Component::SafePointer<juce::Component> owner;
    // Where the keys were when the window showed.
    std::optional<KeysReturn> keysBefore;
    std::mutex replyLock;
    std::string reply;
    std::vector<std::string> ids;
    const std::shared_ptr<Marketing> marketing;
    const Download download;
    platform::HttpCancel downloadCancel;
    const int delayMs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CSellPage)
};
