// The stored form of the drawing tools' default styles, "LineOption.json" (line_option.h): a
// JSON array of one object per tool, its keys LINEID, BACKGROUDCOLOR and COLOUR (ARGB as a
// signed 32-bit number), TYPEFACENAME, FONTHEIGHT, STYLEFLAGS, FONTITALIC, LINETHICK, LINEMODE
// and SKINLINECOLOUR (absent for a fixed colour). Read through the bounded JSON reader
// (json_reader.h); a missing key takes its default, and a number out of range is brought into
// it. Any thread.
#pragma once

#include <vector>

#include <juce_core/juce_core.h>

struct StoredLineOption {
    int lineId = -1;
    juce::uint32 backgroundArgb = 0;
    juce::uint32 argb = 0;
    juce::String face;  // empty: the drawing tools' stored default face
    double fontHeight = 15.0;
    int styleFlags = 0;
    bool italic = false;
    int thick = 1;
    int lineMode = 1;
    int skinColour = -1;
};

namespace line_option_file {

// Fails, with the reason and no options, when the file cannot be read (stored_text.h), is
// out of the JSON reader's file bounds, or does not hold a JSON array.
juce::Result read(const juce::File& file, std::vector<StoredLineOption>& options);

// The same for a text.
juce::Result parse(const juce::String& text, std::vector<StoredLineOption>& options);

// The file's text for the options.
juce::String text(const std::vector<StoredLineOption>& options);

}  // namespace line_option_file
