#include "AccountSettings.h"

#include "JsonText.h"
#include "ServiceSettings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qvaccount {

AccountSettings AccountSettings::load(const std::string& path) {
    const auto tree = qvservice::readSettings(path);
    AccountSettings settings;
    settings.host = qvservice::requiredText(tree, "account.host");
    settings.port = qvservice::requiredPort(tree, "account.port");

    const auto menuFile = std::filesystem::path(path).parent_path() / "test.json";
    std::ifstream in(menuFile, std::ios::binary);
    if (in) {
        std::ostringstream text;
        text << in.rdbuf();
        settings.menuJson = memberText(text.str(), "menu").value_or("");
    }
    return settings;
}

}  // namespace qvaccount
