// One JUCE message loop for every test of the data models' program.
#include <gtest/gtest.h>

#include "support/kline_test_support.h"

namespace {

::testing::Environment* const modelSession = ::testing::AddGlobalTestEnvironment(new kline_test::MessageLoopSession());

}  // namespace
