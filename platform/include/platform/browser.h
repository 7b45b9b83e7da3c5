// The user's default web browser.
#pragma once

#include <string>

namespace platform {

// Opens the address in the default web browser: starts the opener ("xdg-open") with the
// address as its one argument, never through a shell, and does not wait for it. False, with
// error set, when the opener cannot be started.
bool openInDefaultBrowser(const std::string& address, std::string* error = nullptr,
                          const std::string& opener = "xdg-open");

}  // namespace platform
