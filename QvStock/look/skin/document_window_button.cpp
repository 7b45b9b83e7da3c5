/*
 * Draws a title-bar button from pictures in a skin folder. Construction and each look-and-feel
 * change run loadImages, which fills four images: toggled or not, each at rest or active.
 * paintButton only picks one of them. The folder and the button type are fixed at construction, so
 * a reload asks for the same paths again.
 */
#include "look/skin/document_window_button.h"

#include "look/images/stored_image.h"

LookAndFeelBase_DocumentWindowButton::LookAndFeelBase_DocumentWindowButton(const juce::String& name,
                                                                           const juce::String& folder_,
                                                                           int buttonType_)
    : juce::Button(name), folder(folder_), buttonType(buttonType_) {
    loadImages();
}

void LookAndFeelBase_DocumentWindowButton::lookAndFeelChanged() {
    loadImages();
    juce::Button::lookAndFeelChanged();
}

void LookAndFeelBase_DocumentWindowButton::loadImages() {
    // An empty or relative folder leaves the images as they are; juce::File expects an absolute
    // path and asserts on a relative one in debug builds.
    if (!juce::File::isAbsolutePath(folder))
        return;
    const juce::File dir(folder);
    // A missing picture leaves the one already held.
    const auto load = [&dir](const char* fileName, juce::Image& into) {
        const auto image = stored_image::load(dir.getChildFile(fileName));
        if (!image.isValid())
            return false;
        into = image;
        return true;
    };

    switch (buttonType) {
        case juce::DocumentWindow::minimiseButton:
            // This type has one pair of pictures, so the toggled image follows the normal one, but
            // only after a successful load; otherwise both keep what they held.
            if (load("system_menu_minimize_normal.png", normalImage))
                toggledImage = normalImage;
            if (load("system_menu_minimize.png", overImage))
                toggledOverImage = overImage;
            break;
        case juce::DocumentWindow::maximiseButton:
            load("system_menu_maximize_normal.png", normalImage);
            load("system_menu_maximize.png", overImage);
            load("system_menu_maximize_reduce_normal.png", toggledImage);
            load("system_menu_maximize_reduce.png", toggledOverImage);
            break;
        case juce::DocumentWindow::closeButton:
            if (load("system_menu_close_normal.png", normalImage))
                toggledImage = normalImage;
            if (load("system_menu_close.png", overImage))
                toggledOverImage = overImage;
            break;
        default:
            break;
    }
}

void LookAndFeelBase_DocumentWindowButton::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) {
    const bool active = isMouseOver || isButtonDown;
    // There is no picture of its own for a pressed button: a press shows the same one as the mouse
    // over it.
    const auto& image = getToggleState() ? (active ? toggledOverImage : toggledImage)
                                         : (active ? overImage : normalImage);
    if (image.isValid())
        g.drawImage(image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight());
}
