// The PNG data behind the embedded skin pictures. The definition is generated at build time
// by the skin image generator.
#pragma once

#include <cstddef>

struct EmbeddedPng {
    const unsigned char* data;  // null when there is no picture
    std::size_t size;
};

// The PNG data of the style (0 black, 1 white) and embedded image id; null data for any
// other style or id. Where both skins use one picture, both styles give the same address.
EmbeddedPng findEmbeddedSkinPng(int style, int id);
