#include "PushSettings.h"

#include "SettingsFile.h"

#include <stdexcept>

namespace qvpush {

PushSettings PushSettings::load(const std::string& path) {
    const boost::property_tree::ptree tree = qvservice::readSettingsFile(path);
    PushSettings settings;
    const auto hosts = tree.get_child_optional("push.hosts");
    if (!hosts || hosts->empty()) throw std::runtime_error("settings: push.hosts is missing or empty");
    settings.host = hosts->begin()->second.get_value<std::string>();
    const int port = tree.get<int>("push.port", -1);
    if (port < 0 || port > 65535) throw std::runtime_error("settings: push.port is missing or out of range");
    settings.port = static_cast<std::uint16_t>(port);
    return settings;
}

}  // namespace qvpush
