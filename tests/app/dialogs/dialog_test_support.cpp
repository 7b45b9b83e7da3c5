#include "dialog_test_support.h"

#include <dlfcn.h>
#include "test_support/temp_folder.h"

namespace {

// X errors are reported and survived, as JUCE arranges for a JUCE application but not for a
// test program. Without it the first window on a bare X server without a window manager (Xvfb)
// ends the program: JUCE sets window-manager properties whose atoms such a server lacks.
int survive(void*, void*) { return 0; }

void makeXErrorsSurvivable() {
    using Handler = int (*)(void*, void*);
    using SetHandler = Handler (*)(Handler);
    // Kept loaded: it is the library JUCE draws its windows with.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (x11 == nullptr)
        return;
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

void DialogTest::SetUp() {
    previous = juce::File::getCurrentWorkingDirectory();
    dir = makeTestFolder("qv_dialog_test");
    ASSERT_TRUE(dir.isDirectory());
    ASSERT_TRUE(dir.setAsCurrentWorkingDirectory());
    skin = std::make_unique<LookAndFeel_S1>();
    juce::LookAndFeel::setDefaultLookAndFeel(skin.get());
    juce::Typeface::clearTypefaceCache();
}

void DialogTest::TearDown() {
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    juce::Typeface::clearTypefaceCache();
    skin.reset();
    previous.setAsCurrentWorkingDirectory();
    dir.deleteRecursively();
}

void DialogTest::writeIcon(const char* fileName, juce::Colour colour, int width, int height) {
    juce::Image image(juce::Image::ARGB, width, height, false);
    image.clear(image.getBounds(), colour);
    const auto file = dir.getChildFile("res").getChildFile(fileName);
    ASSERT_TRUE(file.getParentDirectory().createDirectory().wasOk());
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
}

WhileModal::WhileModal(CQvCommonDialog::ModalLoopHook action) { CQvCommonDialog::setModalLoopHook(std::move(action)); }

WhileModal::~WhileModal() { CQvCommonDialog::setModalLoopHook(nullptr); }

juce::Button* findButton(juce::Component& root, const juce::String& text) {
    for (auto* child : root.getChildren()) {
        if (auto* button = dynamic_cast<juce::Button*>(child); button != nullptr && button->getButtonText() == text)
            return button;
        if (auto* found = findButton(*child, text))
            return found;
    }
    return nullptr;
}

juce::Image render(juce::Component& component) {
    return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
}
