// Lays the pages "home.json", "min.json" and "kline.json" out in a window in both skins and
// writes each as a PNG, for a person to look at. Content types that are not built yet show as
// placeholders. Run under an X server (Xvfb does):
//
//     qv_page_screenshots <output folder> <build folder with res/> <folder of the page layouts>
#include <iostream>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/components/component_mgr.h"
#include "look/desktop/plain_program.h"
#include "frame/layout/base_content.h"
#include "shell/main/shell_content_types.h"
#include "frame/pages/page_files.h"
#include "look/settings/custom_mgr.h"
#include "look/skin/skins.h"

namespace {

const char* const pages[] = {"home.json", "min.json", "kline.json"};
constexpr int pageWidth = 1280, pageHeight = 720;

class PageWindow : public juce::DocumentWindow {
public:
    explicit PageWindow(const juce::String& title) : DocumentWindow(title, juce::Colours::black, closeButton) {
        setUsingNativeTitleBar(false);
        setTitleBarHeight(30);
        page.setSize(pageWidth, pageHeight);
        setContentNonOwned(&page, true);
    }

    BaseContent page;
};

void letMessagesRun() {
    for (int i = 0; i < 10; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}

bool shoot(const juce::String& pageName, const juce::String& skinName, const juce::File& output) {
    const auto layout = page_files::readLayout(pageName);
    if (layout.isVoid()) {
        std::cerr << "cannot read the layout " << pageName << "\n";
        return false;
    }
    PageWindow window(pageName);
    window.setTopLeftPosition(0, 0);
    window.setVisible(true);
    window.page.loadLayout(layout, "SH600000", {}, 0, {});
    window.page.resized();
    letMessagesRun();

    return writeScreenshot(
        window, output.getChildFile(skinName + "_" + pageName.upToFirstOccurrenceOf(".", false, false) + ".png"));
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::cerr << "usage: qv_page_screenshots <output folder> <build folder> <page layout folder>\n";
        return 2;
    }
    const juce::File output(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    const juce::File build(juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]));
    const juce::File layouts(juce::File::getCurrentWorkingDirectory().getChildFile(argv[3]));
    if (!output.createDirectory() || !build.getChildFile("res").isDirectory() || !layouts.isDirectory()) {
        std::cerr << "missing folder\n";
        return 2;
    }

    // A run folder of our own: the skin pictures and the layouts, as the program finds them.
    const auto run = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("qv_pages", {}, false);
    if (!run.createDirectory() || !build.getChildFile("res").copyDirectoryTo(run.getChildFile("res")) ||
        !layouts.copyDirectoryTo(run.getChildFile(page_files::kFolderName)) || !run.setAsCurrentWorkingDirectory()) {
        std::cerr << "cannot lay out the run folder\n";
        return 2;
    }

    makeXErrorsSurvivable();
    bool ok = true;
    {
        juce::ScopedJuceInitialiser_GUI session;
        registerContentTypes();
        {
            LookAndFeel_S1 black;
            LookAndFeel_S2 white;
            for (auto [skin, skinName] : {std::pair<juce::LookAndFeel*, const char*>{&black, "black"}, {&white, "white"}}) {
                juce::LookAndFeel::setDefaultLookAndFeel(skin);
                juce::Typeface::clearTypefaceCache();
                for (const auto* page : pages)
                    ok = shoot(page, skinName, output) && ok;
            }
            juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        }
        CustomMgr::deleteInstance();
        CComponentMgr::deleteInstance();
    }
    run.deleteRecursively();
    return ok ? 0 : 1;
}
