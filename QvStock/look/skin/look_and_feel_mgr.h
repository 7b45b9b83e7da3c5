// The skin manager: owns the black and white skins, makes the chosen one JUCE's default
// look-and-feel, points the skin image table at its image folder and remembers the choice across
// runs in "UserCustom/systemStyle.json" under the current directory (owner-only; a damaged one
// is set aside, see damaged_files.h). It also holds the formula colour set read from
// "FormulaColorSet.json", which replaces formula line colours in the white skin. Message thread
// only, apart from the creation of the singleton.
#pragma once

#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

class CLookAndFeelMgr {
public:
    // Creates both skins, reads the formula colour set and applies the stored style (black when
    // the style file is missing, unreadable or names no skin).
    CLookAndFeelMgr();
    // Releases the skin image table, saves the style in force and deletes both skins (after
    // handing JUCE's default look-and-feel back when it is one of them).
    ~CLookAndFeelMgr();

    // 0 black, 1 white.
    int getStyle() const { return style; }
    // Switches to style 0 or 1: reloads the skin image table and makes that skin JUCE's default
    // look-and-feel, so every component receives lookAndFeelChanged. Any other index names no
    // skin and changes nothing.
    void applyStyle(int newStyle);
    // The user's choice of skin: applied, and saved at once, so that a save that fails (a full
    // disk) is told while the user can still act on it (unsaved_changes.h).
    void chooseStyle(int newStyle);
    // Full path of the current skin's image folder, without a trailing separator.
    juce::String getResourceFolder() const;
    // "black" or "white".
    std::string getStyleName() const;
    // A formula line colour (0x00RRGGBB) for the current skin: opaque, and in the white skin
    // replaced by its entry in the formula colour set when there is one.
    juce::Colour mapFormulaColour(int rgb) const;

    // The style file under the current directory.
    static juce::File styleFile();

    JUCE_DECLARE_SINGLETON(CLookAndFeelMgr, false)

private:
    void createLookAndFeels();
    void loadFormulaColourSet();
    void loadStyle();
    void saveStyle() const;

    juce::OwnedArray<juce::LookAndFeel> lookAndFeels;
    int style = 0;
    // False when a damaged style file could not be set aside: it is then not written over.
    bool styleFileWritable = true;
    // Key: colour as six upper-case hex digits; value: array of replacement colours, element k
    // for style k + 1.
    juce::NamedValueSet formulaColourSet;
};
