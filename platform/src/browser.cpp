/*
 * Starts an opener program on an address as a child process and leaves a detached thread behind to
 * wait for it and report how it ended.
 */
#include "platform/browser.h"

#include "local_socket.h"
#include "platform/process.h"

#include <chrono>
#include <thread>

namespace platform {

// True says only that the opener started; a later failure reaches openerFailed, and then
// openerEnded is called in either case, both on the detached thread, not the caller's.
bool openInDefaultBrowser(const std::string& address, std::string* error, const std::string& opener,
                          OpenerFailed openerFailed, OpenerEnded openerEnded) {
    std::string why;
    auto child = ChildProcess::start({opener, address}, {}, &why);
    if (!child) {
        QV_LOG_AT(detail::logger(), log::Level::Error, "browser: " << why);
        if (error) *error = why;
        return false;
    }
    // Reaped in the background, so that no finished opener lingers.
    std::thread([child = std::move(child), opener, openerFailed = std::move(openerFailed),
                 openerEnded = std::move(openerEnded)] {
        std::optional<ExitStatus> status;
        // wait gives nothing when the hour passes with the opener still running, so the loop waits
        // again, without limit.
        while (!(status = child->wait(std::chrono::hours(1)))) {
        }
        if (!status->exited || status->code != 0) {
            const auto why = opener + (status->exited ? " ended with " + std::to_string(status->code)
                                                      : " ended by signal " + std::to_string(status->signal));
            QV_LOG_AT(detail::logger(), log::Level::Error, "browser: " << why);
            if (openerFailed)
                openerFailed(why);
        }
        if (openerEnded)
            openerEnded();
    }).detach();
    return true;
}

}  // namespace platform
