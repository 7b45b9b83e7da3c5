#include "screen_picture.h"

#include <iostream>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

bool fail(const char* what) {
    std::cerr << what << "\n";
    return false;
}

}  // namespace

bool writeScreenPicture(juce::Component& window, const juce::File& file) {
    auto* peer = window.getPeer();
    Display* display = XOpenDisplay(nullptr);
    if (peer == nullptr || display == nullptr)
        return fail("no window on the X server to take a picture of");
    const auto xid = reinterpret_cast<Window>(peer->getNativeHandle());
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, xid, &attributes);
    XImage* shot = XGetImage(display, xid, 0, 0, static_cast<unsigned>(attributes.width),
                             static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (shot == nullptr) {
        XCloseDisplay(display);
        return fail("the X server gave no picture");
    }
    juce::Image image(juce::Image::RGB, attributes.width, attributes.height, false);
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x) {
            const auto pixel = XGetPixel(shot, x, y);
            image.setPixelAt(x, y, juce::Colour(static_cast<juce::uint8>((pixel >> 16) & 0xff),
                                                static_cast<juce::uint8>((pixel >> 8) & 0xff),
                                                static_cast<juce::uint8>(pixel & 0xff)));
        }
    XDestroyImage(shot);
    XCloseDisplay(display);
    file.deleteFile();
    juce::FileOutputStream out(file);
    if (!out.openedOk() || !juce::PNGImageFormat().writeImageToStream(image, out))
        return fail("cannot write a picture");
    std::cout << file.getFullPathName() << "\n";
    return true;
}
