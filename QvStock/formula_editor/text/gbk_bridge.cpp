/*
 * Converts formula text between GBK bytes and juce::String by way of UTF-8, turning the
 * converters' std::runtime_error into a result the caller can test or into repaired text. The
 * whole text is tried first, and only a refusal leads to the slower walk character by character,
 * so ordinary text costs one conversion. The functions share no state and can be called in any
 * order.
 */
#include "formula_editor/text/gbk_bridge.h"

#include <stdexcept>

#include "formula/formula_store.h"
#include "formula/gbk_text.h"
#include "look/settings/unsaved_changes.h"
#include "look/text/utf8.h"

namespace formula_text {
namespace {

std::optional<std::string> characterToGbk(juce::juce_wchar c) {
    const juce::String one = juce::String::charToString(c);
    try {
        return formula::utf8ToGbk(one.toStdString());
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

// Decodes what gbkToUtf8 refused piece by piece: ASCII bytes as they are, each pair that forms
// a GBK character as that character, anything else as U+FFFD.
juce::String fromDamagedGbk(std::string_view gbk) {
    juce::String text;
    for (std::size_t i = 0; i < gbk.size();) {
        const auto lead = static_cast<unsigned char>(gbk[i]);
        if (lead < 0x80) {
            text += juce::String::charToString(static_cast<juce::juce_wchar>(lead));
            ++i;
            continue;
        }
        // A lead byte at the very end has no partner and falls through to U+FFFD. When the pair is
        // refused, i has not moved yet, so only the lead is given up and the next byte gets its
        // own chance: 0xFF 0x42 becomes U+FFFD and then "B".
        if (i + 1 < gbk.size()) {
            try {
                const std::string utf8 = formula::gbkToUtf8(gbk.substr(i, 2));
                text += juce::String::fromUTF8(utf8.data(), static_cast<int>(utf8.size()));
                i += 2;
                continue;
            } catch (const std::runtime_error&) {
            }
        }
        text += juce::String::charToString(static_cast<juce::juce_wchar>(0xfffd));
        ++i;
    }
    return text;
}

}  // namespace

juce::String fromGbk(std::string_view gbk) {
    if (gbk.empty())
        return {};
    try {
        const std::string utf8 = formula::gbkToUtf8(gbk);
        return juce::String::fromUTF8(utf8.data(), static_cast<int>(utf8.size()));
    } catch (const std::runtime_error&) {
        return fromDamagedGbk(gbk);
    }
}

std::optional<std::string> toGbk(const juce::String& text) {
    // Empty text gives an empty string, not nullopt, so the callers below must test the optional
    // itself and not the length of the bytes.
    if (text.isEmpty())
        return std::string();
    try {
        return formula::utf8ToGbk(text.toStdString());
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

juce::juce_wchar firstCharacterWithoutGbk(const juce::String& text) {
    if (toGbk(text))
        return 0;
    for (auto p = text.getCharPointer(); !p.isEmpty();) {
        const juce::juce_wchar c = p.getAndAdvance();
        if (!characterToGbk(c))
            return c;
    }
    return 0;
}

std::string toGbkDroppingOthers(const juce::String& text) {
    if (auto whole = toGbk(text))
        return *whole;
    std::string gbk;
    // Each character is converted alone, so one that is refused costs only itself.
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        if (auto one = characterToGbk(p.getAndAdvance()))
            gbk += *one;
    return gbk;
}

// Adds up the GBK width of each character until gbkColumn is reached. For "A啊B" and column 3 the
// sum goes 1, 3 and the answer is 2. Column 2 falls inside the second character and also gives 2;
// zero or less gives 0.
int characterColumn(const juce::String& text, int gbkColumn) {
    int characters = 0;
    int bytes = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty() && bytes < gbkColumn; ++characters) {
        const juce::juce_wchar c = p.getAndAdvance();
        // ASCII is one byte; any other character GBK holds is two.
        bytes += c < 0x80 ? 1 : 2;
    }
    return characters;
}

juce::String saveFailure(const formula::CFormulaMgr& store) {
    return unsaved_changes::reasonFor(store.lastWriteError());
}

}  // namespace formula_text
