// Shared helpers of the component tests: one JUCE session for the program (with the program's
// content types registered), a way to let the message thread deliver what has been posted, and a
// content component that records the component messages it receives.
#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "test_support/component_messages.h"
#include "test_support/content_doubles.h"
