// The skin image table: loading the rows of a skin folder, the ids that must stay out of the
// table, skin switches and the users' pictures.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>

#include "look/images/skin_image_mgr.h"
#include "look/images/skin_image_table.h"
#include "look/skin/colour_ids.h"
#include "look/skin/skins.h"
#include "test_support/pictures.h"
#include "fifo_in_place.h"
#include "test_support/scratch_folder.h"

namespace {

// A fresh current directory per test, with JUCE's GUI side initialised.
class SkinFolderTest : public ScratchFolderTest {
protected:
    SkinFolderTest() : ScratchFolderTest("skin_images") {}

    static void SetUpTestSuite() { juce_ = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    static void TearDownTestSuite() { juce_.reset(); }

    // A 4 x 3 picture of one colour.
    static void writePicture(const juce::File& file, juce::Colour colour) { writeSolidPng(file, colour, 4, 3); }

    // Every file of the table, each in a colour of its own (the index of its name).
    static std::map<std::string, juce::Colour> fillFolder(const juce::File& folder, juce::uint8 blue) {
        std::map<std::string, juce::Colour> colours;
        for (const auto& row : skinImageRows())
            for (const auto& name : row.files)
                colours.emplace(name, juce::Colour(static_cast<juce::uint8>(colours.size()), 40, blue));
        for (const auto& [name, colour] : colours) writePicture(folder.getChildFile(name), colour);
        return colours;
    }

    static juce::Colour colourOf(const juce::Image& image) { return image.getPixelAt(1, 1); }

    CSkinImageMgr table_;

private:
    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce_;
};

TEST_F(SkinFolderTest, EveryRowLoadsItsThreePicturesInOrder) {
    const auto colours = fillFolder(dir.getChildFile("res"), 1);
    table_.loadSkin(dir.getChildFile("res").getFullPathName());

    for (const auto& row : skinImageRows()) {
        SCOPED_TRACE(row.id);
        std::vector<juce::Image> images;
        ASSERT_TRUE(table_.getImages(row.id, images));
        ASSERT_EQ(images.size(), 3u);
        for (size_t k = 0; k < 3; ++k) EXPECT_EQ(colourOf(images[k]), colours.at(row.files[k])) << row.files[k];
    }
    std::vector<juce::Image> dataSetting;
    ASSERT_TRUE(table_.getImages(25, dataSetting));
    EXPECT_EQ(colourOf(dataSetting[0]), colourOf(dataSetting[2]));
}

// Loading a skin decodes none of its pictures: the program's start reads only those its login
// window shows. An id's pictures are the files as they are when it is first asked for, and stay
// those pictures after.
TEST_F(SkinFolderTest, PicturesAreReadWhenTheirIdIsFirstAskedFor) {
    const auto colours = fillFolder(dir.getChildFile("res"), 4);
    table_.loadSkin(dir.getChildFile("res").getFullPathName());
    const juce::File close = dir.getChildFile("res/system_menu_close_normal.png");
    writePicture(close, juce::Colours::orange);

    std::vector<juce::Image> images;
    ASSERT_TRUE(table_.getImages(20, images));
    EXPECT_EQ(colourOf(images[0]), juce::Colours::orange);
    EXPECT_EQ(colourOf(images[1]), colours.at("system_menu_close.png"));

    writePicture(close, juce::Colours::teal);
    ASSERT_TRUE(table_.getImages(20, images));
    EXPECT_EQ(colourOf(images[0]), juce::Colours::orange);
}

TEST_F(SkinFolderTest, AnIdWithAMissingFileHasNoEntryWhileTheOthersLoad) {
    struct Case {
        const char* missing;
        int id;
    };
    const Case cases[] = {
        {"system_menu_close.png", 20},     // the normal picture of a pair
        {"login_minimize_hover.png", 1},  // the file that stands for two elements
        {"data_setting.png", 25},          // the one file of a single-picture id
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        const juce::File folder = dir.getChildFile(c.missing);
        fillFolder(folder, 2);
        ASSERT_TRUE(folder.getChildFile(c.missing).deleteFile());
        table_.loadSkin(folder.getFullPathName());

        std::vector<juce::Image> images{juce::Image(juce::Image::ARGB, 1, 1, true)};
        EXPECT_FALSE(table_.getImages(c.id, images));
        EXPECT_TRUE(images.empty());
        for (const auto& row : skinImageRows()) {
            if (row.id == c.id) continue;
            EXPECT_TRUE(table_.getImages(row.id, images)) << row.id;
        }
    }
}

TEST_F(SkinFolderTest, ASkinSwitchReplacesTheWholeTable) {
    const auto black = fillFolder(dir.getChildFile("res"), 10);
    const auto white = fillFolder(dir.getChildFile("res/white"), 20);
    ASSERT_TRUE(dir.getChildFile("res/white/system_menu_close.png").deleteFile());

    std::vector<juce::Image> images;
    table_.loadSkin(dir.getChildFile("res").getFullPathName());
    ASSERT_TRUE(table_.getImages(20, images));
    const juce::Image blackClose = images[0];

    table_.loadSkin(dir.getChildFile("res/white").getFullPathName());
    EXPECT_FALSE(table_.getImages(20, images));
    ASSERT_TRUE(table_.getImages(17, images));
    EXPECT_EQ(colourOf(images[0]), white.at("system_menu_minimize_normal.png"));
    EXPECT_EQ(colourOf(blackClose), black.at("system_menu_close_normal.png")) << "pictures handed out stay valid";

    table_.loadSkin(dir.getChildFile("res").getFullPathName());
    ASSERT_TRUE(table_.getImages(20, images));
    EXPECT_EQ(colourOf(images[1]), black.at("system_menu_close.png"));
}

// A FIFO in a picture's place is refused without waiting for a writer.
TEST_F(SkinFolderTest, FoldersLieBelowTheCurrentDirectoryUnreadableFilesStayNull) {
    fillFolder(dir.getChildFile("res"), 3);
    ASSERT_TRUE(dir.getChildFile("res/trumpet.png").replaceWithText("not a picture"));
    const auto fifo = dir.getChildFile("res/data_setting.png");
    ASSERT_TRUE(fifo.deleteFile());
    const auto fifoPath = fifo.getFullPathName().toStdString();
    ASSERT_TRUE(fifo_in_place::make(fifoPath));
    table_.loadSkin("res");

    std::vector<juce::Image> images;
    ASSERT_TRUE(table_.getImages(37, images));
    ASSERT_EQ(images.size(), 3u);
    EXPECT_TRUE(images[0].isNull());
    const auto fromFifo = fifo_in_place::readWithoutWaiting(fifoPath, [&] {
        std::vector<juce::Image> read;
        return table_.getImages(25, read) && !read.empty() && read[0].isNull();
    });
    EXPECT_TRUE(fromFifo) << "the picture in a FIFO's place is null";
    ASSERT_TRUE(table_.getImages(0, images));
    EXPECT_TRUE(images[0].isValid());
}

TEST_F(SkinFolderTest, AddImagesIgnoresEmptyNamesAndKeepsAnIdAlreadyLoaded) {
    const auto colours = fillFolder(dir.getChildFile("res"), 4);
    const juce::String res = dir.getChildFile("res").getFullPathName();
    std::vector<juce::Image> images;

    table_.addImages(res, 100, "about.png", "", "about.png");
    EXPECT_FALSE(table_.getImages(100, images));

    table_.addImages(res, 100, "about.png", "about.png", "about.png");
    table_.addImages(res, 100, "trumpet.png", "trumpet.png", "trumpet.png");
    ASSERT_TRUE(table_.getImages(100, images));
    EXPECT_EQ(colourOf(images[0]), colours.at("about.png"));
}

TEST_F(SkinFolderTest, HeadPortraitsComeOnlyFromTheirFolder) {
    writePicture(dir.getChildFile("res/head_portraits/default.png"), juce::Colours::orange);
    writePicture(dir.getChildFile("res/head_portraits/张三.png"), juce::Colours::green);
    writePicture(dir.getChildFile("res/secret.png"), juce::Colours::red);
    writePicture(dir.getChildFile("secret.png"), juce::Colours::red);

    EXPECT_EQ(colourOf(table_.loadHeadPortrait("default")), juce::Colours::orange);
    EXPECT_EQ(colourOf(table_.loadHeadPortrait(juce::String::fromUTF8("张三"))), juce::Colours::green);
    EXPECT_TRUE(table_.loadHeadPortrait("nobody").isNull());
    for (const char* name : {"../secret", "../../secret", "..\\secret", "/tmp/x", "", ".."})
        EXPECT_TRUE(table_.loadHeadPortrait(name).isNull()) << name;
}

// The build folder: the test program lies in <build>/tests; the generator writes <build>/res.
juce::File buildFolder() {
    return juce::File(std::filesystem::read_symlink("/proc/self/exe").string()).getParentDirectory().getParentDirectory();
}

TEST_F(SkinFolderTest, TheBuildDrawsEveryPictureOfBothSkins) {
    const juce::File build = buildFolder();
    std::vector<juce::Image> black, white;
    CSkinImageMgr whiteTable;
    table_.loadSkin(build.getChildFile("res").getFullPathName());
    whiteTable.loadSkin(build.getChildFile("res/white").getFullPathName());

    for (const auto& row : skinImageRows()) {
        SCOPED_TRACE(row.id);
        ASSERT_TRUE(table_.getImages(row.id, black));
        ASSERT_TRUE(whiteTable.getImages(row.id, white));
        for (size_t k = 0; k < 3; ++k) {
            ASSERT_TRUE(black[k].isValid() && white[k].isValid());
            EXPECT_EQ(black[k].getBounds(), white[k].getBounds()) << "both skins draw a picture at one size";
        }
    }
    EXPECT_TRUE(table_.loadHeadPortrait("default").isNull()) << "portraits are looked up below the current directory";
    EXPECT_TRUE(juce::ImageFileFormat::loadFrom(build.getChildFile("res/head_portraits/default.png")).isValid());
}

// The black skin's name logo was near-white on the login page's white card (and before that dark
// grey on a dark card), its login minimise button fainter under the mouse than at rest, and the
// white skin's close cross of the selected tab blue on the blue tab.
TEST_F(SkinFolderTest, TheBuildsPicturesStandOutOnTheirSkinsGround) {
    LookAndFeel_S1 black;
    LookAndFeel_S2 white;
    const std::pair<const char*, LookAndFeelBase*> skins[] = {{"res", &black}, {"res/white", &white}};
    for (const auto& [folderName, skin] : skins) {
        SCOPED_TRACE(folderName);
        const auto folder = buildFolder().getChildFile(folderName);
        const auto picture = [&folder](const char* name) {
            return juce::ImageFileFormat::loadFrom(folder.getChildFile(name));
        };
        // The login page paints its card white in both skins.
        {
            const juce::Colour ground = juce::Colours::white;
            const auto logo = picture("68_logo_info.png");
            const auto nameInk = inkOf(logo, logo.getBounds().withTrimmedLeft(logo.getHeight() + 8));
            EXPECT_GE(contrastRatio(nameInk, ground), 4.5) << "the product's name";

            const auto minimise = picture("login_minimize.png"), minimiseOver = picture("login_minimize_hover.png");
            EXPECT_GT(contrastRatio(inkOf(minimiseOver, minimiseOver.getBounds()), ground),
                      contrastRatio(inkOf(minimise, minimise.getBounds()), ground))
                << "under the mouse the minimise button stands out more";
        }

        // As clear on the selected tab as the tab's own title.
        const auto cross = picture("label_page_close.png");
        const auto selectedTab = skin->findColour(colour_ids::pageTabSelected);
        EXPECT_GE(contrastRatio(inkOf(cross, cross.getBounds()), selectedTab),
                  0.95 * contrastRatio(skin->findColour(colour_ids::pageTabTextSelected), selectedTab))
            << "the selected tab's close cross";
    }
}

}  // namespace
