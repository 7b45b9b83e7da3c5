#include "drawing/line_option.h"

#include <initializer_list>

#include "app/desktop/program_log.h"
#include "app/settings/json_reader.h"
#include "drawing/drawing_files.h"
#include "drawing/line_data.h"

JUCE_IMPLEMENT_SINGLETON(LineOptionMgr)

namespace {

juce::var property(const juce::var& element, const char* key, const juce::var& fallback) {
    const auto* object = element.getDynamicObject();
    if (object == nullptr || !object->hasProperty(key))
        return fallback;
    return object->getProperty(key);
}

LineOption optionFrom(const juce::var& element) {
    LineOption o;
    o.lineId = static_cast<int>(property(element, "LINEID", -1));
    o.backgroundColour = juce::Colour(static_cast<juce::uint32>(static_cast<int>(property(element, "BACKGROUDCOLOR", 0))));
    o.colour = juce::Colour(static_cast<juce::uint32>(static_cast<int>(property(element, "COLOUR", 0))));
    const juce::String face = property(element, "TYPEFACENAME", line_style::storedDefaultFace).toString();
    const auto height = static_cast<float>(static_cast<double>(property(element, "FONTHEIGHT", 15.0)));
    const int flags = static_cast<int>(property(element, "STYLEFLAGS", 0));
    o.font = juce::Font(face, height, flags);
    o.font.setItalic(static_cast<bool>(property(element, "FONTITALIC", false)));
    o.thick = static_cast<float>(static_cast<int>(property(element, "LINETHICK", 1)));
    o.lineMode = static_cast<int>(property(element, "LINEMODE", 1));
    const int skinColour = static_cast<int>(property(element, "SKINLINECOLOUR", -1));
    if (skinColour >= 0 && skinColour < line_style::skinLineColourCount)
        o.skinColour = skinColour;
    return o;
}

juce::var elementFrom(const LineOption& o) {
    auto* object = new juce::DynamicObject();
    object->setProperty("LINEID", o.lineId);
    object->setProperty("BACKGROUDCOLOR", static_cast<int>(o.backgroundColour.getARGB()));
    object->setProperty("COLOUR", static_cast<int>(o.colour.getARGB()));
    object->setProperty("TYPEFACENAME", o.font.getTypefaceName());
    object->setProperty("FONTHEIGHT", static_cast<double>(o.font.getHeight()));
    object->setProperty("STYLEFLAGS", o.font.getStyleFlags());
    object->setProperty("FONTITALIC", o.font.isItalic());
    object->setProperty("LINETHICK", static_cast<int>(o.thick));
    object->setProperty("LINEMODE", o.lineMode);
    if (o.skinColour >= 0)
        object->setProperty("SKINLINECOLOUR", o.skinColour);
    return juce::var(object);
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
    file = drawing_files::optionsFile(drawing_files::drawLineFolder());
    if (file == juce::File() || !file.existsAsFile())
        return;
    juce::var parsed;
    auto result = json_reader::parseFile(file, parsed);
    if (result.wasOk() && !parsed.isArray())
        result = juce::Result::fail("not a JSON array");
    if (result.failed()) {
        writable = drawing_files::setAside(file, result.getErrorMessage());
        return;
    }
    for (const auto& element : *parsed.getArray())
        options.push_back(optionFrom(element));
}

bool LineOptionMgr::save() {
    if (file == juce::File() || !writable)
        return false;
    juce::Array<juce::var> array;
    for (const auto& o : options)
        array.add(elementFrom(inSkin(o)));
    if (!drawing_files::write(file, juce::JSON::toString(juce::var(array), false, 20))) {
        QV_PROGRAM_LOG(Error, "cannot write the drawing tools' default styles to " << file.getFullPathName());
        return false;
    }
    return true;
}
