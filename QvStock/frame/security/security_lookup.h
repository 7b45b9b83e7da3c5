// Looks securities up in the data module's code tables, synchronously on the caller's thread.
// The page containers ask it whether a security is an index and which security stands a number
// of places after another within its market; the quote lists, the main window and the charts ask
// it for the record of exactly one code or of its neighbours. A code is always the market's
// prefix and the security's number ("SH000001" and "SZ000001" are two securities).
// Message thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <juce_core/juce_core.h>

#include "QvData2/records.h"

struct SecurityEntry {
    juce::String code;
    bool index = false;
};

namespace security_lookup {

// Where the lookups go: the security `step` places after the code within its market (0 is the
// code itself); nothing when the code tables do not hold one.
using Finder = std::function<std::optional<SecurityEntry>(const juce::String& code, int step)>;

// The code-table read underneath, as the data module answers it: with step 0 the first security
// whose code is not below the one asked (so possibly another one). 1 found, 0 not, -1 failed.
using CodeTableReader = std::function<int(ObjInfo& out, const std::string& code, int step)>;

std::optional<SecurityEntry> find(const juce::String& code, int step = 0);
// Whether the code tables hold the code as an index; false for a code they do not hold.
bool isIndex(const juce::String& code);

// The record of exactly this code; nothing when the code tables do not hold it (a neighbouring
// code that the table read returns in its place counts as not found) or when the code is empty.
std::optional<ObjInfo> findExact(const juce::String& code);
// The record of the security `step` places after the code within its market (before it for a
// negative step); step 0 is findExact. Nothing when there is none or the code is empty.
std::optional<ObjInfo> findRecord(const juce::String& code, int step);

// Sends the lookups elsewhere (a test's own tables); an empty finder goes back to the data module.
void setFinder(Finder finder);
// Replaces the code-table read (a test's own table); an empty reader goes back to the data module.
void setCodeTableReader(CodeTableReader reader);

}  // namespace security_lookup
