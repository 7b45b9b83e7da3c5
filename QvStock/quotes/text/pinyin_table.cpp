/*
 * Fills a map from a text file, one entry per usable line, and turns names into initials by
 * looking up one character at a time. The shared table is built on the first call of instance, so
 * a missing file leaves it empty for the whole run and only the characters kept as they are come
 * through.
 */
#include "quotes/text/pinyin_table.h"

#include "look/desktop/program_log.h"
#include "look/settings/stored_text.h"

namespace {

// The table of some 20,000 characters takes a few hundred kilobytes.
constexpr std::size_t kMaxTableBytes = 16u << 20;

bool keptAsItIs(juce::juce_wchar c) {
    return c == '*' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || (c >= 0xFF21 && c <= 0xFF3A);
}

}  // namespace

const PinyinTable& PinyinTable::instance() {
    static const PinyinTable table(
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile("PinYin.txt"));
    return table;
}

PinyinTable::PinyinTable(const juce::File& file) {
    juce::StringArray lines;
    juce::String text;
    if (file.exists()) {
        if (const auto read = stored_text::read(file, kMaxTableBytes, text); read.failed())
            QV_PROGRAM_LOG(Warn, "the pinyin table " << file.getFullPathName()
                                                     << " is not read: " << read.getErrorMessage());
    }
    lines.addLines(text);
    for (const auto& line : lines) {
        const int firstSpace = line.indexOfChar(' ');
        // A line without a space, blank ones included, has no second field to store.
        if (firstSpace < 0)
            continue;
        const auto key = line.substring(0, firstSpace);
        const auto rest = line.substring(firstSpace + 1);
        const int secondSpace = rest.indexOfChar(' ');
        // "中 zhong x" stores "zhong"; two spaces in a row store an empty text, which toInitials
        // skips.
        initials[key] = secondSpace < 0 ? rest : rest.substring(0, secondSpace);
    }
}

juce::String PinyinTable::toInitials(const juce::String& text) const {
    juce::String out;
    for (auto p = text.getCharPointer(); !p.isEmpty();) {
        const auto c = p.getAndAdvance();
        if (keptAsItIs(c)) {
            out += juce::String::charToString(c);
            continue;
        }
        // Keys are compared whole, so an entry whose first field has several characters is never
        // found here.
        const auto found = initials.find(juce::String::charToString(c));
        if (found != initials.end() && found->second.isNotEmpty())
            out += found->second.substring(0, 1);
    }
    return out;
}
