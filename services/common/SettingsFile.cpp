#include "SettingsFile.h"

#include "platform/json_tree.h"

#include <stdexcept>

namespace qvservice {

boost::property_tree::ptree readSettingsFile(const std::string& path) {
    boost::property_tree::ptree tree;
    std::string error;
    if (!platform::json::readTreeFile(path, tree, &error)) throw std::runtime_error("cannot read settings " + error);
    return tree;
}

}  // namespace qvservice
