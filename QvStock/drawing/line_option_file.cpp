/*
 * Converts a JSON array into a list of style records and back. Reading goes from the file's text
 * through the bounded parser to optionsOf, which builds each record with typed getters that fall
 * back to a default instead of failing, so once the JSON is accepted only a wrong outermost shape
 * is an error. Writing builds one object per record. The key strings in optionFrom and elementFrom
 * must match letter for letter, or a written value comes back as its default.
 */
#include "drawing/line_option_file.h"

#include <cmath>
#include <limits>

#include "look/settings/json_reader.h"
#include "look/settings/stored_text.h"

namespace line_option_file {

namespace {

// An element that is no object answers every key with a void var, so the array [5] yields one
// record made of defaults, with lineId -1.
juce::var property(const juce::var& element, const char* key) {
    const auto* object = element.getDynamicObject();
    return object != nullptr ? object->getProperty(key) : juce::var();
}

// A number of the element, fallback when it is absent or no number; a number beyond an int's
// range (or a fraction) is brought into it rather than converted with undefined behaviour.
double number(const juce::var& element, const char* key, double fallback) {
    const auto value = property(element, key);
    // A number held in a string counts as absent; true counts as 1, which is how FONTITALIC,
    // written as a bool, is read back.
    if (!(value.isInt() || value.isInt64() || value.isDouble() || value.isBool()))
        return fallback;
    const auto n = static_cast<double>(value);
    // A NaN would pass through the jlimit in integer(), as it compares false with both limits.
    return std::isfinite(n) ? n : fallback;
}

int integer(const juce::var& element, const char* key, int fallback) {
    const double n = number(element, key, fallback);
    // The clamp works on doubles, which hold both int limits exactly, and the cast then cuts the
    // fraction: 2.9 gives 2, 3e9 gives 2147483647.
    return static_cast<int>(juce::jlimit<double>(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), n));
}

// ARGB values are stored as signed 32-bit numbers.
juce::uint32 colour(const juce::var& element, const char* key) {
    // The cast keeps the bits: -1 becomes 0xffffffff.
    return static_cast<juce::uint32>(integer(element, key, 0));
}

StoredLineOption optionFrom(const juce::var& element) {
    StoredLineOption o;
    o.lineId = integer(element, "LINEID", -1);
    o.backgroundArgb = colour(element, "BACKGROUDCOLOR");
    o.argb = colour(element, "COLOUR");
    if (const auto face = property(element, "TYPEFACENAME"); face.isString())
        o.face = face.toString();
    o.fontHeight = number(element, "FONTHEIGHT", 15.0);
    o.styleFlags = integer(element, "STYLEFLAGS", 0);
    o.italic = number(element, "FONTITALIC", 0) != 0;
    o.thick = integer(element, "LINETHICK", 1);
    o.lineMode = integer(element, "LINEMODE", 1);
    o.skinColour = integer(element, "SKINLINECOLOUR", -1);
    return o;
}

juce::var elementFrom(const StoredLineOption& o) {
    auto* object = new juce::DynamicObject();
    object->setProperty("LINEID", o.lineId);
    object->setProperty("BACKGROUDCOLOR", static_cast<int>(o.backgroundArgb));
    object->setProperty("COLOUR", static_cast<int>(o.argb));
    object->setProperty("TYPEFACENAME", o.face);
    object->setProperty("FONTHEIGHT", o.fontHeight);
    object->setProperty("STYLEFLAGS", o.styleFlags);
    object->setProperty("FONTITALIC", o.italic);
    object->setProperty("LINETHICK", o.thick);
    object->setProperty("LINEMODE", o.lineMode);
    // Left out when negative; optionFrom then reads the missing key as -1.
    if (o.skinColour >= 0)
        object->setProperty("SKINLINECOLOUR", o.skinColour);
    // The var takes a counted reference, so the object is freed with its last var.
    return juce::var(object);
}

juce::Result optionsOf(const juce::var& parsed, std::vector<StoredLineOption>& options) {
    if (!parsed.isArray())
        return juce::Result::fail("not a JSON array");
    for (const auto& element : *parsed.getArray())
        options.push_back(optionFrom(element));
    return juce::Result::ok();
}

}  // namespace

juce::Result read(const juce::File& file, std::vector<StoredLineOption>& options) {
    // Cleared here as well, because a failed file read returns before parse() clears.
    options.clear();
    juce::String stored;
    const auto outcome = stored_text::read(file, platform::json::kFileBounds.maxBytes, stored);
    return outcome.failed() ? outcome : parse(stored, options);
}

juce::Result parse(const juce::String& text, std::vector<StoredLineOption>& options) {
    options.clear();
    juce::var parsed;
    const auto outcome = json_reader::parse(text, parsed, platform::json::kFileBounds);
    return outcome.failed() ? outcome : optionsOf(parsed, options);
}

juce::String text(const std::vector<StoredLineOption>& options) {
    juce::Array<juce::var> array;
    for (const auto& o : options)
        array.add(elementFrom(o));
    return juce::JSON::toString(juce::var(array), false, 20);
}

}  // namespace line_option_file
