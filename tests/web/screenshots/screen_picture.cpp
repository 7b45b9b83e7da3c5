/*
 * Copies a window's or the whole screen's pixels from the X server into a juce::Image, and
 * measures how much of a picture passes a colour test. Each capture opens its own display
 * connection, reads the drawable's size, has the pixels copied and closes the connection again. A
 * failed capture is reported on standard error and travels on as an invalid image, which the
 * writing functions turn into false.
 */
#include "screen_picture.h"

#include <iostream>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "look/desktop/plain_program.h"

namespace {

juce::Image failed(const char* what) {
    std::cerr << what << "\n";
    return {};
}

// The area of the drawable (a window or the root) in screen colours.
juce::Image grab(Display* display, Drawable drawable, juce::Rectangle<int> area) {
    XImage* shot = XGetImage(display, drawable, area.getX(), area.getY(), static_cast<unsigned>(area.getWidth()),
                             static_cast<unsigned>(area.getHeight()), AllPlanes, ZPixmap);
    if (shot == nullptr)
        return failed("the X server gave no picture");
    // The image starts uncleared, which is fine because the loops below set every pixel.
    juce::Image image(juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x) {
            // Channels are taken as 0xRRGGBB: a pixel of 0x336699 gives red 0x33, green 0x66 and
            // blue 0x99.
            const auto pixel = XGetPixel(shot, x, y);
            image.setPixelAt(x, y, juce::Colour(static_cast<juce::uint8>((pixel >> 16) & 0xff),
                                                static_cast<juce::uint8>((pixel >> 8) & 0xff),
                                                static_cast<juce::uint8>(pixel & 0xff)));
        }
    XDestroyImage(shot);
    return image;
}

}  // namespace

double shareOfPixels(const juce::Image& picture, juce::Rectangle<int> area,
                     const std::function<bool(juce::Colour)>& test) {
    const auto within = area.getIntersection(picture.getBounds());
    if (within.isEmpty())
        return 0.0;
    int held = 0;
    for (int y = within.getY(); y < within.getBottom(); ++y)
        for (int x = within.getX(); x < within.getRight(); ++x)
            held += test(picture.getPixelAt(x, y)) ? 1 : 0;
    // Divides by the clipped area, not the one asked for: a 10 by 10 area half outside the picture
    // counts 50 pixels, so 25 held give 0.5.
    return static_cast<double>(held) / (static_cast<double>(within.getWidth()) * within.getHeight());
}

juce::Image takeScreenPicture(juce::Component& window) {
    auto* peer = window.getPeer();
    Display* display = XOpenDisplay(nullptr);
    if (peer == nullptr || display == nullptr) {
        // The peer alone may be missing, so an opened connection still has to be closed here.
        if (display != nullptr)
            XCloseDisplay(display);
        return failed("no window on the X server to take a picture of");
    }
    const auto xid = reinterpret_cast<Window>(peer->getNativeHandle());
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, xid, &attributes);
    // A rectangle made from a size starts at 0, 0, the window's own top left corner.
    auto image = grab(display, xid, {attributes.width, attributes.height});
    XCloseDisplay(display);
    return image;
}

juce::Image takeWholeScreenPicture() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return failed("no X server to take a picture of");
    const auto root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    auto image = grab(display, root, {attributes.width, attributes.height});
    XCloseDisplay(display);
    return image;
}

bool writeScreenPicture(juce::Component& window, const juce::File& file) {
    const auto image = takeScreenPicture(window);
    return image.isValid() && writeImage(image, file);
}

bool writeWholeScreenPicture(const juce::File& file) {
    const auto image = takeWholeScreenPicture();
    return image.isValid() && writeImage(image, file);
}
