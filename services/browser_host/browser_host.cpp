#include "browser_host.h"

#include <glib-unix.h>
#include <gtk/gtkx.h>

#include <cstdio>
#include <cstring>
#include <optional>

#include "failure_page.h"
#include "platform/browser_host_texts.h"

namespace browser_host {
namespace {

namespace texts = platform::host_texts;

constexpr const char* kLinkScheme = "software://";
// The message handler lives only in a script world of the host's own, which the pages' scripts
// cannot reach. In every frame, the page's world hands its texts there by an event on its document;
// the host's world adds what only it can tell for certain: whether the frame is the main one, and
// its origin. A frame of another origin cannot reach the main frame's document, so it cannot send
// in the main frame's name. The origin a frame is named by is the one the engine gave its document
// (self.origin), not the one of the address it was served from.
constexpr const char* kBridgeWorld = "qv-bridge";
constexpr const char* kPageScript =
    "(function () {"
    "  var send = function (text) {"
    "    document.dispatchEvent(new CustomEvent('qvsend', { detail: String(text) }));"
    "  };"
    "  window.qvSend = send;"
    "  if (window.webkit === undefined) window.webkit = { messageHandlers: { qv: { postMessage: send } } };"
    "})();";
constexpr const char* kForwardScript =
    "(function () {"
    "  var handler = window.webkit.messageHandlers.qv;"
    "  var post = function (kind, value) {"
    "    handler.postMessage({ kind: kind, value: value, mainFrame: window.top === window,"
    "                          origin: String(self.origin) });"
    "  };"
    // The frame's origin as the engine gave it to the document ("null" for a sandboxed frame,
    // wherever it was served from), before any script of the frame runs.
    "  post('frame', '');"
    "  document.addEventListener('qvsend', function (event) {"
    "    if (typeof event.detail === 'string') post('text', event.detail);"
    "  }, true);"
    // An anchor clicked to a program link, by the user or by a script: the host hears of it before
    // the engine asks whether to follow it, and again once the click's turn is over (when a script
    // cancelled the click, no navigation came meanwhile). First of all the window's listeners.
    "  window.addEventListener('click', function (event) {"
    "    var path = event.composedPath();"
    "    for (var i = 0; i < path.length; ++i) {"
    "      var node = path[i];"
    "      if (node.localName !== 'a' && node.localName !== 'area') continue;"
    "      var link = node.href;"
    "      if (typeof link !== 'string' || link === '') continue;"
    "      if (/^software:/i.test(link)) {"
    "        post('click', link);"
    "        setTimeout(function () { post('clickOver', link); }, 0);"
    "      }"
    "      return;"
    "    }"
    "  }, true);"
    "})();";
constexpr const char* kReceiveCall = "if (typeof window.qvReceive === 'function') window.qvReceive(key, value);";
// Settles once the page's fonts are in and the engine has drawn a frame of the page after that and
// begun the next: the page's text is on the page's picture. Run in the host's own world, where no
// page script can replace what it calls.
constexpr const char* kPaintedWait =
    "await document.fonts.ready;"
    "await new Promise(function (done) {"
    "  requestAnimationFrame(function () { requestAnimationFrame(function () { done(); }); });"
    "});"
    "return true;";

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Whether a page's text would pass for one of the host's own reports: the page's address, a
// frame's refused text, a key or a character for the program.
bool passesForHostReport(const std::string& text) {
    for (const char* report : {texts::pageAddress, texts::frameRefused, texts::keyForProgram, texts::characterForProgram})
        if (startsWith(text, report)) return true;
    return false;
}

// "scheme://host" of an http or https address, with ":port" for a port other than the scheme's own
// (as a page's location.origin reads); empty for any other address.
std::string originOf(const char* address) {
    if (address == nullptr) return {};
    GUri* uri = g_uri_parse(address, G_URI_FLAGS_NONE, nullptr);
    if (uri == nullptr) return {};
    const std::string scheme = g_uri_get_scheme(uri) != nullptr ? g_uri_get_scheme(uri) : "";
    const char* host = g_uri_get_host(uri);
    std::string origin;
    if ((scheme == "http" || scheme == "https") && host != nullptr && *host != '\0') {
        const int port = g_uri_get_port(uri);
        const bool ownPort = port <= 0 || port == (scheme == "https" ? 443 : 80);
        gchar* lowerHost = g_ascii_strdown(host, -1);
        const bool bracketed = std::strchr(lowerHost, ':') != nullptr;
        origin = scheme + "://" + (bracketed ? "[" : "") + lowerHost + (bracketed ? "]" : "") +
                 (ownPort ? std::string() : ":" + std::to_string(port));
        g_free(lowerHost);
    }
    g_uri_unref(uri);
    return origin;
}

// The document an http or https address names: its origin, path ("/" for none) and query,
// without the part after "#"; empty for any other address.
std::string documentOf(const char* address) {
    const auto origin = originOf(address);
    if (origin.empty()) return {};
    GUri* uri = g_uri_parse(address, G_URI_FLAGS_NONE, nullptr);
    if (uri == nullptr) return {};
    const std::string path = *g_uri_get_path(uri) != '\0' ? g_uri_get_path(uri) : "/";
    const char* query = g_uri_get_query(uri);
    std::string document = origin + path + (query != nullptr ? std::string("?") + query : std::string());
    g_uri_unref(uri);
    return document;
}

// What the host's script world in a frame tells: its kind ("frame" as the frame starts, "text",
// "click" or "clickOver"), the text or link, and the frame; nothing for any other value.
struct FrameMessage {
    std::string kind;
    std::string value;
    LinkFrame frame;
};

std::optional<FrameMessage> frameMessageOf(JSCValue* message) {
    if (!jsc_value_is_object(message)) return std::nullopt;
    JSCValue* kind = jsc_value_object_get_property(message, "kind");
    JSCValue* value = jsc_value_object_get_property(message, "value");
    JSCValue* mainFrame = jsc_value_object_get_property(message, "mainFrame");
    JSCValue* origin = jsc_value_object_get_property(message, "origin");
    std::optional<FrameMessage> read;
    if (jsc_value_is_string(kind) && jsc_value_is_string(value) && jsc_value_is_boolean(mainFrame) &&
        jsc_value_is_string(origin)) {
        gchar* kindString = jsc_value_to_string(kind);
        gchar* valueString = jsc_value_to_string(value);
        gchar* originString = jsc_value_to_string(origin);
        read = FrameMessage{kindString, valueString, LinkFrame{jsc_value_to_boolean(mainFrame) != FALSE, originString}};
        g_free(kindString);
        g_free(valueString);
        g_free(originString);
    }
    for (JSCValue* property : {kind, value, mainFrame, origin}) g_object_unref(property);
    return read;
}

// "[ctrl+][shift+][alt+]NAME" for Escape and F1 to F12; empty for any other key.
std::string programKeyOf(const GdkEventKey& event) {
    const bool functionKey = event.keyval >= GDK_KEY_F1 && event.keyval <= GDK_KEY_F12;
    if (event.keyval != GDK_KEY_Escape && !functionKey) return {};
    std::string text;
    if ((event.state & GDK_CONTROL_MASK) != 0) text += "ctrl+";
    if ((event.state & GDK_SHIFT_MASK) != 0) text += "shift+";
    if ((event.state & GDK_MOD1_MASK) != 0) text += "alt+";
    return text + gdk_keyval_name(event.keyval);
}

// The letter or digit a key typed without ctrl or alt (a code or its pinyin, for the program's
// keyboard search); empty for any other key.
std::string searchCharacterOf(const GdkEventKey& event) {
    if ((event.state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) != 0) return {};
    const gunichar typed = gdk_keyval_to_unicode(event.keyval);
    if (typed > 0x7f || !g_ascii_isalnum(static_cast<gchar>(typed))) return {};
    return std::string(1, static_cast<char>(typed));
}

bool isProgramLink(const std::string& address) { return g_ascii_strncasecmp(address.c_str(), kLinkScheme, 11) == 0; }

}  // namespace

BrowserHost::BrowserHost(const HostArguments& args, std::unique_ptr<HostChannel> hostChannel)
    : channel(std::move(hostChannel)), arguments(args), viewId(args.viewId) {
    window = arguments.parentWindow != 0 ? gtk_plug_new(static_cast<Window>(arguments.parentWindow))
                                         : gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), arguments.width > 0 ? arguments.width : 800,
                                arguments.height > 0 ? arguments.height : 600);
    g_signal_connect(window, "destroy", G_CALLBACK(onWindowGone), this);

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    WebKitUserScript* pageScript = webkit_user_script_new(kPageScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    WebKitUserScript* forwardScript =
        webkit_user_script_new_for_world(kForwardScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, forwardScript);
    webkit_user_content_manager_add_script(content, pageScript);
    webkit_user_script_unref(forwardScript);
    webkit_user_script_unref(pageScript);
    webkit_user_content_manager_register_script_message_handler_in_world(content, "qv", kBridgeWorld);
    g_signal_connect(content, "script-message-received::qv", G_CALLBACK(onScriptMessage), this);

    // The program's links are a scheme of the engine's, so that a navigation to one nobody told of
    // is requested (naming the document that asked) and comes to a response decision (naming
    // whether the main frame navigates); the host answers the request with nothing.
    webkit_web_context_register_uri_scheme(webkit_web_context_get_default(), "software", onLinkRequest, this, nullptr);
    view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_user_content_manager(content));
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    // Software drawing: it works on every X server, virtual ones included.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // A page that names no encoding is UTF-8, as the program's texts are (a pushed notice page
    // written to a file, for one); WebKit would read it as Latin-1.
    webkit_settings_set_default_charset(settings, "UTF-8");
    g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), this);
    g_signal_connect(view, "load-failed", G_CALLBACK(onLoadFailed), this);
    g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), this);
    g_signal_connect(view, "notify::uri", G_CALLBACK(onAddressChanged), this);
    g_signal_connect(view, "notify::is-loading", G_CALLBACK(onLoadingChanged), this);
    // After the view's own handling: the view hands the page every key and, when the page did
    // nothing with one, raises it again, now for the widgets around the view.
    g_signal_connect_after(view, "key-press-event", G_CALLBACK(onKeyLeftByPage), this);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));

    windowLook = gtk_css_provider_new();
    gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(windowLook),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // Before the window shows: no moment of the toolkit's or the engine's white.
    setBackground(arguments.background);
}

