/*
 * Reads the host and port from the settings file; both entries are required, so no default stands
 * in for either.
 */
#include "MarketingSettings.h"

#include "ServiceSettings.h"

namespace qvmarketing {

MarketingSettings MarketingSettings::load(const std::string& path) {
    const auto tree = qvservice::readSettings(path);
    MarketingSettings settings;
    settings.host = qvservice::requiredText(tree, "marketing.host");
    settings.port = qvservice::requiredPort(tree, "marketing.port");
    return settings;
}

}  // namespace qvmarketing
