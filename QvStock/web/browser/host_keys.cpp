#include "web/browser/host_keys.h"

namespace host_keys {
namespace {

bool isProgramsOwnKey(int keyCode) {
    return keyCode == juce::KeyPress::escapeKey ||
           (keyCode >= juce::KeyPress::F1Key && keyCode <= juce::KeyPress::F12Key);
}

// The key as the host names it: JUCE's description without the blanks around "+", its key name
// with a capital first letter ("ctrl + escape" is "ctrl+Escape").
juce::String hostName(const juce::KeyPress& key) {
    const auto description = key.getTextDescription().removeCharacters(" ");
    const int nameStart = description.lastIndexOfChar('+') + 1;
    return description.substring(0, nameStart) + description.substring(nameStart, nameStart + 1).toUpperCase() +
           description.substring(nameStart + 1);
}

}  // namespace

juce::KeyPress read(const std::string& text) {
    const auto written = juce::String::fromUTF8(text.c_str(), static_cast<int>(text.size()));
    const auto key = juce::KeyPress::createFromDescription(written.replace("+", " + "));
    // JUCE reads a key out of any text that holds its name; only a name that reads back as it was
    // written is the host's.
    if (!isProgramsOwnKey(key.getKeyCode()) || hostName(key) != written)
        return {};
    return key;
}

juce::KeyPress readCharacter(const std::string& text) {
    if (text.size() != 1 || static_cast<unsigned char>(text[0]) > 0x7f ||
        !juce::CharacterFunctions::isLetterOrDigit(text[0]))
        return {};
    const auto typed = static_cast<juce::juce_wchar>(text[0]);
    return juce::KeyPress(static_cast<int>(typed), 0, typed);
}

void pass(juce::Component& view, const juce::KeyPress& key) {
    if (auto* peer = view.getPeer(); peer != nullptr && key.isValid())
        peer->handleKeyPress(key);
}

}  // namespace host_keys
