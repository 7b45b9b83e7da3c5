/*
 * Turns one drawn object's record into a property tree element and back, and works out the skin
 * colours and fonts its style uses. A new record starts with a random skin line colour and
 * remembers its index. Style then travels in two ways: copyWithoutAnchors makes a detached
 * snapshot, while copyStyle overwrites an existing record but leaves its tool, view and anchors
 * alone. The writer and the reader must agree on key names and number formats, since a missing or
 * unreadable scalar becomes a default without an error.
 */
#include "drawing/line_data.h"

#include <cstdint>
#include <cstdio>

#include "look/skin/colour_ids.h"
#include "look/skin/look_and_feel_base.h"
#include "look/text/utf8.h"

namespace line_style {
const char* const storedDefaultFace = "Microsoft YaHei";

juce::Font makeFont(const juce::String& face, float height, bool bold, bool italic) {
    int flags = juce::Font::plain;
    if (bold)
        flags |= juce::Font::bold;
    if (italic)
        flags |= juce::Font::italic;
    return juce::Font(face, height, flags);
}

// The index is added to the first colour id, so the nine ids must follow one another. It is not
// checked here and has to lie within 0 to 8.
juce::Colour skinLineColour(int index) {
    return juce::LookAndFeel::getDefaultLookAndFeel().findColour(colour_ids::formulaLine1 + index);
}

int skinLineColourIndex(juce::Colour colour) {
    for (int index = 0; index < skinLineColourCount; ++index)
        if (skinLineColour(index) == colour)
            return index;
    return -1;
}

// A look and feel of another class makes the cast null and counts as the black skin. There index 1
// gives opaque yellow, while index 2 still gives the skin's own colour.
juce::Colour builtInLineColour(int index) {
    const auto* skin = dynamic_cast<const LookAndFeelBase*>(&juce::LookAndFeel::getDefaultLookAndFeel());
    const bool blackSkin = skin == nullptr || skin->getStyleIndex() == 0;
    if (blackSkin && index == yellowLineColour)
        return juce::Colour(0xffffff00);
    return skinLineColour(index);
}

// The range test has to come first: madeWithSkinColour can be -1, and that must not reach the
// colour lookup.
bool standsForSkinLineColour(juce::Colour colour, int index) {
    return index >= 0 && index < skinLineColourCount &&
           (colour == skinLineColour(index) || colour == builtInLineColour(index));
}
}  // namespace line_style

namespace {

using boost::property_tree::ptree;

std::string text(const juce::String& s) { return s.toStdString(); }

// General decimal format with the given significant digits, trailing zeros dropped.
std::string general(double value, int digits) {
    // Nine digits bring a float back exactly and seventeen a double. A width of 1.0f becomes "1",
    // which the unsigned read in readFromTree accepts.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    return buffer;
}

std::string boolText(bool b) { return b ? "true" : "false"; }

}  // namespace

Line_Data::Line_Data() : backgroundColor(0x00000000) {
    madeWithSkinColour = juce::Random().nextInt(line_style::skinLineColourCount);
    Color = line_style::skinLineColour(madeWithSkinColour);
    font.setTypefaceName(juce::CharPointer_UTF8("\xe5\xae\x8b\xe4\xbd\x93"));
}

std::unique_ptr<Line_Data> Line_Data::copyWithoutAnchors() const {
    auto copy = std::make_unique<Line_Data>();
    copy->name = name;
    copy->Text = Text;
    copy->Id = Id;
    copy->Thick = Thick;
    copy->LineMode = LineMode;
    copy->font = font;
    copy->Color = Color;
    copy->backgroundColor = backgroundColor;
    copy->timePeriod = timePeriod;
    copy->recoveryRight = recoveryRight;
    copy->IsHide = IsHide;
    return copy;
}

void Line_Data::copyStyle(const Line_Data& from) {
    Thick = from.Thick;
    LineMode = from.LineMode;
    Color = from.Color;
    backgroundColor = from.backgroundColor;
    font = from.font;
    Text = from.Text;
    IsHide = from.IsHide;
}

void Line_Data::writeToTree(ptree& array) const {
    ptree node;
    node.put("name", text(name));
    node.put("Id", std::to_string(static_cast<unsigned>(Id)));
    // The colour is stored as one unsigned decimal number: opaque yellow, 0xffffff00, becomes
    // 4294967040. That is beyond a signed 32-bit int, so the reader asks for an unsigned type.
    node.put("Color", std::to_string(Color.getARGB()));
    node.put("backgroundColor", std::to_string(backgroundColor.getARGB()));
    node.put("Text", text(Text));
    node.put("Thick", general(Thick, 9));
    node.put("LineMode", std::to_string(static_cast<unsigned>(LineMode)));
    node.put("nameFont", text(font.getTypefaceName()));
    node.put("SizeFont", general(font.getHeight(), 9));
    node.put("BoldFont", boolText(font.isBold()));
    node.put("ItalicFont", boolText(font.isItalic()));
    node.put("timePeriod", std::to_string(timePeriod));
    node.put("recoveryRight", std::to_string(recoveryRight));
    node.put("IsHide", boolText(IsHide));
    ptree anchors;
    for (const auto& k : KeyPoints) {
        ptree anchor;
        anchor.put("Time", std::to_string(k->Time));
        anchor.put("Price", general(k->Price, 17));
        anchor.put("Offset", std::to_string(k->Offset));
        anchors.push_back({"", anchor});
    }
    node.add_child("KeyPoints", anchors);
    array.push_back({"", node});
}

// Anchors are appended to those already held, so the record should be fresh. The name is not read
// and stays as it was.
void Line_Data::readFromTree(const ptree& element) {
    Id = element.get<int>("Id", 0);
    Color = juce::Colour(element.get<std::uint32_t>("Color", 0));
    backgroundColor = juce::Colour(element.get<std::uint32_t>("backgroundColor", 0));
    Text = utf8(element.get<std::string>("Text", "").c_str());
    Thick = static_cast<float>(element.get<std::uint32_t>("Thick", 1));
    LineMode = static_cast<int>(element.get<std::uint32_t>("LineMode", 1));
    juce::String face = utf8(element.get<std::string>("nameFont", "").c_str());
    if (face.isEmpty())
        face = line_style::storedDefaultFace;
    const auto height = static_cast<float>(element.get<std::uint32_t>("SizeFont", 15));
    const bool bold = element.get<bool>("BoldFont", false);
    const bool italic = element.get<bool>("ItalicFont", false);
    font = line_style::makeFont(face, height, bold, italic);
    timePeriod = element.get<int>("timePeriod", -1);
    recoveryRight = element.get<int>("recoveryRight", -1);
    IsHide = element.get<bool>("IsHide", true);
    // This lookup has no default and throws without the child. By then the style fields are
    // already replaced, so a caller that catches the error holds a half-read record.
    for (const auto& item : element.get_child("KeyPoints")) {
        auto k = std::make_unique<KeyPoint>();
        k->Time = item.second.get<std::int64_t>("Time", 0);
        k->Price = item.second.get<double>("Price", 0);
        k->Offset = item.second.get<int>("Offset", 0);
        KeyPoints.push_back(std::move(k));
    }
}
