#include "look/settings/stored_text.h"

#include <string>

#include "look/text/utf8.h"
#include "platform/stored_file.h"
#include "platform/utf8.h"

namespace stored_text {

juce::Result read(const juce::File& file, std::size_t maxBytes, juce::String& text) {
    text.clear();
    std::string bytes;
    const auto outcome = platform::readStoredFile(file.getFullPathName().toStdString(), maxBytes, bytes);
    if (!outcome.ok())
        return juce::Result::fail(utf8(outcome.reason.c_str()));
    // JUCE would take bytes that are not UTF-8 as Latin-1, and the text would pass for what it is not.
    if (const auto invalid = platform::firstInvalidUtf8(bytes); invalid < bytes.size())
        return juce::Result::fail("not UTF-8 text at byte " + juce::String(static_cast<juce::int64>(invalid)));
    auto whole = juce::String::createStringFromData(bytes.data(), static_cast<int>(bytes.size()));
    if (whole.trim().isEmpty())
        return juce::Result::fail("the file is empty");
    text = std::move(whole);
    return juce::Result::ok();
}

}  // namespace stored_text
