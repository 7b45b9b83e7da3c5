/*
 * Parses JSON within given limits. parseFile checks the size on disk before reading, then hands
 * the text to parse, which checks the bounds before JUCE builds any values. After a failure the
 * result is void, never the caller's old value.
 */
#include "app/settings/json_reader.h"

#include <string>
#include <string_view>

namespace json_reader {

juce::Result parse(const juce::String& text, juce::var& result, const platform::json::Bounds& bounds) {
    result = juce::var();
    std::string refusal;
    // The view borrows the text's own bytes, without the terminator, and is valid only while text
    // is unchanged.
    const std::string_view utf8(text.toRawUTF8(), text.getNumBytesAsUTF8());
    if (!platform::json::withinBounds(utf8, bounds, &refusal))
        return juce::Result::fail(juce::String::fromUTF8(refusal.c_str()));
    juce::var parsed;
    const auto outcome = juce::JSON::parse(text, parsed);
    if (outcome.failed())
        return juce::Result::fail("not valid JSON: " + outcome.getErrorMessage());
    result = parsed;
    return juce::Result::ok();
}

juce::Result parseFile(const juce::File& file, juce::var& result, const platform::json::Bounds& bounds) {
    result = juce::var();
    if (!file.existsAsFile())
        return juce::Result::fail("the file is missing");
    const auto size = file.getSize();
    // A file of exactly maxBytes passes; one byte more is refused unread.
    if (size > static_cast<juce::int64>(bounds.maxBytes))
        return juce::Result::fail("the file holds " + juce::String(size) + " bytes, more than the " +
                                  juce::String(static_cast<juce::int64>(bounds.maxBytes)) + " bytes allowed");
    juce::FileInputStream in(file);
    if (!in.openedOk())
        return juce::Result::fail("the file cannot be opened: " + in.getStatus().getErrorMessage());
    // parse measures again, as decoding UTF-16 to UTF-8 can change the byte count.
    return parse(in.readEntireStreamAsString(), result, bounds);
}

}  // namespace json_reader
