// Looks securities up in the data module's code tables, synchronously on the caller's thread.
// The page containers ask it whether a security is an index and which security stands a number
// of places after another within its market.
// Message thread only.
#pragma once

#include <functional>
#include <optional>

#include <juce_core/juce_core.h>

struct SecurityEntry {
    juce::String code;
    bool index = false;
};

namespace security_lookup {

// Where the lookups go: the security `step` places after the code within its market (0 is the
// code itself); nothing when the code tables do not hold one.
using Finder = std::function<std::optional<SecurityEntry>(const juce::String& code, int step)>;

std::optional<SecurityEntry> find(const juce::String& code, int step = 0);
// Whether the code tables hold the code as an index; false for a code they do not hold.
bool isIndex(const juce::String& code);

// Sends the lookups elsewhere (a test's own tables); an empty finder goes back to the data module.
void setFinder(Finder finder);

}  // namespace security_lookup
