/*
 * Owns the two skins and keeps the chosen one across runs. Construction creates the skins and the
 * formula colour table before it applies the stored style; destruction writes the style back and
 * withdraws the default look before deleting the skins. applyStyle switches the style number, the
 * image table and JUCE's default look together, so that they agree.
 */
#include "app/skin/look_and_feel_mgr.h"

#include "app/skin/look_and_feel_base.h"
#include "app/skin/skin_image_access.h"
#include "app/skin/skins.h"

JUCE_IMPLEMENT_SINGLETON(CLookAndFeelMgr)

namespace {

const char* const styleKey = "systemStyle";

// These numbers are also the skins' indexes in lookAndFeels; a further skin needs both places
// changed.
bool namesSkin(int style) { return style == 0 || style == 1; }

}  // namespace

CLookAndFeelMgr::CLookAndFeelMgr() {
    // Must come before loadStyle, which picks a skin out of the filled array.
    createLookAndFeels();
    loadStyle();
}

CLookAndFeelMgr::~CLookAndFeelMgr() {
    skin_images::releaseTable();
    clearSingletonInstance();
    saveStyle();
    formulaColourSet.clear();
    auto& current = juce::LookAndFeel::getDefaultLookAndFeel();
    // The default is withdrawn only if it is one of these skins, and before they are deleted, or
    // JUCE would keep a dangling pointer. A look set by someone else stays.
    if (lookAndFeels.contains(&current))
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    lookAndFeels.clear();
}

juce::File CLookAndFeelMgr::styleFile() {
    return juce::File::getCurrentWorkingDirectory().getChildFile("UserCustom").getChildFile("systemStyle.json");
}

void CLookAndFeelMgr::createLookAndFeels() {
    // The order of adding fixes the style numbers: the first is 0, the second 1.
    lookAndFeels.add(new LookAndFeel_S1());
    lookAndFeels.add(new LookAndFeel_S2());
    loadFormulaColourSet();
}

void CLookAndFeelMgr::loadFormulaColourSet() {
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile("FormulaColorSet.json");
    if (!file.existsAsFile())
        return;
    const auto parsed = juce::JSON::parse(file.loadFileAsString());
    // Text that is not a JSON object leaves the set empty, and then colours pass through unmapped.
    if (auto* object = parsed.getDynamicObject())
        formulaColourSet = object->getProperties();
}

void CLookAndFeelMgr::loadStyle() {
    const auto file = styleFile();
    int stored = 0;
    // A missing key or unreadable JSON converts to 0. A stored 5 names no skin and also ends up as
    // 0.
    if (file.existsAsFile())
        stored = static_cast<int>(juce::JSON::parse(file.loadFileAsString())[styleKey]);
    applyStyle(namesSkin(stored) ? stored : 0);
}

void CLookAndFeelMgr::saveStyle() const {
    const auto file = styleFile();
    if (!file.getParentDirectory().createDirectory())
        return;

    auto* object = new juce::DynamicObject();
    object->setProperty(styleKey, style);
    // The var takes over the reference-counted object, so nothing has to delete it.
    const juce::var value(object);

    // Written beside the file and moved over it, so an interrupted write never leaves half a file.
    juce::TemporaryFile temporary(file);
    {
        // The inner scope closes the stream before the temporary file is moved over the target.
        // Returning early keeps the old file.
        juce::FileOutputStream out(temporary.getFile(), 16384);
        if (!out.openedOk())
            return;
        juce::JSON::writeToStream(out, value, false, 20);
        out.flush();
        if (out.getStatus().failed())
            return;
    }
    temporary.overwriteTargetFileWithTemporary();
}

void CLookAndFeelMgr::applyStyle(int newStyle) {
    // An index out of range gives null, and the call then leaves the current skin untouched.
    auto* skin = dynamic_cast<LookAndFeelBase*>(lookAndFeels[newStyle]);
    if (skin == nullptr)
        return;
    style = newStyle;
    skin_images::loadSkin(skin->getResourceFolder());
    juce::LookAndFeel::setDefaultLookAndFeel(skin);
    // Faces resolved under the previous default may map differently under this one.
    juce::Typeface::clearTypefaceCache();
}

juce::String CLookAndFeelMgr::getResourceFolder() const {
    if (const auto* skin = dynamic_cast<const LookAndFeelBase*>(lookAndFeels[style]))
        return skin->getResourceFolder();
    return {};
}

std::string CLookAndFeelMgr::getStyleName() const { return style == 1 ? "white" : "black"; }

juce::Colour CLookAndFeelMgr::mapFormulaColour(int rgb) const {
    // Drops the top byte and sets full opacity, so 0x0000ff becomes 0xff0000ff.
    const auto opaque = [](juce::uint32 value) { return juce::Colour(0xff000000u | (value & 0x00ffffffu)); };
    const auto colour = opaque(static_cast<juce::uint32>(rgb));
    if (style == 0 || formulaColourSet.isEmpty())
        return colour;

    // Keys are six upper-case hex digits: 0xff becomes "ff", is padded to "0000ff" and looked up
    // as "0000FF".
    const auto key = juce::String::toHexString(rgb).paddedLeft('0', 6).toUpperCase();
    const auto* entry = formulaColourSet.getVarPointer(juce::Identifier(key));
    if (entry == nullptr || !entry->isArray() || entry->size() == 0)
        return colour;
    // Style 0 returned above, so style 1 reads the first entry of the array.
    return opaque(static_cast<juce::uint32>((*entry)[style - 1].toString().getHexValue32()));
}
