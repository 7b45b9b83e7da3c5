/*
 * Picks the typeface for a font: the default sans-serif name and a short list of known names share
 * one CJK face read from a system font file, and any other name gives null. If that file cannot be
 * used, the system's sans-serif face takes its place.
 */
#include "app/skin/font_mapping.h"

#include <juce_events/juce_events.h>

namespace fonts {

const char* const defaultFaceName = "Microsoft YaHei";

namespace {

const char* const cjkFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Holds the CJK face for the life of the JUCE session (faces must go before JUCE shuts down).
class CjkFace : public juce::DeletedAtShutdown {
public:
    // The file is tried once per instance; a missing or empty one leaves typeface null.
    CjkFace() {
        juce::MemoryBlock data;
        if (juce::File(cjkFontFile).loadFileAsData(data) && data.getSize() > 0)
            typeface = juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
    }
    // Clears the singleton pointer, so it does not go on pointing at a deleted object.
    ~CjkFace() override { clearSingletonInstance(); }

    juce::Typeface::Ptr typeface;

    JUCE_DECLARE_SINGLETON(CjkFace, false)
};

JUCE_IMPLEMENT_SINGLETON(CjkFace)

}  // namespace

bool isMappedFaceName(const juce::String& faceName) {
    static const juce::StringArray mapped{defaultFaceName, juce::String::fromUTF8(u8"微软雅黑"),
                                          juce::String::fromUTF8(u8"宋体"), "SimSun", "Arial",
                                          "ArialMT"};
    // The comparison is case-sensitive: "Arial" is mapped, "arial" is not.
    return mapped.contains(faceName);
}

juce::Typeface::Ptr cjkTypeface() { return CjkFace::getInstance()->typeface; }

juce::Typeface::Ptr mappedTypefaceFor(const juce::Font& font) {
    const auto& name = font.getTypefaceName();
    if (name != juce::Font::getDefaultSansSerifFontName() && !isMappedFaceName(name))
        return nullptr;
    if (auto face = cjkTypeface())
        return face;
    juce::Font systemSans(font);
    // The copy keeps the font's height and style; only the name changes.
    systemSans.setTypefaceName(juce::Font::getDefaultSansSerifFontName());
    return juce::Font::getDefaultTypefaceForFont(systemSans);
}

}  // namespace fonts
