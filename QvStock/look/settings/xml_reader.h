// Reading the program's XML files. juce::XmlDocument's parser recurses once per level of
// nesting, so every text is first checked against bounds of size and depth
// (platform/xml_bounds.h); a text out of bounds fails the same way as one that is not XML,
// with the reason. Every XML read in the program goes through here. Any thread.
#pragma once

#include <memory>

#include <juce_core/juce_core.h>

#include "platform/xml_bounds.h"

namespace xml_reader {

// Parses the text into result (its root element). On failure result is null and the Result
// says why.
juce::Result parse(const juce::String& text, std::unique_ptr<juce::XmlElement>& result,
                   const platform::xml::Bounds& bounds = platform::xml::kFileBounds);

// Reads the file and parses it as parse() does; a file larger than the bounds is refused
// before it is read, and an empty one fails too ("the file is empty"). A missing or
// unreadable file fails. The reason does not name the file (the caller knows it).
juce::Result parseFile(const juce::File& file, std::unique_ptr<juce::XmlElement>& result,
                       const platform::xml::Bounds& bounds = platform::xml::kFileBounds);

}  // namespace xml_reader
