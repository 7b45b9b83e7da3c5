/*
 * Turns XML text or a file into an element tree, refusing input beyond the bounds before JUCE's
 * recursive parser sees it. parseFile reads the text and hands it to parse, so both go through one
 * check.
 */
#include "look/settings/xml_reader.h"

#include <string>
#include <string_view>

#include "look/settings/stored_text.h"
#include "look/settings/text_bytes.h"
#include "look/text/utf8.h"

namespace xml_reader {

juce::Result parse(const juce::String& text, std::unique_ptr<juce::XmlElement>& result,
                   const platform::xml::Bounds& bounds) {
    result.reset();
    std::string refusal;
    if (!platform::xml::withinBounds(text_bytes::of(text), bounds, &refusal))
        return juce::Result::fail(utf8(refusal.c_str()));
    juce::XmlDocument document(text);
    auto root = document.getDocumentElement();
    if (root == nullptr) {
        const auto why = document.getLastParseError();
        return juce::Result::fail("not valid XML: " + (why.isEmpty() ? juce::String("no element") : why));
    }
    result = std::move(root);
    return juce::Result::ok();
}

juce::Result parseFile(const juce::File& file, std::unique_ptr<juce::XmlElement>& result,
                       const platform::xml::Bounds& bounds) {
    // Cleared here as well, because a failed read returns without reaching parse, and the caller
    // would keep an old tree.
    result.reset();
    juce::String text;
    const auto read = stored_text::read(file, bounds.maxBytes, text);
    return read.failed() ? read : parse(text, result, bounds);
}

}  // namespace xml_reader
