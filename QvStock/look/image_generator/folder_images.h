// The pictures of a skin folder, by file name, and the users' default picture.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <string>

#include "palette.h"

std::map<std::string, juce::Image> drawSkinFolderImages(const Palette& p);

juce::Image drawDefaultHeadPortrait();