BrowserHost::~BrowserHost() {
    if (channelWatch != 0) g_source_remove(channelWatch);
    if (withinPageCheck != 0) g_source_remove(withinPageCheck);
    stopWaitingForPaint();
    if (window != nullptr) {
        g_signal_handlers_disconnect_by_data(window, this);
        gtk_widget_destroy(window);
    }
    g_object_unref(windowLook);
}

int BrowserHost::run() {
    gtk_widget_show_all(window);
    const auto handle = arguments.parentWindow != 0 ? gtk_plug_get_id(GTK_PLUG(window))
                                                    : GDK_WINDOW_XID(gtk_widget_get_window(window));
    // The window first, before any other event.
    channel->send(viewId, static_cast<std::int64_t>(handle), texts::windowReady);
    channelWatch = g_unix_fd_add(channel->fd(), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), onChannel, this);
    if (!arguments.startAddress.empty()) webkit_web_view_load_uri(view, arguments.startAddress.c_str());
    gtk_main();
    return exitCode;
}

void BrowserHost::report(const std::string& text) {
    if (text.size() > kMaxText) {
        std::fprintf(stderr, "qv_browser_host: a page text of %zu bytes was dropped\n", text.size());
        return;
    }
    const auto handle = arguments.parentWindow != 0 ? gtk_plug_get_id(GTK_PLUG(window)) : 0;
    channel->send(viewId, static_cast<std::int64_t>(handle), text);
}

