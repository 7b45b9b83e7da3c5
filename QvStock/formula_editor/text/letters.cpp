#include "formula_editor/text/letters.h"

#include <locale.h>
#include <wctype.h>

namespace formula_text {
namespace {

// The classification of the C.UTF-8 locale, made once; null where the system lacks it (then
// only ASCII letters count, as in the C locale).
locale_t unicodeClasses() {
    static const locale_t classes = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return classes;
}

bool isAsciiLetter(juce::juce_wchar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

bool isLetter(juce::juce_wchar c) {
    if (c < 0x80)
        return isAsciiLetter(c);
    const locale_t classes = unicodeClasses();
    return classes != nullptr && iswalpha_l(static_cast<wint_t>(c), classes) != 0;
}

bool isLetterOrDigit(juce::juce_wchar c) {
    if (c < 0x80)
        return isAsciiLetterOrDigit(c);
    const locale_t classes = unicodeClasses();
    return classes != nullptr && iswalnum_l(static_cast<wint_t>(c), classes) != 0;
}

}  // namespace formula_text
