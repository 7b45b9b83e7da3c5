// The text of a stored file, read within a size bound: the first step of every reader of the
// program's JSON and XML files (json_reader.h, xml_reader.h). Any thread.
#pragma once

#include <cstddef>

#include <juce_core/juce_core.h>

namespace stored_text {

// Reads the whole file into text (platform/stored_file.h). Fails, with text empty, when the file
// is missing, is not a regular file (a FIFO in its place is refused without waiting for a
// writer), cannot be opened, is larger than maxBytes (refused before anything is read), holds
// bytes that are not UTF-8 (every text file the program writes is) or holds nothing but white
// space ("the file is empty": a file the program writes is never empty). The reason does not name
// the file.
juce::Result read(const juce::File& file, std::size_t maxBytes, juce::String& text);

}  // namespace stored_text
