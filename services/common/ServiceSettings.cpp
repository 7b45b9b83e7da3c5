#include "ServiceSettings.h"

#include "platform/json_tree.h"

#include <stdexcept>

namespace qvservice {

boost::property_tree::ptree readSettings(const std::string& path) {
    boost::property_tree::ptree tree;
    std::string error;
    if (!platform::json::readTreeFile(path, tree, &error)) throw std::runtime_error("cannot read settings " + error);
    return tree;
}

std::string requiredText(const boost::property_tree::ptree& settings, const std::string& key) {
    const std::string text = settings.get<std::string>(key, "");
    if (text.empty()) throw std::runtime_error("settings: " + key + " is missing");
    return text;
}

std::uint16_t requiredPort(const boost::property_tree::ptree& settings, const std::string& key) {
    const int port = settings.get<int>(key, -1);
    if (port < 0 || port > 65535) throw std::runtime_error("settings: " + key + " is missing or out of range");
    return static_cast<std::uint16_t>(port);
}

}  // namespace qvservice
