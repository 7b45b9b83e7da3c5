/*
 * Hands the JUCE session to GoogleTest during static initialization; GoogleTest then owns it.
 */
#include "component_test_support.h"

#include "shell/main/shell_content_types.h"

namespace {

const auto* const juceSession = ::testing::AddGlobalTestEnvironment(new ContentSession(registerContentTypes));

}  // namespace
