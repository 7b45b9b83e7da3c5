#include "look/skin/font_mapping.h"

#include <cstring>
#include <string>

#include <juce_events/juce_events.h>
#include "look/text/utf8.h"
#include "platform/stored_file.h"

namespace fonts {

const char* const defaultFaceName = "Microsoft YaHei";

namespace {

const char* const cjkFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// The file is about 5 MB.
constexpr std::size_t kMaxFontBytes = 64u << 20;
// The file's second face, "WenQuanYi Micro Hei Mono": Latin letters of one width.
constexpr int monospacedFaceIndex = 1;

juce::uint32 bigEndian32(const juce::uint8* p) {
    return (juce::uint32(p[0]) << 24) | (juce::uint32(p[1]) << 16) | (juce::uint32(p[2]) << 8) | juce::uint32(p[3]);
}

// A font collection ("ttcf") holds several faces over shared tables, each face with a table
// directory whose offsets count from the start of the file; JUCE reads the first face of font
// data only. The same bytes with the wanted face's directory moved to the front read as that face
// alone: the directory is moved in place. False, the bytes unchanged, when the data is no
// collection with such a face, or when the directory would cover table data.
bool moveFaceToFront(juce::MemoryBlock& collection, int index) {
    auto* bytes = static_cast<juce::uint8*>(collection.getData());
    const size_t size = collection.getSize();
    const auto readable = [size](size_t at, size_t length) { return at + length <= size; };
    if (!readable(0, 12) || std::memcmp(bytes, "ttcf", 4) != 0 || bigEndian32(bytes + 8) <= juce::uint32(index) ||
        !readable(12 + 4 * size_t(index), 4))
        return false;
    const size_t directory = bigEndian32(bytes + 12 + 4 * index);
    if (!readable(directory, 12))
        return false;
    const size_t tables = (size_t(bytes[directory + 4]) << 8) | bytes[directory + 5];
    const size_t directorySize = 12 + 16 * tables;
    if (!readable(directory, directorySize))
        return false;
    for (size_t t = 0; t < tables; ++t)
        if (bigEndian32(bytes + directory + 12 + 16 * t + 8) < directorySize)
            return false;
    std::memmove(bytes, bytes + directory, directorySize);
    return true;
}

// The names FreeType gives the file's two faces.
const char* const cjkFamily = "WenQuanYi Micro Hei";
const char* const monospacedCjkFamily = "WenQuanYi Micro Hei Mono";

// JUCE lists the faces of .ttf, .otf, .pfb and .pcf files only, not those of a collection (.ttc).
// A link named .ttf to the file makes JUCE list its faces; a face made by name is then read by
// FreeType from the file as its glyphs are asked for, where a face made from bytes in memory holds
// a private copy of the whole 5 MB file. Every font file in the link's folder is read, so the
// folder is one in the user's application data, which no other user may write (not the shared
// temporary folder). True when the faces are listed.
bool listFacesOfFile() {
    const auto folder =
        juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory).getChildFile("QvStock/fonts");
    const auto link = folder.getChildFile("wqy-microhei.ttf");
    // Another copy of the program may make the link at the same time: an existing one is kept.
    if (!link.isSymbolicLink() && folder.createDirectory())
        juce::File(cjkFontFile).createSymbolicLink(link, false);
    if (link.getLinkedTarget() != juce::File(cjkFontFile))
        return false;
    juce::Typeface::scanFolderForFonts(folder);
    const auto names = juce::Font::findAllTypefaceNames();
    return names.contains(cjkFamily) && names.contains(monospacedCjkFamily);
}

juce::Typeface::Ptr listedFace(const char* family) {
    return juce::Typeface::createSystemTypefaceFor(juce::Font(family, 12.0f, juce::Font::plain));
}

// Holds the CJK faces for the life of the JUCE session (faces must go before JUCE shuts down).
// Without the faces listed, they are made from the file's bytes: JUCE keeps a copy of the bytes
// of each face it makes, so the file is read once, its first face made from it, then its bytes
// turned into the monospaced cut in place and that made from them.
class CjkFace : public juce::DeletedAtShutdown {
public:
    CjkFace() {
        if (listFacesOfFile()) {
            typeface = listedFace(cjkFamily);
            monospacedTypeface = listedFace(monospacedCjkFamily);
            return;
        }
        std::string bytes;
        if (!platform::readStoredFile(cjkFontFile, kMaxFontBytes, bytes).ok() || bytes.empty())
            return;
        juce::MemoryBlock data(bytes.data(), bytes.size());
        bytes = {};
        typeface = juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
        if (moveFaceToFront(data, monospacedFaceIndex))
            monospacedTypeface = juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
    }
    ~CjkFace() override { clearSingletonInstance(); }

    juce::Typeface::Ptr typeface;
    juce::Typeface::Ptr monospacedTypeface;

    JUCE_DECLARE_SINGLETON(CjkFace, false)
};

JUCE_IMPLEMENT_SINGLETON(CjkFace)

}  // namespace

bool isMappedFaceName(const juce::String& faceName) {
    static const juce::StringArray mapped{defaultFaceName, utf8("微软雅黑"),
                                          utf8("宋体"), "SimSun", "Arial",
                                          "ArialMT"};
    return mapped.contains(faceName);
}

juce::Typeface::Ptr cjkTypeface() { return CjkFace::getInstance()->typeface; }

bool isMonospacedFaceName(const juce::String& faceName) {
    return faceName == "SimSun" || faceName == utf8("宋体");
}

juce::Typeface::Ptr monospacedCjkTypeface() { return CjkFace::getInstance()->monospacedTypeface; }

juce::Typeface::Ptr mappedTypefaceFor(const juce::Font& font) {
    const auto& name = font.getTypefaceName();
    if (name != juce::Font::getDefaultSansSerifFontName() && !isMappedFaceName(name))
        return nullptr;
    if (isMonospacedFaceName(name))
        if (auto face = monospacedCjkTypeface())
            return face;
    if (auto face = cjkTypeface())
        return face;
    juce::Font systemSans(font);
    systemSans.setTypefaceName(juce::Font::getDefaultSansSerifFontName());
    return juce::Font::getDefaultTypefaceForFont(systemSans);
}

}  // namespace fonts
