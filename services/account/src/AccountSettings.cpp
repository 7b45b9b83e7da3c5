/*
 * Loads the host and port of the account service from its settings file, and the optional menu
 * from test.json in the same directory.
 */
#include "AccountSettings.h"

#include "JsonText.h"
#include "ServiceSettings.h"
#include "platform/json_bounds.h"
#include "platform/stored_file.h"

#include <filesystem>

namespace qvaccount {

AccountSettings AccountSettings::load(const std::string& path) {
    const auto tree = qvservice::readSettings(path);
    AccountSettings settings;
    settings.host = qvservice::requiredText(tree, "account.host");
    settings.port = qvservice::requiredPort(tree, "account.port");

    const auto menuFile = std::filesystem::path(path).parent_path() / "test.json";
    std::string text;
    const auto read = platform::readStoredFile(menuFile, platform::json::kFileBounds.maxBytes, text);
    // Only a refused read is reported, through menuRefused. After any other unsuccessful read, or
    // without a "menu" member, the service simply has no menu.
    if (read.ok())
        settings.menuJson = memberText(text, "menu").value_or("");
    else if (read.status == platform::StoredRead::Status::refused)
        settings.menuRefused = read.reason;
    return settings;
}

}  // namespace qvaccount
