/*
 * Loads Xlib at run time to replace its error handler, and renders components into PNG files.
 */
#include "app/desktop/plain_program.h"

#include <dlfcn.h>

#include <iostream>

namespace {

// Xlib's default handler ends the process; this one returns, so the program goes on. Xlib ignores
// the value.
int surviveXError(void*, void*) { return 0; }

}  // namespace

void makeXErrorsSurvivable() {
    using Handler = int (*)(void*, void*);
    using SetHandler = Handler (*)(Handler);
    // Kept loaded: it is the library JUCE draws its windows with.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    // Without the library, or without the symbol below, the handler stays as it was.
    if (x11 == nullptr)
        return;
    if (auto setHandler = reinterpret_cast<SetHandler>(dlsym(x11, "XSetErrorHandler")))
        setHandler(surviveXError);
}

bool writeScreenshot(juce::Component& component, const juce::File& file) {
    const auto image = component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
    // A FileOutputStream starts at the end of an existing file, so the old picture has to go first
    // or the new one would be appended to it.
    file.deleteFile();
    juce::FileOutputStream out(file);
    if (!out.openedOk() || !juce::PNGImageFormat().writeImageToStream(image, out)) {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return false;
    }
    std::cout << file.getFullPathName() << "\n";
    return true;
}
