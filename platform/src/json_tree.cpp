#include "platform/json_tree.h"

#include <boost/property_tree/json_parser.hpp>

#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace platform::json {

namespace {

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

bool readTreeText(std::string_view text, boost::property_tree::ptree& tree, std::string* error, const Bounds& bounds) {
    std::string refusal;
    if (!withinBounds(text, bounds, &refusal)) return fail(error, refusal);
    try {
        std::istringstream in{std::string(text)};
        boost::property_tree::ptree read;
        boost::property_tree::read_json(in, read);
        tree = std::move(read);
        return true;
    } catch (const boost::property_tree::json_parser_error& e) {
        return fail(error, "line " + std::to_string(e.line()) + ": " + e.message());
    }
}

bool readTreeFile(const std::filesystem::path& file, boost::property_tree::ptree& tree, std::string* error,
                  const Bounds& bounds) {
    const std::string name = file.string();
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return fail(error, name + ": " + ec.message());
    if (size > bounds.maxBytes)
        return fail(error, name + ": " + std::to_string(size) + " bytes, larger than the " +
                               std::to_string(bounds.maxBytes) + " bytes allowed");
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail(error, name + ": cannot be opened for reading");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return fail(error, name + ": cannot be read");
    std::string why;
    if (!readTreeText(text, tree, &why, bounds)) return fail(error, name + ": " + why);
    return true;
}

}  // namespace platform::json
