/*
 * Reads the push address from the settings, using the first host of the list and ignoring the
 * rest.
 */
#include "PushSettings.h"

#include "ServiceSettings.h"

#include <stdexcept>

namespace qvpush {

PushSettings PushSettings::load(const std::string& path) {
    const auto tree = qvservice::readSettings(path);
    PushSettings settings;
    const auto hosts = tree.get_child_optional("push.hosts");
    // A plain string instead of a list has no children, so it is refused too.
    if (!hosts || hosts->empty()) throw std::runtime_error("settings: push.hosts is missing or empty");
    settings.host = hosts->begin()->second.get_value<std::string>();
    settings.port = qvservice::requiredPort(tree, "push.port");
    return settings;
}

}  // namespace qvpush
