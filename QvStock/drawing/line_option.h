// The default style of every tool kind (width, line mode, colours, font), so a new object looks
// like the last style chosen for its tool; id 70 is the free-hand pen's. Kept in
// "LineOption.json" in the account's DrawLine folder (drawing_files.h): read when the manager is
// made, written when it goes, always to the folder it was read from, whoever is logged in by
// then. A file that does not parse (or is not an array) is set aside and never written over.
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
};

class LineOptionMgr {
public:
    LineOptionMgr();
    // Saves.
    virtual ~LineOptionMgr();

    JUCE_DECLARE_SINGLETON(LineOptionMgr, false)

    // Copies the first entry of the id into option; false when there is none.
    bool find(int id, LineOption& option) const;
    // Replaces the style of the entry with the same id, or appends the option.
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
