// The "web" section of settings.json as the web application stand-in reads it: the maker's web
// hosts ("siteHost", "appHost", "apiHost", "chatHost"), each "host:port".
#pragma once

#include "WebServer.h"

#include <string>
#include <vector>

namespace qvweb {

// The distinct endpoints of the hosts present. Throws std::runtime_error naming a bad entry, or
// when the file cannot be read or names no host at all.
std::vector<Endpoint> loadWebEndpoints(const std::string& settingsPath);

}  // namespace qvweb
