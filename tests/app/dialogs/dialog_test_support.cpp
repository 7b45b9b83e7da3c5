/*
 * Registers the JUCE session as a global test environment during static initialisation.
 */
#include "dialog_test_support.h"

#include "test_support/juce_session.h"

namespace {

const auto* const juceSession = ::testing::AddGlobalTestEnvironment(new JuceSession());

}  // namespace
