// The web tests' fixture with the real browser host in place of the fake one, each view's host
// started from the build; a test is skipped without an X server or without the host built.
#pragma once

#include <cstdlib>

#include "qv_build_paths.h"
#include "web_test_support.h"

namespace web_test {

class RealHostTest : public WebTest {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "the real browser host needs an X server (run under xvfb-run)";
        if (!juce::File(QV_BROWSER_HOST).existsAsFile())
            GTEST_SKIP() << "the browser host was not built: " << QV_BROWSER_HOST;
        WebTest::SetUp();
        if (HasFatalFailure())
            return;
        CWebComponentMgr::getInstance()->setHostPlace(
            {QV_BROWSER_HOST, dir.getChildFile("channels").getFullPathName().toStdString()});
        started = true;
    }
    void TearDown() override {
        if (started)
            WebTest::TearDown();
    }

    // Whether the fixture was set up (not skipped).
    bool started = false;
};

}  // namespace web_test
