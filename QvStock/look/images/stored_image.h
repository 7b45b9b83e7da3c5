// The pictures the program reads from its folders (the skins' images, the icons and photos beside
// them): read whole through the one read of stored files (platform/stored_file.h), so that a FIFO
// or a device in a picture's place is refused without waiting for it, and kept in JUCE's image
// cache under the file's path and time of change. Any thread.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace stored_image {

// The picture in the file; an invalid image when there is none, when the file cannot be read (a
// file that is there but refused, not a regular file or too large, is logged once) or does not
// decode.
juce::Image load(const juce::File& file);

}  // namespace stored_image
