// The settings file as the stand-ins read it: through the same bounded JSON reader as the
// client, so a damaged or hostile file gives an error that names it instead of a crash.
#pragma once

#include <boost/property_tree/ptree.hpp>

#include <string>

namespace qvservice {

// The file's tree. Throws std::runtime_error naming the file and the reason when it is
// missing, unreadable, out of bounds or not valid JSON.
boost::property_tree::ptree readSettingsFile(const std::string& path);

}  // namespace qvservice
