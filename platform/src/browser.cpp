#include "platform/browser.h"

#include "local_socket.h"
#include "platform/process.h"

#include <chrono>
#include <thread>

namespace platform {

bool openInDefaultBrowser(const std::string& address, std::string* error, const std::string& opener) {
    std::string why;
    auto child = ChildProcess::start({opener, address}, {}, &why);
    if (!child) {
        QV_LOG_AT(detail::logger(), log::Level::Error, "browser: " << why);
        if (error) *error = why;
        return false;
    }
    // Reaped in the background, so that no finished opener lingers.
    std::thread([child = std::move(child)] {
        while (!child->wait(std::chrono::hours(1))) {
        }
    }).detach();
    return true;
}

}  // namespace platform
