/*
 * Draws three small feedback widgets: the outcome of a formula test, the number of characters
 * left, and a red tip box with an arrow. The setters store the new value and repaint, and the
 * paint methods work out the whole layout from the current size each time.
 */
#include "formula_editor/widgets/result_labels.h"
#include "look/text/utf8.h"

void CTestFormulaLabel::setResult(const juce::String& newMessage) {
    // An empty message is the sign of success, so a failure must come with a text or it shows as
    // passed.
    if (newMessage.isEmpty()) {
        state = passed;
        message = utf8(u8"正确：编译测试通过");
    } else {
        state = failed;
        message = utf8(u8"错误：") + newMessage;
    }
    repaint();
}

void CTestFormulaLabel::paint(juce::Graphics& g) {
    const int w = getWidth();
    const int h = getHeight();
    g.fillAll(juce::Colours::white);
    const juce::Font small(16.0f * 0.95f);
    g.setFont(small);
    const juce::String caption = utf8(u8"提示");
    // Measured in the font that draws the caption, so that the grey hint starts exactly where the
    // caption ends.
    const int captionWidth = juce::roundToInt(small.getStringWidthFloat(caption));
    g.setColour(juce::Colour(51, 51, 51));
    g.drawText(caption, 4, 0, w - 4, h / 2, juce::Justification::centredLeft, false);
    g.setColour(juce::Colour(153, 153, 153));
    g.drawText(utf8(u8"(测试后方知结果)"), 4 + captionWidth, 0, w - 4 - captionWidth, h / 2,
               juce::Justification::centredLeft, false);
    g.setFont(juce::Font(16.0f));
    // Before the first result the state is neither failed nor passed, and the dark grey applies.
    g.setColour(state == failed   ? juce::Colour(255, 45, 75)
                : state == passed ? juce::Colour(1, 213, 106)
                                  : juce::Colour(51, 51, 51));
    g.drawText(message, 4, h / 2, w - 4, h / 2, juce::Justification::centredLeft, true);
}

void CInputTipLabel::setRemaining(int count) {
    remaining = count;
    repaint();
}

void CInputTipLabel::paint(juce::Graphics& g) {
    g.fillAll(juce::Colours::white);
    const juce::Font font(16.0f);
    g.setFont(font);
    const juce::String pieces[] = {utf8(u8"您还可以输入"), juce::String(remaining), utf8(u8"个字符")};
    const juce::Colour colours[] = {juce::Colour(204, 204, 204), juce::Colour(255, 45, 75), juce::Colour(204, 204, 204)};
    int widths[3];
    int total = 0;
    // Stores each width and adds it to the total in one step; all three are needed before the
    // first piece can be placed.
    for (int i = 0; i < 3; ++i)
        total += widths[i] = juce::roundToInt(font.getStringWidthFloat(pieces[i]));
    // Aligns the line to the right with a margin of 14. With a width of 200 and pieces of 96, 16
    // and 48, x starts at 26, moves to 122 and 138, and the text ends at 186.
    int x = getWidth() - total - 14;
    for (int i = 0; i < 3; ++i) {
        g.setColour(colours[i]);
        g.drawText(pieces[i], x, 0, widths[i], getHeight(), juce::Justification::centredLeft, false);
        x += widths[i];
    }
}

void CInputTipBox::paint(juce::Graphics& g) {
    const juce::Colour red(255, 65, 74);
    g.setColour(red);
    juce::Path arrow;
    // The tip of the arrow is at the top edge, x = 14, and its base lies on y = 7, where the box
    // begins. The 7 in the lines below must change with it, or a gap or overlap appears.
    arrow.addTriangle(10.0f, 7.0f, 19.0f, 7.0f, 14.0f, 0.0f);
    g.fillPath(arrow);
    g.fillRect(0, 7, getWidth(), getHeight() - 7);
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font(16.0f));
    g.drawText(text, 5, 7, getWidth() - 5, getHeight() - 7, juce::Justification::centredLeft, true);
}
