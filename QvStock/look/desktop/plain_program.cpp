/*
 * Takes a program from its command line to PNG files on disk. runScreenshotProgram keeps a fixed
 * order: the folder, then the X error handler, then the JUCE session, which is closed before the
 * exit code is returned. Pictures end in writeImage, and runMessagesUntil lets the windows work in
 * between.
 */
#include "look/desktop/plain_program.h"

#include <dlfcn.h>

#include <iostream>

namespace {

// Xlib's default handler ends the process; this one returns, and Xlib ignores the value.
int surviveXError(void*, void*) { return 0; }

}  // namespace

void makeXErrorsSurvivable() {
    using Handler = int (*)(void*, void*);
    using SetHandler = Handler (*)(Handler);
    // Kept loaded: it is the library JUCE draws its windows with.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (x11 == nullptr)
        return;
    if (auto setHandler = reinterpret_cast<SetHandler>(dlsym(x11, "XSetErrorHandler")))
        setHandler(surviveXError);
}

bool writeScreenshot(juce::Component& component, const juce::File& file) {
    return writeImage(component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f), file);
}

bool writeImage(const juce::Image& image, const juce::File& file) {
    // FileOutputStream writes on from the end of an existing file, so an old picture has to go
    // first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    if (!out.openedOk() || !juce::PNGImageFormat().writeImageToStream(image, out)) {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return false;
    }
    std::cout << file.getFullPathName() << "\n";
    return true;
}

bool runMessagesUntil(const std::function<bool()>& condition, int ms) {
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(ms);
    // The condition is asked before the clock, so one that already holds gives true even with ms
    // 0. Messages run in slices of 10 ms, so the wait can overrun ms slightly.
    while (!condition()) {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    return true;
}

int runScreenshotProgram(int argc, char* argv[], const char* programName,
                         const std::function<bool(const juce::File& output)>& shoot) {
    if (argc != 2) {
        std::cerr << "usage: " << programName << " <output folder>\n";
        return 2;
    }
    const juce::File output(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    if (!output.createDirectory()) {
        std::cerr << "cannot create " << output.getFullPathName() << "\n";
        return 2;
    }
    makeXErrorsSurvivable();
    bool ok = false;
    {
        juce::ScopedJuceInitialiser_GUI session;
        ok = shoot(output);
    }
    return ok ? 0 : 1;
}
