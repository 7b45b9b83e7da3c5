// Pictures outside the skins: the algorithm window's lamps, dial and position pictures
// (res/AlgorithmData/) and the marketing stand-in's landing pictures.
#pragma once

#include <map>
#include <string>

#include <juce_graphics/juce_graphics.h>

// File name → picture, for res/AlgorithmData/.
std::map<std::string, juce::Image> drawAlgorithmPictures();

// File name → picture (718 x 444), the landing pictures "landing-101.jpg" and "landing-102.jpg".
std::map<std::string, juce::Image> drawLandingPictures();