gboolean BrowserHost::onChannel(gint, GIOCondition, gpointer self) {
    auto* host = static_cast<BrowserHost*>(self);
    bool ended = false;
    while (!ended) {
        const auto text = host->channel->receive(ended);
        if (!text) break;
        host->obey(*text);
    }
    if (!ended) return G_SOURCE_CONTINUE;
    host->channelWatch = 0;
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

void BrowserHost::obey(const std::string& text) {
    if (startsWith(text, texts::newBrowserId)) {
        viewId = static_cast<std::int32_t>(std::strtol(text.c_str() + std::strlen(texts::newBrowserId), nullptr, 10));
    } else if (text == texts::goBack) {
        webkit_web_view_go_back(view);
    } else if (text == texts::closeBrowser) {
        webkit_web_view_load_uri(view, texts::blankPage);
        gtk_main_quit();
    } else if (startsWith(text, texts::background)) {
        const std::string colour = text.substr(std::strlen(texts::background));
        if (isBackgroundColour(colour)) setBackground(colour);
    } else if (startsWith(text, texts::quotation)) {
        push("qvQuotation", text.substr(std::strlen(texts::quotation)));
    } else if (startsWith(text, texts::userInfo)) {
        userInfo = text.substr(std::strlen(texts::userInfo));
        push("qvUserInfo", userInfo);
    } else if (startsWith(text, texts::clientData)) {
        clientData = text.substr(std::strlen(texts::clientData));
        push("qvClientData", clientData);
    } else if (!text.empty()) {
        load(text);
    }
}

void BrowserHost::setBackground(const std::string& colour) {
    GdkRGBA rgba;
    if (!gdk_rgba_parse(&rgba, colour.c_str())) return;
    background = colour;
    webkit_web_view_set_background_color(view, &rgba);
    const std::string look = "* { background-color: " + colour + "; background-image: none; }";
    gtk_css_provider_load_from_data(windowLook, look.c_str(), -1, nullptr);
}

void BrowserHost::load(const std::string& address) {
    programOrigin = originOf(address.c_str());
    // An address that differs from the document shown only after "#" is gone to within the page,
    // whatever other load is under way (the engine gives that one up), and the engine reports no
    // load: the host reports one once the page is there.
    const auto document = documentOf(address.c_str());
    loadWithinPage = address.find('#') != std::string::npos && !document.empty() &&
                     document == documentOf(documentAddress.c_str());
    webkit_web_view_load_uri(view, address.c_str());
}

void BrowserHost::onLoadingChanged(GObject*, GParamSpec*, gpointer self) {
    auto* host = static_cast<BrowserHost*>(self);
    // Looked at once the engine's signals of this turn are out.
    if (host->loadWithinPage && !webkit_web_view_is_loading(host->view) && host->withinPageCheck == 0)
        host->withinPageCheck = g_idle_add(checkLoadWithinPage, host);
}

gboolean BrowserHost::checkLoadWithinPage(gpointer self) {
    auto* host = static_cast<BrowserHost*>(self);
    host->withinPageCheck = 0;
    if (host->loadWithinPage && !webkit_web_view_is_loading(host->view)) host->loadedWithinPage();
    return G_SOURCE_REMOVE;
}

void BrowserHost::loadedWithinPage() {
    loadWithinPage = false;
    leaving = false;
    reportAddress();
    // As for any load: what was pushed for the page before is forgotten, the program pushes again.
    userInfo.clear();
    clientData.clear();
    report(texts::loadStarted);
    pageLoaded = true;
    report(texts::loadEnded);
    waitForPaint();
}

bool BrowserHost::onProgramsOrigin() const {
    return !programOrigin.empty() && originOf(webkit_web_view_get_uri(view)) == programOrigin;
}

void BrowserHost::push(const char* key, const std::string& value) {
    if (!pageLoaded) return;
    // The login token and the watch list only to a page still where the program sent it.
    const std::string name = key;
    if ((name == "qvUserInfo" || name == "qvClientData") && !onProgramsOrigin()) return;
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "key", "s", key);
    g_variant_dict_insert(&arguments, "value", "s", value.c_str());
    webkit_web_view_call_async_javascript_function(view, kReceiveCall, -1, g_variant_dict_end(&arguments), nullptr,
                                                   nullptr, nullptr, nullptr, nullptr);
}

