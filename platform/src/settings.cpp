/*
 * Reads settings from a JSON file into a property tree and answers lookups by dotted path, such as
 * "gateway.port" for port inside gateway. load() takes the file as a whole or not at all: after
 * parsing, badAddress() checks the service addresses, and one bad value empties the tree. The
 * getters then give their fallbacks, so a caller who must tell a refused file from a sparse one
 * has to look at the load result.
 */
#include "platform/settings.h"

#include "platform/json_tree.h"

#include <sys/stat.h>

#include <optional>

namespace platform {

namespace pt = boost::property_tree;

namespace {

// The addresses of the outside services: each one present must be usable, or the settings
// are refused as a whole, as a file that is not JSON is.
constexpr const char* kPortKeys[] = {"gateway.port", "push.port", "marketing.port", "account.port"};
constexpr const char* kHostKeys[] = {"gateway.host", "marketing.host", "account.host"};
constexpr const char* kHostListKeys[] = {"push.hosts"};
// "host" or "host:port".
constexpr const char* kSiteKeys[] = {"web.siteHost", "web.appHost", "web.apiHost", "web.chatHost",
                                     "web.indicatorHost"};

// The length and digit checks come first so that stoi can neither throw nor overflow: "99999" is
// converted and then fails the range, while "123456" is never converted.
bool isPort(const std::string& text) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    const int port = std::stoi(text);
    return port >= 1 && port <= 65535;
}

// A host name, an IPv4 address or an IPv6 address in brackets.
bool isHost(const std::string& text) {
    if (text.empty() || text.size() > 253) return false;
    // The first character outside the address set must be the closing bracket at the very end: in
    // "[::1]" that is index 4 of 5 characters. "[]" fails on its size.
    if (text.front() == '[')
        return text.size() > 2 && text.back() == ']' &&
               text.find_first_not_of("0123456789abcdefABCDEF:.", 1) == text.size() - 1;
    return text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-_") ==
               std::string::npos &&
           text.front() != '-' && text.front() != '.';
}

bool isSite(const std::string& text) {
    const auto colon = text.rfind(':');
    // A bracketed address without a port is full of colons, so it must not be split. "[::1]:80"
    // ends in a digit and is split at its last colon into "[::1]" and "80"; "host:" fails because
    // its port is empty.
    if (colon == std::string::npos || (text.front() == '[' && text.back() == ']')) return isHost(text);
    return isHost(text.substr(0, colon)) && isPort(text.substr(colon + 1));
}

// The value at the key when it is present as a plain value; a value with children is shown
// as "{...}" and never valid.
std::optional<std::string> valueAt(const pt::ptree& root, const char* key) {
    const auto node = root.get_child_optional(key);
    if (!node) return std::nullopt;
    return node->empty() ? node->data() : std::string("{...}");
}

// Why the services' addresses cannot be used ("account.port: 99999999999 is not a port from 1
// to 65535"); empty when they can.
std::string badAddress(const pt::ptree& root) {
    // Cut to 64 characters so that a huge value does not flood the message.
    const auto quoted = [](const std::string& text) { return "\"" + text.substr(0, 64) + "\""; };
    for (const char* key : kPortKeys)
        if (const auto value = valueAt(root, key); value && !isPort(*value))
            return std::string(key) + ": " + quoted(*value) + " is not a port from 1 to 65535";
    for (const char* key : kHostKeys)
        if (const auto value = valueAt(root, key); value && !isHost(*value))
            return std::string(key) + ": " + quoted(*value) + " is not a host name or address";
    for (const char* key : kHostListKeys)
        if (const auto list = root.get_child_optional(key))
            for (const auto& item : *list)
                if (!item.second.empty() || !isHost(item.second.data()))
                    return std::string(key) + ": " + quoted(item.second.empty() ? item.second.data() : "{...}") +
                           " is not a host name or address";
    for (const char* key : kSiteKeys)
        if (const auto value = valueAt(root, key); value && !isSite(*value))
            return std::string(key) + ": " + quoted(*value) + " is not a host name or address with an optional port";
    return {};
}

}  // namespace

// Complete only in this file, which is why the destructor and the copy operations, which need the
// full type, are defined here too.
struct Settings::Tree {
    pt::ptree root;
};

Settings::Settings() : tree_(std::make_unique<Tree>()) {}
Settings::~Settings() = default;
// Copies the tree itself, so that a later load() on one object leaves the other unchanged.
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

// Drops the earlier content first, so a failed load does not leave old values behind.
bool Settings::load(const std::filesystem::path& file, std::string* error) {
    file_ = file;
    tree_->root.clear();
    error_.clear();
    struct stat info {};
    // Only recorded: a file that group or others can read is still loaded, and one that cannot be
    // examined counts as not readable.
    readableByOthers_ = ::stat(file.c_str(), &info) == 0 && (info.st_mode & (S_IRGRP | S_IROTH)) != 0;
    loaded_ = json::readTreeFile(file, tree_->root, &error_);
    if (loaded_) {
        if (const auto why = badAddress(tree_->root); !why.empty()) {
            error_ = file.string() + ": " + why;
            loaded_ = false;
        }
    }
    if (!loaded_) tree_->root.clear();
    if (error) *error = error_;
    return loaded_;
}

// Loads once, at the first call, from the folder that is current at that moment; later changes to
// the file or the folder have no effect. A failed load still yields an object, with its error kept
// inside.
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
    // The fallback also stands in for a value that is present but not a whole number, such as
    // "80x".
    return tree_->root.get<int>(path, fallback);
}

// A missing list and an empty one both give an empty vector.
std::vector<std::string> Settings::getStrings(const std::string& path) const {
    std::vector<std::string> values;
    if (const auto list = tree_->root.get_child_optional(path))
        for (const auto& item : *list) values.push_back(item.second.get_value<std::string>());
    return values;
}

}  // namespace platform
