// A fresh, empty folder under the system's temporary folder that no other process is given
// (ctest runs the cases of one program as parallel processes, so names made from a clock or
// a check-then-create race). An invalid File when the folder cannot be made.
#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline juce::File makeTestFolder(const std::string& prefix) {
    std::string path = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
    if (mkdtemp(path.data()) == nullptr) return {};
    return juce::File(juce::String(path));
}
