#include "about_test_support.h"

#include <dlfcn.h>

#include "app/images/skin_image_mgr.h"
#include "test_support/temp_folder.h"

namespace {

// A bare X server without a window manager (Xvfb) lacks atoms that JUCE sets on its windows; the
// X errors that follow would end a test program, so they are ignored as a JUCE application does.
int ignoreXError(void*, void*) { return 0; }

class JuceSession : public ::testing::Environment {
public:
    void SetUp() override {
        using Handler = int (*)(void*, void*);
        using SetHandler = Handler (*)(Handler);
        if (void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL))
            if (auto setHandler = reinterpret_cast<SetHandler>(dlsym(x11, "XSetErrorHandler")))
                setHandler(ignoreXError);
        session = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    void TearDown() override {
        CSkinImageMgr::deleteInstance();
        session.reset();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> session;
};

const auto* const juceSession = ::testing::AddGlobalTestEnvironment(new JuceSession());

}  // namespace

void AboutTest::SetUp() {
    previous = juce::File::getCurrentWorkingDirectory();
    dir = makeTestFolder("qv_about_test");
    ASSERT_TRUE(dir.isDirectory());
    ASSERT_TRUE(dir.setAsCurrentWorkingDirectory());
    skin = std::make_unique<LookAndFeel_S1>();
    juce::LookAndFeel::setDefaultLookAndFeel(skin.get());
}

void AboutTest::TearDown() {
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    skin.reset();
    previous.setAsCurrentWorkingDirectory();
    dir.deleteRecursively();
}
