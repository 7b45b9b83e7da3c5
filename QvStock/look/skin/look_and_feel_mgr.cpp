/*
 * Both skins are built at start and the stored style is applied; from then on the style changes
 * only in applyStyle, which keeps the index, the skin image table and JUCE's default look-and-feel
 * in step. The style number doubles as the position in the skin array. A style the user chooses is
 * written at once, and the one in force is written again at destruction, unless a damaged style
 * file could not be moved away.
 */
#include "look/skin/look_and_feel_mgr.h"

#include "look/settings/unsaved_changes.h"
#include "look/text/utf8.h"
#include "look/settings/damaged_files.h"
#include "look/settings/json_reader.h"
#include "look/settings/owner_only.h"
#include "look/skin/look_and_feel_base.h"
#include "look/skin/skin_image_access.h"
#include "look/skin/skins.h"
#include "platform/log.h"

JUCE_IMPLEMENT_SINGLETON(CLookAndFeelMgr)

namespace {

const char* const styleKey = "systemStyle";

bool namesSkin(int style) { return style == 0 || style == 1; }

}  // namespace

CLookAndFeelMgr::CLookAndFeelMgr() {
    createLookAndFeels();
    loadStyle();
}

CLookAndFeelMgr::~CLookAndFeelMgr() {
    skin_images::releaseTable();
    clearSingletonInstance();
    saveStyle();
    formulaColourSet.clear();
    // JUCE does not own its default look-and-feel, so a skin must stop being the default before
    // clear() deletes it; a default set from elsewhere is left alone.
    auto& current = juce::LookAndFeel::getDefaultLookAndFeel();
    if (lookAndFeels.contains(&current))
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    lookAndFeels.clear();
}

juce::File CLookAndFeelMgr::styleFile() {
    return juce::File::getCurrentWorkingDirectory().getChildFile("UserCustom").getChildFile("systemStyle.json");
}

void CLookAndFeelMgr::createLookAndFeels() {
    // The order matters: position 0 must hold style 0 and position 1 style 1.
    lookAndFeels.add(new LookAndFeel_S1());
    lookAndFeels.add(new LookAndFeel_S2());
    loadFormulaColourSet();
}

void CLookAndFeelMgr::loadFormulaColourSet() {
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile("FormulaColorSet.json");
    if (!file.existsAsFile())
        return;
    // Part of the installation, never written by the program: a damaged one is logged and the
    // formula colours stay as they are.
    juce::var parsed;
    const auto outcome = json_reader::parseFile(file, parsed);
    if (auto* object = parsed.getDynamicObject())
        formulaColourSet = object->getProperties();
    else
        QV_LOG_AT(platform::log::createLogger("QvStock"), platform::log::Level::Error,
                  "cannot read " << file.getFullPathName() << " ("
                                 << (outcome.failed() ? outcome.getErrorMessage() : juce::String("no JSON object"))
                                 << "); the formula colours stay unchanged");
}

void CLookAndFeelMgr::loadStyle() {
    const auto file = styleFile();
    int stored = 0;
    if (file.existsAsFile()) {
        juce::var parsed;
        const auto outcome = json_reader::parseFile(file, parsed);
        // An object without the key reads as 0, the black skin. Without an object the file is set
        // aside; if that fails, movedTo is empty and saveStyle writes nothing for the rest of the
        // run.
        if (parsed.getDynamicObject() != nullptr)
            stored = static_cast<int>(parsed[styleKey]);
        else
            styleFileWritable = damaged_files::setAside(
                file, outcome.failed() ? outcome.getErrorMessage() : juce::String("it holds no JSON object")).movedTo != juce::File();
    }
    applyStyle(namesSkin(stored) ? stored : 0);
}

void CLookAndFeelMgr::saveStyle() const {
    const auto file = styleFile();
    if (!styleFileWritable)
        return;
    const auto what = utf8("界面风格");
    if (!makeOwnerOnlyFolder(file.getParentDirectory())) {
        unsaved_changes::failed(what, utf8("无法建立文件夹 ") + file.getParentDirectory().getFullPathName());
        return;
    }
    auto* object = new juce::DynamicObject();
    object->setProperty(styleKey, style);
    unsaved_changes::save(what, file, juce::JSON::toString(juce::var(object), false, 20));
}

void CLookAndFeelMgr::applyStyle(int newStyle) {
    // An index outside the array yields null and the cast keeps it null, so style 2 returns here
    // before anything has changed.
    auto* skin = dynamic_cast<LookAndFeelBase*>(lookAndFeels[newStyle]);
    if (skin == nullptr)
        return;
    style = newStyle;
    // The images are loaded first because setting the default sends lookAndFeelChanged at once,
    // and a component reacting to it must find the new skin's pictures.
    skin_images::loadSkin(skin->getResourceFolder());
    juce::LookAndFeel::setDefaultLookAndFeel(skin);
    // Faces resolved under the previous default may map differently under this one.
    juce::Typeface::clearTypefaceCache();
}

void CLookAndFeelMgr::chooseStyle(int newStyle) {
    applyStyle(newStyle);
    // applyStyle reports nothing, so an index it refused shows only as a style that differs, and
    // is not saved.
    if (style == newStyle)
        saveStyle();
}

juce::String CLookAndFeelMgr::getResourceFolder() const {
    if (const auto* skin = dynamic_cast<const LookAndFeelBase*>(lookAndFeels[style]))
        return skin->getResourceFolder();
    return {};
}

std::string CLookAndFeelMgr::getStyleName() const { return style == 1 ? "white" : "black"; }

juce::Colour CLookAndFeelMgr::mapFormulaColour(int rgb) const {
    const auto opaque = [](juce::uint32 value) { return juce::Colour(0xff000000u | (value & 0x00ffffffu)); };
    const auto colour = opaque(static_cast<juce::uint32>(rgb));
    if (style == 0 || formulaColourSet.isEmpty())
        return colour;

    // Builds the key form of the set: 0x0000ff gives "ff", then "0000ff", then "0000FF".
    const auto key = juce::String::toHexString(rgb).paddedLeft('0', 6).toUpperCase();
    const auto* entry = formulaColourSet.getVarPointer(juce::Identifier(key));
    if (entry == nullptr || !entry->isArray() || entry->size() == 0)
        return colour;
    // The white skin, style 1, takes element 0; whatever the entry holds above 24 bits is replaced
    // by full opacity.
    return opaque(static_cast<juce::uint32>((*entry)[style - 1].toString().getHexValue32()));
}
