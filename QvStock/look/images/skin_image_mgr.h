// The skin image table: the pictures of the current skin's folder by image id (see
// skin_image_table.h), three per id, and the users' pictures. The skin manager reloads it
// from the new skin's folder on every skin switch; components ask again for their pictures
// in lookAndFeelChanged. A skin's pictures are decoded when their id is first asked for, not
// when the skin loads: the login window needs a few of them, the skin holds about a hundred.
// Message thread only, apart from creating and deleting the singleton.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <vector>

class CSkinImageMgr {
public:
    JUCE_DECLARE_SINGLETON(CSkinImageMgr, false)

    CSkinImageMgr() = default;
    ~CSkinImageMgr();

    // Empties the table and loads every row of the skin image table from the folder (a
    // relative folder is taken below the current directory).
    void loadSkin(const juce::String& folder);

    // Loads one row: nothing when a name is empty or any of the three files is missing; a
    // file that is not a readable picture gives a null image. An id already present keeps its
    // pictures.
    void addImages(const juce::String& folder, int id, const juce::String& name0, const juce::String& name1,
                   const juce::String& name2);

    // Out becomes the id's three pictures (normal, mouse-over, pressed) and the result true;
    // false with out empty when the id has no entry. The first call for an id decodes its files
    // as they are then; later calls hand out the same pictures.
    bool getImages(int id, std::vector<juce::Image>& out);

    // The picture "res/head_portraits/<name>.png" below the current directory, read afresh on
    // every call; a null image when it does not exist or the name is not a plain file name.
    juce::Image loadHeadPortrait(const juce::String& name) const;

private:
    // An id's three files, and their pictures once asked for.
    struct Entry {
        std::vector<juce::File> files;
        std::vector<juce::Image> images;
    };
    std::map<int, Entry> table_;

    JUCE_DECLARE_NON_COPYABLE(CSkinImageMgr)
};
