/*
 * Sets up JUCE for the skin test program and implements its helpers for switching the default
 * look-and-feel and checking pixels.
 */
#include "skin_test_support.h"

#include "test_support/juce_session.h"

namespace {

// Registered during static initialisation, before the tests run; GoogleTest takes ownership of the
// environment and deletes it.
const auto* const juceSession = ::testing::AddGlobalTestEnvironment(new JuceSession());

}  // namespace

ScopedDefaultLookAndFeel::ScopedDefaultLookAndFeel(juce::LookAndFeel& lookAndFeel) {
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    // Typefaces are looked up through the default look-and-feel and cached, so those of the
    // previous one must go.
    juce::Typeface::clearTypefaceCache();
}

ScopedDefaultLookAndFeel::~ScopedDefaultLookAndFeel() {
    // With null, JUCE falls back to its own default look-and-feel.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    juce::Typeface::clearTypefaceCache();
}

juce::Image blankImage(int width, int height) {
    juce::Image image(juce::Image::ARGB, width, height, true);
    return image;
}

bool anyPixelIs(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour) {
    // Parts of the area outside the image are ignored; an area wholly outside gives false.
    const auto clipped = area.getIntersection(image.getBounds());
    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            if (image.getPixelAt(x, y) == colour)
                return true;
    return false;
}
