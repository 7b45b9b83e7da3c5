// Boost.PropertyTree reads of JSON, each through the bounds check of json_bounds.h first:
// the one way the program, the data module and the stand-ins read a JSON file or text into
// a property tree.
#pragma once

#include "platform/json_bounds.h"

#include <boost/property_tree/ptree.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace platform::json {

// Reads the file into tree. False, with error set to the file's path and why (missing or
// unreadable, out of bounds, not valid JSON with its line), and tree untouched, otherwise.
// A file larger than the bounds is refused before it is read.
bool readTreeFile(const std::filesystem::path& file, boost::property_tree::ptree& tree, std::string* error = nullptr,
                  const Bounds& bounds = kFileBounds);

// The same for a text (a reply or a pushed message); the error names no file.
bool readTreeText(std::string_view text, boost::property_tree::ptree& tree, std::string* error = nullptr,
                  const Bounds& bounds = kMessageBounds);

}  // namespace platform::json
