/*
 * Turns a style and id into a decoded picture, or a null image when no data exists.
 */
#include "look/images/embedded_skin_images.h"

#include "look/images/embedded_skin_image_data.h"

juce::Image loadEmbeddedSkinImage(int style, int id) {
    const EmbeddedPng png = findEmbeddedSkinPng(style, id);
    if (png.data == nullptr || png.size == 0) return {};
    return juce::ImageCache::getFromMemory(png.data, static_cast<int>(png.size));
}
