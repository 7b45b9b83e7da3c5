#include "look/settings/stored_text.h"

namespace stored_text {

juce::Result read(const juce::File& file, std::size_t maxBytes, juce::String& text) {
    text.clear();
    if (!file.existsAsFile())
        return juce::Result::fail("the file is missing");
    const auto size = file.getSize();
    if (size > static_cast<juce::int64>(maxBytes))
        return juce::Result::fail("the file holds " + juce::String(size) + " bytes, more than the " +
                                  juce::String(static_cast<juce::int64>(maxBytes)) + " bytes allowed");
    juce::FileInputStream in(file);
    if (!in.openedOk())
        return juce::Result::fail("the file cannot be opened: " + in.getStatus().getErrorMessage());
    // The file may have grown since its size was taken.
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock(bytes, static_cast<ssize_t>(maxBytes) + 1);
    if (bytes.getSize() > maxBytes)
        return juce::Result::fail("the file holds more than the " + juce::String(static_cast<juce::int64>(maxBytes)) +
                                  " bytes allowed");
    auto whole = juce::String::createStringFromData(bytes.getData(), static_cast<int>(bytes.getSize()));
    if (whole.trim().isEmpty())
        return juce::Result::fail("the file is empty");
    text = std::move(whole);
    return juce::Result::ok();
}

}  // namespace stored_text
