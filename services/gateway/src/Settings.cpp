/*
 * Reads the "gateway" section of the settings file and checks entries as it goes, so that load()
 * either returns a filled Settings or throws at the first bad entry.
 */
#include "Settings.h"

#include "ServiceSettings.h"

#include <stdexcept>

namespace qvgateway {

Settings Settings::load(const std::string& path) {
    const boost::property_tree::ptree root = qvservice::readSettings(path);
    auto text = [&root](const char* key) {
        const auto value = root.get_optional<std::string>(std::string("gateway.") + key);
        // An empty string counts as missing.
        if (!value || value->empty()) throw std::runtime_error(std::string("settings lack gateway.") + key);
        return *value;
    };
    Settings s;
    s.host = text("host");
    const auto port = root.get_optional<int>("gateway.port");
    // Checked as an int, before the cast: 65536 would otherwise become port 0.
    if (!port || *port <= 0 || *port > 65535) throw std::runtime_error("settings lack a valid gateway.port");
    s.port = static_cast<std::uint16_t>(*port);
    s.clientId = text("clientId");
    s.appId = text("appId");
    s.signingKey = text("signingKey");
    s.scheme = root.get<std::string>("gateway.scheme", "ws");
    if (s.scheme != "ws" && s.scheme != "wss") throw std::runtime_error("settings: gateway.scheme must be ws or wss");
    // Needs the scheme to be set already. Under ws the two entries are neither required nor read.
    if (s.tls()) {
        s.certificate = text("certificate");
        s.privateKey = text("privateKey");
    }
    return s;
}

}  // namespace qvgateway
