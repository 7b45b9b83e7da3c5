/*
 * Registers the program's JUCE session, and around each test installs a new skin and unhooks it
 * before deleting it, clearing cached typefaces both times.
 */
#include "widget_test_support.h"

#include <cstdlib>

#include "test_support/juce_session.h"

namespace {

const auto* const juceSession = ::testing::AddGlobalTestEnvironment(new JuceSession());

}  // namespace

void SkinnedTest::SetUp() {
    skin = std::make_unique<LookAndFeel_S1>();
    juce::LookAndFeel::setDefaultLookAndFeel(skin.get());
    juce::Typeface::clearTypefaceCache();
}

void SkinnedTest::TearDown() {
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    juce::Typeface::clearTypefaceCache();
    skin.reset();
}
