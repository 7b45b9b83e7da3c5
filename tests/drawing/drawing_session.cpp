// One JUCE session for every test of the program.
#include "test_support/juce_session.h"

namespace {
::testing::Environment* const session = ::testing::AddGlobalTestEnvironment(new JuceSession());
}  // namespace
