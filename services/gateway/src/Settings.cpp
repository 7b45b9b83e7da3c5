#include "Settings.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <stdexcept>

namespace qvgateway {

Settings Settings::load(const std::string& path) {
    boost::property_tree::ptree root;
    try {
        boost::property_tree::read_json(path, root);
    } catch (const boost::property_tree::json_parser_error& e) {
        throw std::runtime_error("cannot read settings " + path + ": " + e.message());
    }
    auto text = [&root](const char* key) {
        const auto value = root.get_optional<std::string>(std::string("gateway.") + key);
        if (!value || value->empty()) throw std::runtime_error(std::string("settings lack gateway.") + key);
        return *value;
    };
    Settings s;
    s.host = text("host");
    const auto port = root.get_optional<int>("gateway.port");
    if (!port || *port <= 0 || *port > 65535) throw std::runtime_error("settings lack a valid gateway.port");
    s.port = static_cast<std::uint16_t>(*port);
    s.clientId = text("clientId");
    s.appId = text("appId");
    s.signingKey = text("signingKey");
    return s;
}

}  // namespace qvgateway
