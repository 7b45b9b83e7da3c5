/*
 * Hashes the run folder's path as text, so a folder must be spelled the same way each time to give
 * the same name.
 */
#include "look/settings/run_folder_files.h"

#include "look/text/utf8.h"
#include "platform/private_folder.h"

namespace run_folder_files {

std::filesystem::path privatePath(const std::string& name, const std::filesystem::path& runFolder) {
    const auto digest = juce::String::toHexString(utf8(runFolder.string()).hashCode64());
    return platform::defaultPrivateFolder() / (name + "-" + digest.toStdString());
}

}  // namespace run_folder_files
