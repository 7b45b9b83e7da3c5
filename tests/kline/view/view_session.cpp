// One JUCE session for every test of the painters' and axes' program.
#include <gtest/gtest.h>

#include "test_support/juce_session.h"

namespace {

::testing::Environment* const viewSession = ::testing::AddGlobalTestEnvironment(new JuceSession());

}  // namespace
