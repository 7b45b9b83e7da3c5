// The one settings file ("settings.json" in the current directory): hosts and ports of the
// outside services and the gateway credentials. Values are addressed by dotted paths such as
// "gateway.host"; a missing file or key gives the caller's fallback.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Settings {
public:
    static constexpr const char* kFileName = "settings.json";

    // An empty set of settings (every lookup gives its fallback).
    Settings();
    ~Settings();
    Settings(const Settings&);
    Settings& operator=(const Settings&);

    // Reads a JSON settings file. Returns false, with error set and the settings left empty,
    // when the file is missing or not valid JSON.
    bool load(const std::filesystem::path& file, std::string* error = nullptr);

    // The process's settings, read once from kFileName in the current directory.
    static const Settings& current();

    std::string getString(const std::string& path, const std::string& fallback = {}) const;
    int getInt(const std::string& path, int fallback) const;
    std::vector<std::string> getStrings(const std::string& path) const;

private:
    struct Tree;
    std::unique_ptr<Tree> tree_;
};

}  // namespace platform
