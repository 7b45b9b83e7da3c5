// The pictures compiled into the program, by embedded image id (2 to 29), at the sizes the
// program's components expect.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <vector>

#include "palette.h"

struct EmbeddedPicture {
    int id;
    int width;
    int height;
    bool perSkin;  // false: the white skin uses the black skin's picture
};

const std::vector<EmbeddedPicture>& embeddedPictures();

// Every embedded picture of the palette's skin, by id.
std::map<int, juce::Image> drawEmbeddedImages(const Palette& p);
