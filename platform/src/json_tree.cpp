/*
 * Parses JSON from text or a file into a Boost property tree, checking size and nesting before the
 * parser runs and reporting failures as false with an optional reason.
 */
#include "platform/json_tree.h"

#include "platform/stored_file.h"

#include <boost/property_tree/json_parser.hpp>

#include <sstream>

namespace platform::json {

namespace {

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

bool readTreeText(std::string_view text, boost::property_tree::ptree& tree, std::string* error, const Bounds& bounds) {
    std::string refusal;
    // Checked first because the parser recurses into nested values, so deep nesting would use up
    // the stack.
    if (!withinBounds(text, bounds, &refusal)) return fail(error, refusal);
    try {
        std::istringstream in{std::string(text)};
        // Parsed into a local tree, so the caller's tree stays as it was when the text is
        // malformed.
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
    std::string text;
    if (const auto read = readStoredFile(file, bounds.maxBytes, text); !read.ok())
        return fail(error, name + ": " + read.reason);
    // Collected separately so that the file's name can be put in front.
    std::string why;
    if (!readTreeText(text, tree, &why, bounds)) return fail(error, name + ": " + why);
    return true;
}

}  // namespace platform::json