void BrowserHost::pushKept() {
    if (!clientData.empty()) push("qvClientData", clientData);
    if (!userInfo.empty()) push("qvUserInfo", userInfo);
}

void BrowserHost::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    auto* host = static_cast<BrowserHost*>(self);
    if (event == WEBKIT_LOAD_STARTED) {
        // The main frame may be on its way to a program link, let on to its response (the engine
        // still names the page's address): held until the load shows what it is.
        const char* address = webkit_web_view_get_uri(host->view);
        if (host->links.navigationPending() && host->documentAddress == (address != nullptr ? address : "")) {
            host->linkLoad = true;
            return;
        }
        host->loadStarted();
        return;
    }
    if (host->linkLoad) {
        // A program link's load ends at its response, failed; one that goes on loads a page.
        host->linkLoad = false;
        if (event == WEBKIT_LOAD_FINISHED) return;
        host->loadStarted();
    }
    if (event == WEBKIT_LOAD_COMMITTED) {
        const char* committed = webkit_web_view_get_uri(host->view);
        host->documentAddress = committed != nullptr ? committed : "";
        // Another document: what was learnt of the last one's frames goes with it. A load that does
        // not get this far (no content, a response the engine does not show, one given up for
        // another) leaves the document and its frames as they were.
        host->links.clear();
        host->arrived();
    } else if (event == WEBKIT_LOAD_FINISHED) {
        // A load that came to its end (not one given up for the load within the page) replaced
        // the document the program's address was to be found in.
        if (!host->loadCancelled) host->loadWithinPage = false;
        host->pageLoaded = true;
        host->pushKept();
        host->report(texts::loadEnded);
        host->waitForPaint();
    }
}

