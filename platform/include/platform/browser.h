// The user's default web browser.
#pragma once

#include <functional>
#include <string>

namespace platform {

// Told, on a thread of its own, that the opener ended with a failure (no browser installed,
// say), with the reason.
using OpenerFailed = std::function<void(const std::string& why)>;

// Told, on a thread of its own, that the opener has ended, however it ended (after openerFailed).
using OpenerEnded = std::function<void()>;

// Opens the address in the default web browser: starts the opener ("xdg-open") with the
// address as its one argument, never through a shell, and does not wait for it. False, with
// error set, when the opener cannot be started; when it starts but then ends with a failure,
// openerFailed is told, and once it has ended openerEnded.
bool openInDefaultBrowser(const std::string& address, std::string* error = nullptr,
                          const std::string& opener = "xdg-open", OpenerFailed openerFailed = {},
                          OpenerEnded openerEnded = {});

}  // namespace platform
