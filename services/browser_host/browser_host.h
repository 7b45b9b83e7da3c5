// One embedded web page: a WebKitWebView in a GtkPlug for the program's window (or a window of its
// own), driven by the program's texts on the channel and reporting its events there.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "host_arguments.h"
#include "host_channel.h"
#include "program_links.h"

namespace browser_host {

class BrowserHost {
public:
    BrowserHost(const HostArguments& arguments, std::unique_ptr<HostChannel> channel);
    ~BrowserHost();
    BrowserHost(const BrowserHost&) = delete;
    BrowserHost& operator=(const BrowserHost&) = delete;

    // Shows the window, reports "HWND" and loads the start address; then runs until the program
    // closes the browser or the channel, or the program's window goes.
    int run();

private:
    static gboolean onChannel(gint fd, GIOCondition condition, gpointer self);
    static void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    static gboolean onLoadFailed(WebKitWebView* view, WebKitLoadEvent event, gchar* uri, GError* error, gpointer self);
    static gboolean onDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
    static void onLinkRequest(WebKitURISchemeRequest* request, gpointer self);
    static void onScriptMessage(WebKitUserContentManager* manager, WebKitJavascriptResult* result, gpointer self);
    static void onWindowGone(GtkWidget* widget, gpointer self);
    static void onAddressChanged(GObject* object, GParamSpec* property, gpointer self);
    static void onLoadingChanged(GObject* object, GParamSpec* property, gpointer self);
    // A key the page left alone (the engine hands it on once the page had it): the program's own
    // keys, and the letters and digits the page's focused element did not take as text.
    static gboolean onKeyLeftByPage(GtkWidget* widget, GdkEventKey* event, gpointer self);
    static gboolean checkLoadWithinPage(gpointer self);
    static void onPainted(GObject* view, GAsyncResult* result, gpointer self);

    void report(const std::string& text);
    // A page starts loading in the main frame.
    void loadStarted();
    // A program link from the frame: the main frame's is forwarded (unless the page is being left),
    // any other frame's refused with its origin.
    void carryOut(const std::string& link, const LinkFrame& frame);
    // The response decision of a navigation to a program link: ignored, and the link carried out
    // when the main frame navigates at its own word. False for any other response.
    bool decideLinkResponse(WebKitResponsePolicyDecision* decision);
    // "OnPageAddress=" and the address of the page shown now.
    void reportAddress();
    // The page that was being left is gone (the new one committed) or stays (the load failed).
    void arrived();
    void obey(const std::string& text);
    // The window and the page stand on the colour ("#rrggbb") wherever the page has not painted.
    void setBackground(const std::string& colour);
    void load(const std::string& address);
    // Hands key and value to the page's qvReceive, now when the page has loaded.
    void push(const char* key, const std::string& value);
    void pushKept();
    // Reports "OnPagePainted" once the page that has loaded is drawn with its fonts; a load that
    // starts meanwhile gives the wait up.
    void waitForPaint();
    void stopWaitingForPaint();
    // A load the program asked for was carried out within the page shown (the address differed
    // only after "#"): the engine reports no load, so the host reports one.
    void loadedWithinPage();
    // Whether the page shown is still on the origin of the last address the program loaded.
    bool onProgramsOrigin() const;

    std::unique_ptr<HostChannel> channel;
    const HostArguments arguments;
    std::int32_t viewId;
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    GtkCssProvider* windowLook = nullptr;
    // The colour the page stands on ("#rrggbb"); the failure page takes it too.
    std::string background;
    std::string programOrigin;
    std::string userInfo;
    std::string clientData;
    bool pageLoaded = false;
    // The address of the document shown (committed), as the engine has it.
    std::string documentAddress;
    // The program asked for an address within the document shown: the engine goes there within
    // the page, and the host reports the load once it is there.
    bool loadWithinPage = false;
    // The last load that ended was given up for another.
    bool loadCancelled = false;
    guint withinPageCheck = 0;
    // The wait for the loaded page's drawing under way (null: none).
    GCancellable* paintWait = nullptr;
    // From a load's start until it commits the page being left may still run its scripts: their
    // texts and links are dropped, so that none passes for the new address's page.
    bool leaving = false;
    // Which frame the program links come from.
    ProgramLinks links;
    // The main frame may be on its way to a program link, to be given up at its response: a load
    // whose start is held until it commits or fails as a page's load would.
    bool linkLoad = false;
    guint channelWatch = 0;
    int exitCode = 0;
};

}  // namespace browser_host
