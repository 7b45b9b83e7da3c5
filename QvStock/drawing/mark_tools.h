// Marks and text notes: objects that annotate one spot of the price pane.
//
// SignRise: a filled upward arrow with its head at the anchor, one click places it; it can be
// moved, not re-anchored, and shows no handles. SignFall: the same arrow pointing down, always
// green. TextDescription: a box holding the note's text with a pointer to its first anchor; a
// press at the spot and a release where the box goes place it, and the release asks for the
// settings dialog, in which the text is written. The box is sized to the text.
//
// The hover tests the pointer against the object's own closed outline. Message thread only.
#pragma once

#include <vector>

#include "drawing/line.h"

class SignRise : public CLine {
public:
    SignRise();

    void mouseMove(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;

    // Rebuilds the outline from the anchor's screen position.
    virtual void buildMarkPath(juce::Point<float> at);
    const juce::Path& getMarkPath() const { return markPath; }

protected:
    // The fill colour: the record's.
    virtual juce::Colour markColour() const { return lineData->Color; }

    juce::Path markPath;
};

class SignFall : public SignRise {
public:
    SignFall();
    void buildMarkPath(juce::Point<float> at) override;

protected:
    juce::Colour markColour() const override { return juce::Colours::green; }
};

class TextDescription : public CLine {
public:
    // The text a note gets when the settings dialog leaves it empty.
    static const char* const placeholderText;

    TextDescription();

    void mouseMove(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    // Recomputes the anchors' positions and sizes the box from the stored text.
    void resized() override;
    void readFromTree(const boost::property_tree::ptree& node) override;
    // The style and text of the settings dialog: an empty text becomes the placeholder, and the
    // box is laid out again.
    void applyStyle(const Line_Data& record) override;

    // Stores the text, breaks it into display lines (at line breaks and wherever a line
    // reaches 400 pixels; only its first 511 UTF-16 units) and sizes the box to them.
    void layoutText(const juce::String& text);
    // applyStyle for a record of this tool (id); any other id changes nothing.
    void applyTextStyle(int id, const Line_Data& record);
    // The outline of box and pointer and the text rectangle, from the anchor and the box point.
    void buildCallout(juce::Point<float> anchor, juce::Point<float> boxPoint);

    float getBoxWidth() const { return boxWidth; }
    float getBoxHeight() const { return boxHeight; }
    const juce::Path& getCalloutPath() const { return calloutPath; }
    const juce::Rectangle<float>& getTextArea() const { return textArea; }
    const std::vector<juce::String>& getTextLines() const { return textLines; }

private:
    float lineHeight() const { return lineData->font.getHeight() * 1.1f; }

    float boxWidth = 80.0f;
    float boxHeight = 30.0f;
    juce::Path calloutPath;
    juce::Point<float> grabOffset;
    juce::Rectangle<float> textArea;
    std::vector<juce::String> textLines;
};