void BrowserHost::waitForPaint() {
    stopWaitingForPaint();
    paintWait = g_cancellable_new();
    webkit_web_view_call_async_javascript_function(view, kPaintedWait, -1, nullptr, kBridgeWorld, nullptr, paintWait,
                                                   onPainted, this);
}

void BrowserHost::stopWaitingForPaint() {
    if (paintWait == nullptr) return;
    g_cancellable_cancel(paintWait);
    g_object_unref(paintWait);
    paintWait = nullptr;
}

void BrowserHost::onPainted(GObject* object, GAsyncResult* result, gpointer self) {
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(object), result, &error);
    if (value != nullptr) g_object_unref(value);
    // A wait given up (another load, the host's end) leaves the host alone: it may be gone.
    const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    if (error != nullptr) g_error_free(error);
    if (cancelled) return;
    auto* host = static_cast<BrowserHost*>(self);
    host->stopWaitingForPaint();
    if (value != nullptr) host->report(texts::pagePainted);
}

void BrowserHost::loadStarted() {
    loadCancelled = false;
    stopWaitingForPaint();
    // What the program pushed for the last page is not this page's: it pushes again now.
    reportAddress();
    leaving = true;
    pageLoaded = false;
    userInfo.clear();
    clientData.clear();
    report(texts::loadStarted);
}

gboolean BrowserHost::onLoadFailed(WebKitWebView*, WebKitLoadEvent event, gchar* uri, GError* error, gpointer self) {
    auto* host = static_cast<BrowserHost*>(self);
    if (host->linkLoad) {
        // A program link's load, given up at its response: no failure, and no error page.
        if (uri != nullptr && isProgramLink(uri)) return TRUE;
        host->linkLoad = false;
        host->loadStarted();
    }
    // A load that fails before it committed leaves the page that was shown.
    if (event == WEBKIT_LOAD_STARTED || event == WEBKIT_LOAD_REDIRECTED) host->arrived();
    // A load given up for another one is no failure.
    host->loadCancelled = g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
                          g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
    if (host->loadCancelled) return FALSE;
    host->report(texts::loadFailed);
    // Our own page in place of the engine's English one: the reason in Chinese, and a retry that
    // goes to the failed address. The page is a blank page's, not the failed address's: a page at
    // that address would take a retry to an address differing only after "#" for a move within
    // itself, and a reload would show the page itself again.
    const auto page = failurePage(error, uri != nullptr ? uri : "", host->background);
    webkit_web_view_load_alternate_html(host->view, page.c_str(), texts::blankPage, nullptr);
    return TRUE;
}

gboolean BrowserHost::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer self) {
    auto* host = static_cast<BrowserHost*>(self);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
        return host->decideLinkResponse(WEBKIT_RESPONSE_POLICY_DECISION(decision)) ? TRUE : FALSE;
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return FALSE;
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string address = uri != nullptr ? uri : "";
    if (isProgramLink(address)) {
        // The program's own links: the program follows them, the page stays.
        if (const auto clicked = host->links.takeClick(address)) {
            webkit_policy_decision_ignore(decision);
            host->carryOut(address, *clicked);
        } else if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            // A window asked for by a script: nothing tells which frame asked.
            webkit_policy_decision_ignore(decision);
            host->carryOut(address, LinkFrame{});
        } else if (host->leaving) {
            webkit_policy_decision_ignore(decision);
        } else {
            // Decided on at its response (decideLinkResponse).
            host->links.letOn();
            webkit_policy_decision_use(decision);
        }
        return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        // No windows of its own: a page that asks for one gets nothing.
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    return FALSE;
}

