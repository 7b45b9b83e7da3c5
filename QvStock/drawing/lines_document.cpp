/*
 * Loads a JSON text into a property tree in two stages: a bounds check on the raw text, then
 * Boost's parser. read() fetches the file's text and passes it to parse(), and each failure they
 * return leaves the tree empty, so a caller never gets part of a document.
 */
#include "drawing/lines_document.h"

#include <sstream>

#include <boost/property_tree/json_parser.hpp>

#include "look/settings/stored_text.h"
#include "look/text/utf8.h"

namespace lines_document {

juce::Result parse(const std::string& text, boost::property_tree::ptree& document) {
    document.clear();
    std::string refusal;
    if (!platform::json::withinBounds(text, kBounds, &refusal))
        return juce::Result::fail(utf8(refusal.c_str()));
    try {
        std::istringstream in(text);
        boost::property_tree::read_json(in, document);
    } catch (const boost::property_tree::json_parser_error& e) {
        document.clear();
        return juce::Result::fail(juce::String("not valid JSON: ") + e.what());
    }
    // Only the key's presence is tested, so a document with an empty list is accepted.
    if (document.get_child_optional("qv_lines") == boost::none) {
        document.clear();
        return juce::Result::fail("it holds no \"qv_lines\"");
    }
    return juce::Result::ok();
}

juce::Result read(const juce::File& file, boost::property_tree::ptree& document) {
    document.clear();
    juce::String text;
    if (const auto outcome = stored_text::read(file, kBounds.maxBytes, text); outcome.failed())
        return outcome;
    return parse(text.toStdString(), document);
}

}  // namespace lines_document
