// The pictures compiled into the program: lookup by style and id, their sizes, which ones
// the two skins share, and that each one actually shows something.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>

#include "look/images/embedded_skin_images.h"

namespace {

// Loads the embedded pictures by style and id and checks them against a table of sizes and of
// which pictures both skins share. Style 0 is the black skin and style 1 the white one. The
// fixture keeps JUCE initialised for the whole suite, and teardown releases the unused cached
// images before shutting it down. Two comparisons are used: == on juce::Image asks whether both
// refer to the same pixel data, while samePixels compares the colours themselves.
class EmbeddedImagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { juce_ = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    static void TearDownTestSuite() {
        juce::ImageCache::releaseUnusedImages();
        juce_.reset();
    }

private:
    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce_;
};

// One entry serves both styles, so a picture must have the same size in each skin even where the
// drawings differ.
struct Expected {
    int id;
    int width;
    int height;
    bool shared;  // the white skin uses the black skin's picture
};

// The ids run from 2 to 29 without a gap, which is why 1 and 30 serve as the nearest invalid ids
// in the last test.
const Expected kPictures[] = {
    {2, 16, 16, true},    {3, 360, 24, true},   {4, 8, 12, false},   {5, 8, 12, false},   {6, 20, 20, false},
    {7, 20, 20, false},   {8, 1560, 24, false}, {9, 1560, 24, false}, {10, 9, 24, false}, {11, 9, 24, false},
    {12, 26, 26, false},  {13, 26, 26, false},  {14, 14, 13, true},  {15, 20, 20, true},  {16, 20, 20, true},
    {17, 14, 14, false},  {18, 14, 14, false},  {19, 14, 14, false}, {20, 14, 14, false}, {21, 12, 12, true},
    {22, 12, 12, true},   {23, 12, 12, true},   {24, 15, 15, false}, {25, 8, 8, false},   {26, 16, 13, true},
    {27, 14, 14, true},   {28, 14, 14, true},   {29, 14, 14, false},
};

// Pictures of different size count as different, and checking that first keeps the loops within
// both images.
bool samePixels(const juce::Image& a, const juce::Image& b) {
    if (a.getBounds() != b.getBounds()) return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y)) return false;
    return true;
}

// Number of distinct colours among the pixels; a picture of one flat colour has 1.
size_t distinctColours(const juce::Image& image) {
    // The alpha channel is part of the value, so one colour at two opacities counts as two.
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) colours.insert(image.getPixelAt(x, y).getARGB());
    return colours.size();
}

TEST_F(EmbeddedImagesTest, EveryIdOfBothStylesHasItsPictureAtItsSize) {
    for (const auto& e : kPictures) {
        for (int style : {0, 1}) {
            SCOPED_TRACE(juce::String(e.id) + " style " + juce::String(style));
            const juce::Image image = loadEmbeddedSkinImage(style, e.id);
            ASSERT_TRUE(image.isValid());
            EXPECT_EQ(image.getWidth(), e.width);
            EXPECT_EQ(image.getHeight(), e.height);
            EXPECT_GE(distinctColours(image), 3u) << "a drawing, not a flat box";
        }
    }
}

TEST_F(EmbeddedImagesTest, SharedPicturesAreOnePictureAndTheOthersDifferPerSkin) {
    for (const auto& e : kPictures) {
        SCOPED_TRACE(e.id);
        const juce::Image black = loadEmbeddedSkinImage(0, e.id);
        const juce::Image white = loadEmbeddedSkinImage(1, e.id);
        // A shared picture must be the very same image data, not an equal copy. For the others !=
        // would prove too little, since two copies of one drawing would pass, so their pixels must
        // differ.
        if (e.shared)
            EXPECT_TRUE(black == white);
        else
            EXPECT_FALSE(samePixels(black, white));
    }
}

TEST_F(EmbeddedImagesTest, PicturesAreDecodedOnceAndServedFromTheCache) {
    EXPECT_TRUE(loadEmbeddedSkinImage(0, 8) == loadEmbeddedSkinImage(0, 8));
    // Pictures 8 and 9 have the same size, so the cache has to tell them apart by id.
    EXPECT_FALSE(loadEmbeddedSkinImage(0, 8) == loadEmbeddedSkinImage(0, 9));
}

TEST_F(EmbeddedImagesTest, OtherStylesAndIdsGiveNullImages) {
    // Pairs the valid id 3 with styles just outside 0 and 1, and valid styles with ids just
    // outside the table.
    const std::pair<int, int> cases[] = {{0, 30}, {0, 1}, {0, 0}, {0, -1}, {1, 30}, {2, 3}, {-1, 3}, {1, 1}};
    for (const auto& [style, id] : cases)
        EXPECT_TRUE(loadEmbeddedSkinImage(style, id).isNull()) << style << " " << id;
}

}  // namespace
