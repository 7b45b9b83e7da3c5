/*
 * Keeps one default style per drawing tool in memory and mirrors the list to a JSON file. Loading
 * turns stored records into live options, and saving does the reverse. Colours that follow the
 * skin are resolved through their index both when an option is looked up and when it is written,
 * so the colour held in the list may belong to another skin. The file chosen at load time stays
 * the target of later saves.
 */
#include "drawing/line_option.h"

#include <initializer_list>

#include "look/desktop/program_log.h"
#include "drawing/drawing_files.h"
#include "drawing/line_data.h"
#include "drawing/line_option_file.h"

JUCE_IMPLEMENT_SINGLETON(LineOptionMgr)

namespace {

LineOption optionFrom(const StoredLineOption& stored) {
    LineOption o;
    o.lineId = stored.lineId;
    o.backgroundColour = juce::Colour(stored.backgroundArgb);
    o.colour = juce::Colour(stored.argb);
    const auto face = stored.face.isNotEmpty() ? stored.face : juce::String(line_style::storedDefaultFace);
    o.font = juce::Font(face, static_cast<float>(stored.fontHeight), stored.styleFlags);
    // Applied after the style flags, so the separate italic field decides even when the flags
    // disagree.
    o.font.setItalic(stored.italic);
    o.thick = static_cast<float>(stored.thick);
    o.lineMode = stored.lineMode;
    // An index outside the skin's range leaves the default of -1, so the stored colour is then
    // used as fixed.
    if (stored.skinColour >= 0 && stored.skinColour < line_style::skinLineColourCount)
        o.skinColour = stored.skinColour;
    return o;
}

StoredLineOption storedFrom(const LineOption& o) {
    StoredLineOption stored;
    stored.lineId = o.lineId;
    stored.backgroundArgb = o.backgroundColour.getARGB();
    stored.argb = o.colour.getARGB();
    stored.face = o.font.getTypefaceName();
    stored.fontHeight = static_cast<double>(o.font.getHeight());
    stored.styleFlags = o.font.getStyleFlags();
    stored.italic = o.font.isItalic();
    // The cast drops the fraction: a width of 2.5 is stored as 2.
    stored.thick = static_cast<int>(o.thick);
    stored.lineMode = o.lineMode;
    stored.skinColour = o.skinColour;
    return stored;
}

// The colour as the skin in use shows it.
LineOption inSkin(LineOption o) {
    if (o.skinColour >= 0)
        o.colour = line_style::skinLineColour(o.skinColour);
    return o;
}

// The index the colour follows: the first of the candidates whose colour (or built-in colour)
// in the skin in use it is; -1 for none.
int followedIndex(juce::Colour colour, std::initializer_list<int> candidates) {
    for (const int index : candidates)
        if (line_style::standsForSkinLineColour(colour, index))
            return index;
    return -1;
}

}  // namespace

LineOptionMgr::LineOptionMgr() { load(); }

LineOptionMgr::~LineOptionMgr() {
    save();
    clearSingletonInstance();
}

bool LineOptionMgr::find(int id, LineOption& option) const {
    for (const auto& o : options)
        if (o.lineId == id) {
            option = inSkin(o);
            return true;
        }
    return false;
}

void LineOptionMgr::store(const LineOption& option) {
    for (auto& o : options)
        if (o.lineId == option.lineId) {
            // The option's own index is tried first, then the entry's. With -1 in the option and 3
            // in the entry, a colour that still stands for index 3 keeps following it; one
            // matching neither gives -1 and becomes fixed.
            o.skinColour = followedIndex(option.colour, {option.skinColour, o.skinColour});
            o.colour = option.colour;
            o.backgroundColour = option.backgroundColour;
            o.font = option.font;
            o.thick = option.thick;
            o.lineMode = option.lineMode;
            return;
        }
    options.push_back(option);
    options.back().skinColour = followedIndex(option.colour, {option.skinColour});
}

void LineOptionMgr::load() {
    options.clear();
    writable = true;
    // Bound before the existence check, so an account without a file yet can still get one on
    // save.
    file = drawing_files::optionsFile(drawing_files::drawLineFolder());
    if (file == juce::File() || !file.existsAsFile())
        return;
    std::vector<StoredLineOption> stored;
    if (const auto result = line_option_file::read(file, stored); result.failed()) {
        // If the unreadable file cannot be moved away, this turns false and save leaves that file
        // untouched; the list stays empty either way.
        writable = drawing_files::setAside(file, result.getErrorMessage());
        return;
    }
    for (const auto& o : stored)
        options.push_back(optionFrom(o));
}

bool LineOptionMgr::save() {
    if (file == juce::File() || !writable)
        return false;
    std::vector<StoredLineOption> stored;
    for (const auto& o : options)
        stored.push_back(storedFrom(inSkin(o)));
    if (!drawing_files::write(file, line_option_file::text(stored))) {
        QV_PROGRAM_LOG(Error, "cannot write the drawing tools' default styles to " << file.getFullPathName());
        return false;
    }
    return true;
}
