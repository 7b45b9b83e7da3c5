// What one copy of the program keeps in the user's private folder (platform/private_folder.h),
// apart from every other copy the same user runs: each name carries a digest of the run folder's
// path, and one copy runs per run folder. Any thread.
#pragma once

#include <filesystem>
#include <string>

namespace run_folder_files {

// "NAME-DIGEST" in the user's private folder, DIGEST standing for the run folder.
std::filesystem::path privatePath(const std::string& name, const std::filesystem::path& runFolder);

}  // namespace run_folder_files
