// qv_browser_host: shows one web page for the program, inside the program's window. See README.md.
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <webkit2/webkit2.h>

#include <cstdio>

#include "browser_host.h"

namespace {

// What the engine keeps on disk (cookies, site data) is the user's alone: its folders are made
// owner-only (older ones too), and what it writes there from now on gets no access for others.
// Its disk cache stays off: the cache would keep the pages' addresses, and with them the login
// token the program puts into a maker page's address.
void keepTheEngineStorePrivate() {
    ::umask(077);
    WebKitWebContext* context = webkit_web_context_get_default();
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    WebKitWebsiteDataManager* data = webkit_web_context_get_website_data_manager(context);
    for (const gchar* folder : {webkit_website_data_manager_get_base_cache_directory(data),
                                webkit_website_data_manager_get_base_data_directory(data)}) {
        if (folder == nullptr) continue;
        if (g_mkdir_with_parents(folder, 0700) != 0 || ::chmod(folder, 0700) != 0)
            std::fprintf(stderr, "qv_browser_host: cannot make %s private\n", folder);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto arguments = browser_host::parseHostArguments(argc, argv, error);
    if (!arguments) {
        std::fprintf(stderr, "qv_browser_host: %s\n", error.c_str());
        return 2;
    }
    auto channel = browser_host::HostChannel::connectFromEnvironment(error);
    if (!channel) {
        std::fprintf(stderr, "qv_browser_host: %s\n", error.c_str());
        return 3;
    }
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "qv_browser_host: no display\n");
        return 4;
    }
    keepTheEngineStorePrivate();
    browser_host::BrowserHost host(*arguments, std::move(channel));
    return host.run();
}
