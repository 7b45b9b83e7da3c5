// The stored form of one security's drawn objects, "<code>.json" in the DrawLine folder
// (drawing_files.h): {"version": "1", "qv_lines": [one object per drawn object, see
// Line_Data::writeToTree]}. Boost.PropertyTree's JSON parser recurses once per level of nesting
// and takes some 150 bytes of memory per byte of a hostile text, so every text is checked
// against the bounds below first (platform/json_bounds.h) and a larger file is refused before
// it is read. Any thread.
#pragma once

#include <string>

#include <boost/property_tree/ptree.hpp>
#include <juce_core/juce_core.h>

#include "platform/json_bounds.h"

namespace lines_document {

// A drawn object takes some 600 bytes, so about 3,500 objects on one security; the objects
// nest four levels deep.
constexpr platform::json::Bounds kBounds{2u << 20, 64};

// Parses the text into document. Fails, with the reason, when the text is out of bounds, is
// not JSON or holds no "qv_lines"; document is then empty.
juce::Result parse(const std::string& text, boost::property_tree::ptree& document);

// Reads the file and parses it as parse() does; a missing, empty or unreadable file fails too.
juce::Result read(const juce::File& file, boost::property_tree::ptree& document);

}  // namespace lines_document
