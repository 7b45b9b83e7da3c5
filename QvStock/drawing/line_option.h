// The default style of every tool kind (width, line mode, colours, font), so a new object looks
// like the last style chosen for its tool; id 70 is the free-hand pen's. Kept in
// "LineOption.json" in the account's DrawLine folder (drawing_files.h): read when the manager is
// made, written when it goes, always to the folder it was read from, whoever is logged in by
// then. A file that does not parse (or is not an array) is set aside and never written over.
// A default whose colour is the random skin line colour its tool's first object got (never one
// the user chose) follows the skin: it is kept as the index of that colour among the skin's
// line colours and gives that index's colour of the skin in use, so a light colour of the dark
// skin never becomes a default on the white one. A colour the user chose stays as chosen.
//
// Message thread only; the singleton holder's lock guards its creation.
#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

struct LineOption {
    int lineId = -1;
    float thick = 1.0f;
    int lineMode = 1;
    juce::Colour colour;
    juce::Colour backgroundColour;
    juce::Font font;
    // The index (line_style::skinLineColour) the colour follows across skins; -1 when it is
    // fixed. Kept only while colour is that index's colour in the skin in use.
    int skinColour = -1;
};

class LineOptionMgr {
public:
    LineOptionMgr();
    // Saves.
    virtual ~LineOptionMgr();

    JUCE_DECLARE_SINGLETON(LineOptionMgr, false)

    // Copies the first entry of the id into option, its colour in the skin in use when it
    // follows the skin; false when there is none.
    bool find(int id, LineOption& option) const;
    // Replaces the style of the entry with the same id, or appends the option. The entry follows
    // the skin when the colour stored is the skin's colour of the index the option or the entry
    // followed, else its colour is fixed.
    void store(const LineOption& option);

    // Reads the file of the current account's folder and binds the manager to it.
    void load();
    // Writes the entries to the file the manager was loaded for. False when nothing was written
    // (no file for the account, a damaged file that stayed in place, a failed write).
    bool save();

    const juce::File& getFile() const { return file; }

private:
    std::vector<LineOption> options;
    juce::File file;
    bool writable = true;

    JUCE_DECLARE_NON_COPYABLE(LineOptionMgr)
};
