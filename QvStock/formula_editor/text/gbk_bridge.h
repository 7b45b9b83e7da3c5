// Formula texts cross between the engine and the controls here, and only here: the engine and
// the formula store keep names, groups, notes, sources and the built-in function table as GBK
// bytes, the controls show juce::Strings. Nothing here throws.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <juce_core/juce_core.h>

namespace formula {
class CFormulaMgr;
}

namespace formula_text {

// The text of GBK bytes. A byte sequence that is no GBK character shows as U+FFFD, so damaged
// stored text still opens and the rest of it stays readable.
juce::String fromGbk(std::string_view gbk);

// The GBK bytes of the text; nullopt when a character of it has no GBK form.
std::optional<std::string> toGbk(const juce::String& text);

// The first character of the text that GBK cannot hold; 0 when GBK holds all of them.
juce::juce_wchar firstCharacterWithoutGbk(const juce::String& text);

// The GBK bytes of the characters of the text that GBK can hold, the others left out.
std::string toGbkDroppingOthers(const juce::String& text);

// The characters of text before its GBK byte column (the engine counts columns in bytes): a
// column past the text gives the text's length.
int characterColumn(const juce::String& text, int gbkColumn);

// Why the store's last save failed, in the user's words (unsaved_changes::reasonFor).
juce::String saveFailure(const formula::CFormulaMgr& store);

}  // namespace formula_text
