#include "skin_test_support.h"
#include "test_support/temp_folder.h"

namespace {

// One JUCE session (message manager, desktop) for every test of the program.
class JuceSession : public ::testing::Environment {
public:
    void SetUp() override { session = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { session.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> session;
};

const auto* const juceSession = ::testing::AddGlobalTestEnvironment(new JuceSession());

}  // namespace

void ScratchDirectoryTest::SetUp() {
    previous = juce::File::getCurrentWorkingDirectory();
    dir = makeTestFolder("qv_skin_test");
    ASSERT_TRUE(dir.isDirectory());
    ASSERT_TRUE(dir.setAsCurrentWorkingDirectory());
}

void ScratchDirectoryTest::TearDown() {
    previous.setAsCurrentWorkingDirectory();
    dir.deleteRecursively();
}

ScopedDefaultLookAndFeel::ScopedDefaultLookAndFeel(juce::LookAndFeel& lookAndFeel) {
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    juce::Typeface::clearTypefaceCache();
}

ScopedDefaultLookAndFeel::~ScopedDefaultLookAndFeel() {
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    juce::Typeface::clearTypefaceCache();
}

juce::Image blankImage(int width, int height) {
    juce::Image image(juce::Image::ARGB, width, height, true);
    return image;
}

void writeSolidPng(const juce::File& file, juce::Colour colour, int width, int height) {
    juce::Image image(juce::Image::ARGB, width, height, false);
    image.clear(image.getBounds(), colour);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
}

bool anyPixelIs(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour) {
    const auto clipped = area.getIntersection(image.getBounds());
    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            if (image.getPixelAt(x, y) == colour)
                return true;
    return false;
}
