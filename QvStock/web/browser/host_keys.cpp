#include "web/browser/host_keys.h"

#include <cctype>
#include <cstring>
#include <utility>

namespace host_keys {

juce::KeyPress read(const std::string& text) {
    int modifiers = 0;
    std::string name = text;
    const std::pair<const char*, int> prefixes[] = {{"ctrl+", juce::ModifierKeys::ctrlModifier},
                                                    {"shift+", juce::ModifierKeys::shiftModifier},
                                                    {"alt+", juce::ModifierKeys::altModifier}};
    for (const auto& [prefix, modifier] : prefixes) {
        if (name.rfind(prefix, 0) == 0) {
            modifiers |= modifier;
            name.erase(0, std::strlen(prefix));
        }
    }
    if (name == "Escape")
        return juce::KeyPress(juce::KeyPress::escapeKey, modifiers, 0);
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1])) &&
        (name.size() == 2 || std::isdigit(static_cast<unsigned char>(name[2])))) {
        const int number = std::stoi(name.substr(1));
        if (number >= 1 && number <= 12)
            return juce::KeyPress(juce::KeyPress::F1Key + number - 1, modifiers, 0);
    }
    return {};
}

void pass(juce::Component& view, const juce::KeyPress& key) {
    if (auto* peer = view.getPeer(); peer != nullptr && key.isValid())
        peer->handleKeyPress(key);
}

}  // namespace host_keys
