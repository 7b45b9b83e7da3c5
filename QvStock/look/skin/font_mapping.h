// The program's texts name Windows faces ("Microsoft YaHei", "微软雅黑", "宋体", "SimSun",
// "Arial", "ArialMT"). This is the one place that maps them, and the default sans-serif face, to
// the installed CJK face; "SimSun" and "宋体", whose Latin letters all have one width, map to its
// monospaced cut.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace fonts {

// The face name that the skins make JUCE's default sans-serif face.
extern const char* const defaultFaceName;

// True for a face name that draws with the CJK face.
bool isMappedFaceName(const juce::String& faceName);

// The installed CJK face, read once from its font file; null when the file is missing.
juce::Typeface::Ptr cjkTypeface();
// Its monospaced cut; null when the file lacks it.
juce::Typeface::Ptr monospacedCjkTypeface();
// True for the face names that draw with the monospaced cut.
bool isMonospacedFaceName(const juce::String& faceName);

// The face a font draws with: the monospaced cut for "SimSun" and "宋体", the CJK face for the
// default sans-serif face and the other mapped names (the system's default sans-serif face when
// the CJK file is missing); null for any other name, which the caller resolves as usual.
juce::Typeface::Ptr mappedTypefaceFor(const juce::Font& font);

}  // namespace fonts
