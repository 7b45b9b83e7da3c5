// Pictures that tests lay out as the skin's or a page's image files.
#pragma once

#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

// An opaque image of one colour.
inline juce::Image solidImage(juce::Colour colour, int width, int height) {
    juce::Image image(juce::Image::ARGB, width, height, false);
    image.clear(image.getBounds(), colour);
    return image;
}

// Writes a PNG of one colour, making its folder and replacing the file; fails the test when the
// file cannot be written.
inline void writeSolidPng(const juce::File& file, juce::Colour colour, int width, int height) {
    ASSERT_TRUE(file.getParentDirectory().createDirectory().wasOk());
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(solidImage(colour, width, height), out));
}
