#include "MarketingSettings.h"

#include "SettingsFile.h"

#include <stdexcept>

namespace qvmarketing {

MarketingSettings MarketingSettings::load(const std::string& path) {
    const boost::property_tree::ptree tree = qvservice::readSettingsFile(path);
    MarketingSettings settings;
    settings.host = tree.get<std::string>("marketing.host", "");
    if (settings.host.empty()) throw std::runtime_error("settings: marketing.host is missing");
    const int port = tree.get<int>("marketing.port", -1);
    if (port < 0 || port > 65535) throw std::runtime_error("settings: marketing.port is missing or out of range");
    settings.port = static_cast<std::uint16_t>(port);
    return settings;
}

}  // namespace qvmarketing
