/*
 * Turns the web host entries of the settings into a list of distinct endpoints for WebServer,
 * skipping empty ones and throwing when none is left.
 */
#include "WebSettings.h"

#include "ServiceSettings.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <stdexcept>

namespace qvweb {

std::vector<Endpoint> loadWebEndpoints(const std::string& settingsPath) {
    const boost::property_tree::ptree tree = qvservice::readSettings(settingsPath);
    std::vector<Endpoint> endpoints;
    for (const char* key : {"web.siteHost", "web.appHost", "web.apiHost", "web.chatHost"}) {
        const auto value = tree.get<std::string>(key, "");
        if (value.empty()) continue;
        const auto colon = value.rfind(':');
        // Stays -1 when stoi throws, as both of its exceptions are logic errors, so the range
        // check below reports the key.
        int port = -1;
        try {
            port = colon == std::string::npos ? 80 : std::stoi(value.substr(colon + 1));
        } catch (const std::logic_error&) {
        }
        if (port < 0 || port > 65535) throw std::runtime_error(std::string("settings: ") + key + " has no usable port");
        const Endpoint endpoint{value.substr(0, colon), static_cast<std::uint16_t>(port)};
        // Several keys may name the same host and port, and a second bind to a fixed port would
        // fail.
        const bool known = std::any_of(endpoints.begin(), endpoints.end(), [&](const Endpoint& other) {
            return other.host == endpoint.host && other.port == endpoint.port;
        });
        if (!known) endpoints.push_back(endpoint);
    }
    if (endpoints.empty()) throw std::runtime_error("settings: no web host is given");
    return endpoints;
}

}  // namespace qvweb
