// Renders every widget and every skin picture of the program, in both skins, so a person can
// look at them.
//
//   qv_gallery <output folder> [<folder holding res>]
//
// writes <output>/black/ and <output>/white/: one picture per widget family and per dialog,
// the skin folder's pictures under images/ and the embedded pictures under embedded/, plus one
// overview sheet per skin (<output>/overview_black.png, overview_white.png). The skins read
// their pictures from "res" in the given folder (the current directory by default). Exits
// with 1 when a picture is missing or a file could not be written and read back.
#include <iostream>
#include <memory>
#include <set>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gallery/gallery.h"
#include "look/images/embedded_skin_images.h"
#include "look/images/skin_image_mgr.h"
#include "look/images/stored_image.h"
#include "look/images/skin_image_table.h"
#include "look/skin/colour_ids.h"
#include "look/skin/skins.h"
#include "look/text/utf8.h"

namespace {

const char* const skinNames[] = {"black", "white"};
// Embedded picture ids that every skin must have.
constexpr int firstEmbeddedId = 2, lastEmbeddedId = 29;

class Gallery {
public:
    explicit Gallery(juce::File output_) : output(std::move(output_)) {}

    void renderSkin(int style);
    bool succeeded() const { return failures == 0; }

private:
    void write(const juce::File& file, const juce::Image& image);
    void fail(const juce::String& what) {
        std::cerr << what << "\n";
        ++failures;
    }
    std::vector<Tile> skinFolderPictures(const LookAndFeelBase& skin, const juce::File& folder);
    std::vector<Tile> embeddedPictures(int style, const juce::File& folder);

    const juce::File output;
    int failures = 0;
};

// Writes the PNG and reads it back: the gallery's own check that every picture exists.
void Gallery::write(const juce::File& file, const juce::Image& image) {
    if (!image.isValid()) {
        fail("nothing drawn for " + file.getFullPathName());
        return;
    }
    juce::MemoryOutputStream png;
    if (!file.getParentDirectory().createDirectory() || !juce::PNGImageFormat().writeImageToStream(image, png) ||
        !file.replaceWithData(png.getData(), png.getDataSize())) {
        fail("cannot write " + file.getFullPathName());
        return;
    }
    // Read back as JUCE reads any picture, apart from the program's cache: the gallery checks what it wrote.
    if (file.getSize() == 0 || !juce::ImageFileFormat::loadFrom(file).isValid())
        fail("cannot read back " + file.getFullPathName());
}

std::vector<Tile> Gallery::skinFolderPictures(const LookAndFeelBase& skin, const juce::File& folder) {
    // Every row of the skin image table must have loaded.
    for (const auto& row : skinImageRows()) {
        std::vector<juce::Image> images;
        if (!CSkinImageMgr::getInstance()->getImages(row.id, images))
            fail("skin image " + juce::String(row.id) + " (" + juce::String(row.files[0]) + ") did not load");
    }

    std::vector<Tile> tiles;
    const juce::File source(skin.getResourceFolder());
    auto files = source.findChildFiles(juce::File::findFiles, false, "*.png");
    files.sort();
    for (const auto& file : files) {
        const auto image = stored_image::load(file);
        write(folder.getChildFile(file.getFileName()), image);
        tiles.push_back({file.getFileNameWithoutExtension(), image});
    }
    if (tiles.empty())
        fail("no pictures in " + source.getFullPathName());
    return tiles;
}

std::vector<Tile> Gallery::embeddedPictures(int style, const juce::File& folder) {
    std::vector<Tile> tiles;
    for (int id = firstEmbeddedId; id <= lastEmbeddedId; ++id) {
        const auto image = loadEmbeddedSkinImage(style, id);
        write(folder.getChildFile(juce::String(id) + ".png"), image);
        tiles.push_back({"embedded " + juce::String(id), image});
    }
    return tiles;
}

void Gallery::renderSkin(int style) {
    std::unique_ptr<LookAndFeelBase> skin;
    if (style == 0)
        skin = std::make_unique<LookAndFeel_S1>();
    else
        skin = std::make_unique<LookAndFeel_S2>();
    juce::LookAndFeel::setDefaultLookAndFeel(skin.get());
    juce::Typeface::clearTypefaceCache();
    CSkinImageMgr::getInstance()->loadSkin(skin->getResourceFolder());

    const SheetColours colours{skin->findColour(colour_ids::quoteListBackground),
                               skin->findColour(colour_ids::statusBarText)};
    const auto folder = output.getChildFile(skinNames[style]);

    std::vector<GalleryPicture> widgets = {
        {"hv_buttons", hvButtonPanel(colours)},
        {"sub_hv_buttons", subHvButtonPanel(colours)},
        {"gradient_buttons", gradientButtonPanel(colours)},
        {"arrow_buttons", arrowButtonPanel(colours)},
        {"tab_bar", tabBarPanel(colours)},
        {"group_tab_bar", groupTabBarPanel(colours)},
        {"popup_menu_tab_bar", popupMenuTabBarPanel(colours)},
        {"scroll_bars", scrollBarPanel(colours)},
        {"title_bar_buttons", titleBarButtonPanel(colours)},
        {"popup_menus", popupMenuPanel(colours)},
    };
    for (auto& dialog : dialogPictures())
        widgets.push_back(std::move(dialog));

    std::vector<Tile> widgetTiles;
    for (const auto& picture : widgets) {
        write(folder.getChildFile(picture.name + ".png"), picture.image);
        widgetTiles.push_back({picture.name, picture.image});
    }
    const auto images = skinFolderPictures(*skin, folder.getChildFile("images"));
    const auto embedded = embeddedPictures(style, folder.getChildFile("embedded"));

    TileSheet overview(colours);
    constexpr int overviewWidth = 1800;
    overview.addFlowing(widgetTiles, overviewWidth);
    overview.addFlowing(images, overviewWidth);
    overview.addFlowing(embedded, overviewWidth);
    write(output.getChildFile(juce::String("overview_") + skinNames[style] + ".png"), overview.render());

    CSkinImageMgr::deleteInstance();
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    juce::Typeface::clearTypefaceCache();
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: qv_gallery <output folder> [<folder holding res>]\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    // Dialog frames place themselves on the main display.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr) {
        std::cerr << "qv_gallery needs a display (run it under xvfb-run)\n";
        return 2;
    }
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile(utf8(argv[1]));
    if (argc == 3 && !juce::File::getCurrentWorkingDirectory()
                          .getChildFile(utf8(argv[2]))
                          .setAsCurrentWorkingDirectory()) {
        std::cerr << "no folder " << argv[2] << "\n";
        return 2;
    }

    Gallery gallery(output);
    for (int style = 0; style < 2; ++style)
        gallery.renderSkin(style);
    juce::ImageCache::releaseUnusedImages();
    if (!gallery.succeeded())
        return 1;
    std::cout << "gallery written to " << output.getFullPathName() << "\n";
    return 0;
}
