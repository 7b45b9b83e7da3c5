// Reading settings.json as the stand-ins do, through the same bounded JSON reader as the client: a
// damaged or hostile file, or a missing or bad entry, is an error that names it.
#pragma once

#include <boost/property_tree/ptree.hpp>

#include <cstdint>
#include <string>

namespace qvservice {

// The whole file. Throws std::runtime_error naming the file and the reason when it is missing,
// unreadable, out of bounds or not valid JSON.
boost::property_tree::ptree readSettings(const std::string& path);

// The text at the dotted key; throws std::runtime_error when it is missing or empty.
std::string requiredText(const boost::property_tree::ptree& settings, const std::string& key);

// The port at the dotted key; throws std::runtime_error when it is missing or outside 0 to 65535.
std::uint16_t requiredPort(const boost::property_tree::ptree& settings, const std::string& key);

}  // namespace qvservice
