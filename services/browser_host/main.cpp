// qv_browser_host: shows one web page for the program, inside the program's window. See README.md.
#include <gtk/gtk.h>

#include <cstdio>

#include "browser_host.h"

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
    browser_host::BrowserHost host(*arguments, std::move(channel));
    return host.run();
}
