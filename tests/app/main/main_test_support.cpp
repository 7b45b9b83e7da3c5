#include "main_test_support.h"

#include <dlfcn.h>

#include "app/components/component_mgr.h"
#include "app/images/skin_image_mgr.h"
#include "app/login_stub/user_mgr.h"
#include "app/pages/page_mgr.h"
#include "app/settings/custom_mgr.h"
#include "app/skin/look_and_feel_mgr.h"
#include "app/skin/menu_property.h"
#include "test_support/temp_folder.h"

namespace {

// X errors are survived, as JUCE arranges for a JUCE application but not for a test program:
// without it the first window on a bare X server (Xvfb) ends the program.
int survive(void*, void*) { return 0; }

void makeXErrorsSurvivable() {
    using Handler = int (*)(void*, void*);
    using SetHandler = Handler (*)(Handler);
    if (void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL))
        if (auto setHandler = reinterpret_cast<SetHandler>(dlsym(x11, "XSetErrorHandler")))
            setHandler(survive);
}

class JuceSession : public ::testing::Environment {
public:
    void SetUp() override {
        makeXErrorsSurvivable();
        session = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    void TearDown() override { session.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> session;
};

const auto* const juceSession = ::testing::AddGlobalTestEnvironment(new JuceSession());

}  // namespace

void ScratchDirectoryTest::SetUp() {
    previous = juce::File::getCurrentWorkingDirectory();
    dir = makeTestFolder("qv_main_test");
    ASSERT_TRUE(dir.isDirectory());
    ASSERT_TRUE(dir.setAsCurrentWorkingDirectory());
    skin = std::make_unique<LookAndFeel_S1>();
    juce::LookAndFeel::setDefaultLookAndFeel(skin.get());
}

void ScratchDirectoryTest::TearDown() {
    runMessages(20);
    CPageMgr::deleteInstance();
    CustomMgr::deleteInstance();
    CUserMgr::deleteInstance();
    MenuPropery::deleteInstance();
    CComponentMgr::deleteInstance();
    CLookAndFeelMgr::deleteInstance();
    CSkinImageMgr::deleteInstance();
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    skin.reset();
    previous.setAsCurrentWorkingDirectory();
    dir.deleteRecursively();
}

void ScratchDirectoryTest::writePage(const char* name, const char* json) {
    const auto file = dir.getChildFile("Page").getChildFile(name);
    ASSERT_TRUE(file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE(file.replaceWithText(json));
}
