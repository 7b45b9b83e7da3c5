// The one settings file ("settings.json" in the current directory): hosts and ports of the
// outside services and the gateway credentials. Values are addressed by dotted paths such as
// "gateway.host". A settings object knows how its load went: a missing, unreadable or broken
// file leaves it empty and says which file and why, so that no caller works on fallbacks
// without being able to tell.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Settings {
public:
    static constexpr const char* kFileName = "settings.json";

    // An empty set of settings (every lookup gives its fallback), not loaded from any file.
    Settings();
    ~Settings();
    Settings(const Settings&);
    Settings& operator=(const Settings&);

    // Reads a JSON settings file (through the bounds check of json_tree.h). Returns false,
    // with error set to the file's path and the reason, and the settings left empty, when the
    // file is missing, unreadable, too large, too deeply nested or not valid JSON, or when an
    // address of an outside service it gives cannot be used: a port ("gateway.port",
    // "push.port", "marketing.port", "account.port") that is not a whole number from 1 to
    // 65535, a host ("gateway.host", "marketing.host", "account.host", each of "push.hosts")
    // that is not a host name, an IPv4 address or an IPv6 address in brackets, or a site
    // ("web.siteHost", "web.appHost", "web.apiHost", "web.chatHost", "web.indicatorHost") that
    // is not such a host with an optional ":port". An address left out is not checked here.
    bool load(const std::filesystem::path& file, std::string* error = nullptr);

    // The process's settings, read once from kFileName in the current directory. Callers
    // ask loaded() before they act on them.
    static const Settings& current();

    // How the last load went: the file it read, whether it succeeded and, when not, why
    // ("<path>: <reason>"). A settings object never loaded has an empty file and reason.
    const std::filesystem::path& file() const { return file_; }
    bool loaded() const { return loaded_; }
    const std::string& error() const { return error_; }
    // Whether the loaded file may be read by other users than its owner (it holds
    // credentials and should be owner-only).
    bool readableByOthers() const { return readableByOthers_; }

    std::string getString(const std::string& path, const std::string& fallback = {}) const;
    int getInt(const std::string& path, int fallback) const;
    std::vector<std::string> getStrings(const std::string& path) const;

private:
    struct Tree;
    std::unique_ptr<Tree> tree_;
    std::filesystem::path file_;
    bool loaded_ = false;
    std::string error_;
    bool readableByOthers_ = false;
};

}  // namespace platform
