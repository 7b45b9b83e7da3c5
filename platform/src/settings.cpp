#include "platform/settings.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

namespace platform {

namespace pt = boost::property_tree;

struct Settings::Tree {
    pt::ptree root;
};

Settings::Settings() : tree_(std::make_unique<Tree>()) {}
Settings::~Settings() = default;
Settings::Settings(const Settings& other) : tree_(std::make_unique<Tree>(*other.tree_)) {}
Settings& Settings::operator=(const Settings& other) {
    *tree_ = *other.tree_;
    return *this;
}

bool Settings::load(const std::filesystem::path& file, std::string* error) {
    try {
        pt::ptree root;
        pt::read_json(file.string(), root);
        tree_->root = std::move(root);
        return true;
    } catch (const pt::ptree_error& e) {
        tree_->root.clear();
        if (error) *error = e.what();
        return false;
    }
}

const Settings& Settings::current() {
    static const Settings settings = [] {
        Settings s;
        s.load(std::filesystem::current_path() / kFileName);
        return s;
    }();
    return settings;
}

std::string Settings::getString(const std::string& path, const std::string& fallback) const {
    return tree_->root.get<std::string>(path, fallback);
}

int Settings::getInt(const std::string& path, int fallback) const {
    return tree_->root.get<int>(path, fallback);
}

std::vector<std::string> Settings::getStrings(const std::string& path) const {
    std::vector<std::string> values;
    if (const auto list = tree_->root.get_child_optional(path))
        for (const auto& item : *list) values.push_back(item.second.get_value<std::string>());
    return values;
}

}  // namespace platform
