/*
 * Sends each lookup either to a replacement function or to the data module. find uses the finder
 * and falls back on findRecord, while findExact and findRecord go straight to the code-table read
 * and so take no notice of a finder. Both replacements sit in function-local statics, where an
 * empty function stands for the data module.
 */
#include "frame/security/security_lookup.h"

#include <cstring>

#include "QvData2/Qvdata.h"
#include "frame/security/price_decimals.h"
#include "look/text/utf8.h"

namespace security_lookup {
namespace {

Finder& finder() {
    static Finder current;
    return current;
}

CodeTableReader& reader() {
    static CodeTableReader current;
    return current;
}

std::optional<ObjInfo> readCodeTable(const juce::String& code, int step) {
    ObjInfo info;
    // Zeroed first, so that a field the read does not fill holds zero bytes instead of
    // indeterminate ones.
    std::memset(&info, 0, sizeof(info));
    const auto asked = code.toStdString();
    const int found = reader() ? reader()(info, asked, step) : Qvdata_GetGoodsinfo(&info, asked, step);
    // Not found (0) and failed (-1) both end here, so callers cannot tell them apart.
    if (found != 1)
        return std::nullopt;
    return info;
}

std::optional<SecurityEntry> findInDataModule(const juce::String& code, int step) {
    const auto info = findRecord(code, step);
    if (!info.has_value())
        return std::nullopt;
    return SecurityEntry{utf8Field(info->Code, sizeof(info->Code)), info->isIndex()};
}

}  // namespace

std::optional<SecurityEntry> find(const juce::String& code, int step) {
    if (code.isEmpty())
        return std::nullopt;
    return finder() ? finder()(code, step) : findInDataModule(code, step);
}

bool isIndex(const juce::String& code) {
    const auto entry = find(code);
    return entry.has_value() && entry->index;
}

std::optional<ObjInfo> findExact(const juce::String& code) {
    if (code.isEmpty())
        return std::nullopt;
    auto info = readCodeTable(code, 0);
    // The table read gives the first code not below the one asked: another code is not found.
    if (!info.has_value() || utf8Field(info->Code, sizeof(info->Code)) != code)
        return std::nullopt;
    return info;
}

std::optional<ObjInfo> findRecord(const juce::String& code, int step) {
    if (code.isEmpty())
        return std::nullopt;
    // With a step other than 0 a different code is expected, so the exact-match test is left out.
    return step == 0 ? findExact(code) : readCodeTable(code, step);
}

void setFinder(Finder newFinder) { finder() = std::move(newFinder); }

void setCodeTableReader(CodeTableReader newReader) {
    reader() = std::move(newReader);
    // Decimals cached from the former table would otherwise still be returned.
    price_decimals::forgetCodes();
}

}  // namespace security_lookup
