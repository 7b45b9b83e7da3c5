// The record of one drawn object: its tool, style, text and anchors, and the chart view
// (period, price adjustment) it was drawn in. Stored in the security's drawn-line file as one
// element of "qv_lines" (writeToTree / readFromTree). Message thread only.
#pragma once

#include <memory>
#include <vector>

#include <boost/property_tree/ptree.hpp>
#include <juce_gui_basics/juce_gui_basics.h>

#include "drawing/key_point.h"
#include "look/text/utf8.h"

class Line_Data {
public:
    // A record with the default style and one of the skin's nine line colours at random.
    Line_Data();
    virtual ~Line_Data() = default;
    Line_Data(const Line_Data&) = delete;
    Line_Data& operator=(const Line_Data&) = delete;

    // A new record with this one's name, text, id, style, view and hidden flag; no anchors.
    std::unique_ptr<Line_Data> copyWithoutAnchors() const;

    // Copies width, line mode, colours, font, text and the hidden flag.
    void copyStyle(const Line_Data& from);
    void setPeriodAndRight(int period, int right) {
        timePeriod = period;
        recoveryRight = right;
    }

    // Appends this record as one element to the array node.
    void writeToTree(boost::property_tree::ptree& array) const;
    // Replaces the fields from a stored element and appends its anchors. Throws
    // boost::property_tree::ptree_error when the element has no "KeyPoints".
    void readFromTree(const boost::property_tree::ptree& element);

    juce::String name;
    juce::String Text;
    int Id = 0;
    float Thick = 1.0f;
    // 1 solid, 2 dash-dot, 3 dotted; any other value draws solid.
    int LineMode = 1;
    juce::Colour Color;
    juce::Colour backgroundColor;
    juce::Font font;
    std::vector<std::unique_ptr<KeyPoint>> KeyPoints;
    int timePeriod = -1;
    int recoveryRight = -1;
    bool IsHide = false;
    // The index among the skin's line colours that the colour the record was made with stands
    // for (its random colour's, or its tool's built-in colour's); not stored in the file.
    int madeWithSkinColour = -1;
};

namespace line_style {
// The font a stored record gets when it names none.
extern const char* const storedDefaultFace;
// A font of that face and height with the given bold and italic flags.
juce::Font makeFont(const juce::String& face, float height, bool bold, bool italic);
// The skins' nine line colours, of which a new object takes one at random: the colour of the
// index (0-8) in the current skin, and the index of a colour in it (-1 for none of them).
constexpr int skinLineColourCount = 9;
juce::Colour skinLineColour(int index);
int skinLineColourIndex(juce::Colour colour);
// The skin's yellow line colour: the index the channel tools' built-in yellow stands for.
constexpr int yellowLineColour = 1;
// The built-in colour of a tool that stands for the skin's line colour of the index: its fixed
// value in the black skin (opaque yellow for the yellow index), the skin's line colour of the
// index in any other, so it stays readable on a light background.
juce::Colour builtInLineColour(int index);
// Whether the colour is, in the skin in use, the line colour of the index or the built-in
// colour that stands for it.
bool standsForSkinLineColour(juce::Colour colour, int index);
}  // namespace line_style
