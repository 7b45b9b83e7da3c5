/*
 * Answers lookups through a replaceable function: find uses the installed finder if there is one
 * and the data module otherwise, and isIndex builds on find.
 */
#include "app/security/security_lookup.h"

#include <cstring>

#include "QvData2/Qvdata.h"

namespace security_lookup {
namespace {

std::optional<SecurityEntry> findInDataModule(const juce::String& code, int step) {
    ObjInfo info;
    std::memset(&info, 0, sizeof(info));
    // Only a return value of 1 counts as found.
    if (Qvdata_GetGoodsinfo(&info, code.toStdString(), step) != 1)
        return std::nullopt;
    // The length is capped at the array's size, so a code that fills it without a terminator is
    // not read past its end.
    const auto length = static_cast<size_t>(strnlen(info.Code, sizeof(info.Code)));
    return SecurityEntry{juce::String::fromUTF8(info.Code, static_cast<int>(length)), info.isIndex()};
}

Finder& finder() {
    static Finder current;
    return current;
}

}  // namespace

std::optional<SecurityEntry> find(const juce::String& code, int step) {
    if (code.isEmpty())
        return std::nullopt;
    // An empty std::function tests false, which is how setFinder({}) restores the data module.
    return finder() ? finder()(code, step) : findInDataModule(code, step);
}

bool isIndex(const juce::String& code) {
    const auto entry = find(code);
    return entry.has_value() && entry->index;
}

void setFinder(Finder newFinder) { finder() = std::move(newFinder); }

}  // namespace security_lookup