bool BrowserHost::decideLinkResponse(WebKitResponsePolicyDecision* decision) {
    const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(decision));
    const std::string address = uri != nullptr ? uri : "";
    if (!isProgramLink(address)) return false;
    webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
    links.decided();
    // The main frame navigates, at the word of a document of the page's own origin (a frame of
    // another origin may move the main frame once the user has clicked in it, or a sandboxed one
    // allowed to, and then names its own origin, or none).
    const bool mainFrame = webkit_response_policy_decision_is_main_frame_main_resource(decision) != FALSE;
    carryOut(address, links.takeNavigation(address, mainFrame, originOf(documentAddress.c_str())));
    return true;
}

void BrowserHost::onLinkRequest(WebKitURISchemeRequest* request, gpointer self) {
    auto* host = static_cast<BrowserHost*>(self);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    if (!host->links.navigationPending() || uri == nullptr) {
        // Not a navigation let on: an image or the like naming a program link.
        GError* error = g_error_new_literal(WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, "not a page");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    const char* referrer = headers != nullptr ? soup_message_headers_get_one(headers, "Referer") : nullptr;
    host->links.requested(uri, originOf(referrer));
    GInputStream* nothing = g_memory_input_stream_new();
    webkit_uri_scheme_request_finish(request, nothing, 0, "text/plain");
    g_object_unref(nothing);
}

void BrowserHost::carryOut(const std::string& link, const LinkFrame& frame) {
    if (!frame.mainFrame)
        report(texts::frameRefused + frame.origin);
    else if (!leaving)
        report(link);
}

void BrowserHost::onScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
    auto* host = static_cast<BrowserHost*>(self);
    const auto message = frameMessageOf(webkit_javascript_result_get_js_value(result));
    if (!message) return;
    if (message->kind == "frame") {
        host->links.frameStarted(message->frame);
    } else if (message->kind == "click") {
        host->links.clicked(message->value, message->frame);
    } else if (message->kind == "clickOver") {
        host->links.clickOver(message->value, message->frame);
    } else if (message->kind == "text") {
        if (!message->frame.mainFrame)
            host->report(texts::frameRefused + message->frame.origin);
        else if (!host->leaving && !passesForHostReport(message->value))
            host->report(message->value);
    }
}

void BrowserHost::onAddressChanged(GObject*, GParamSpec*, gpointer self) {
    auto* host = static_cast<BrowserHost*>(self);
    // Within the document (the page moved to another "#" place of itself): still the same document.
    if (!webkit_web_view_is_loading(host->view) && webkit_web_view_get_uri(host->view) != nullptr)
        host->documentAddress = webkit_web_view_get_uri(host->view);
    host->reportAddress();
}

void BrowserHost::arrived() {
    leaving = false;
    reportAddress();
}

void BrowserHost::reportAddress() {
    const char* address = webkit_web_view_get_uri(view);
    report(std::string(texts::pageAddress) + (address != nullptr ? address : ""));
}

gboolean BrowserHost::onKeyLeftByPage(GtkWidget*, GdkEventKey* event, gpointer self) {
    auto* host = static_cast<BrowserHost*>(self);
    if (const auto key = programKeyOf(*event); !key.empty()) {
        host->report(texts::keyForProgram + key);
        return TRUE;
    }
    // A character the page's focused element did not take (it takes no text): the program's.
    if (const auto typed = searchCharacterOf(*event); !typed.empty()) {
        host->report(texts::characterForProgram + typed);
        return TRUE;
    }
    return FALSE;
}

void BrowserHost::onWindowGone(GtkWidget*, gpointer self) {
    auto* host = static_cast<BrowserHost*>(self);
    host->window = nullptr;
    gtk_main_quit();
}

}  // namespace browser_host
