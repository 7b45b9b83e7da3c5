#include "platform/settings.h"

#include "platform/json_tree.h"

#include <sys/stat.h>

namespace platform {

namespace pt = boost::property_tree;

struct Settings::Tree {
    pt::ptree root;
};

Settings::Settings() : tree_(std::make_unique<Tree>()) {}
Settings::~Settings() = default;
Settings::Settings(const Settings& other)
    : tree_(std::make_unique<Tree>(*other.tree_)),
      file_(other.file_),
      loaded_(other.loaded_),
      error_(other.error_),
      readableByOthers_(other.readableByOthers_) {}
Settings& Settings::operator=(const Settings& other) {
    *tree_ = *other.tree_;
    file_ = other.file_;
    loaded_ = other.loaded_;
    error_ = other.error_;
    readableByOthers_ = other.readableByOthers_;
    return *this;
}

bool Settings::load(const std::filesystem::path& file, std::string* error) {
    file_ = file;
    tree_->root.clear();
    error_.clear();
    struct stat info {};
    readableByOthers_ = ::stat(file.c_str(), &info) == 0 && (info.st_mode & (S_IRGRP | S_IROTH)) != 0;
    loaded_ = json::readTreeFile(file, tree_->root, &error_);
    if (!loaded_) tree_->root.clear();
    if (error) *error = error_;
    return loaded_;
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
