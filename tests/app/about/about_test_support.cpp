/*
 * Registers one JUCE session with GoogleTest for the whole program, deleting the shared skin
 * images as it ends.
 */
#include "about_test_support.h"

#include "look/images/skin_image_mgr.h"
#include "test_support/juce_session.h"

namespace {

class AboutSession : public JuceSession {
protected:
    void ending() override { CSkinImageMgr::deleteInstance(); }
};

const auto* const juceSession = ::testing::AddGlobalTestEnvironment(new AboutSession());

}  // namespace
