/*
 * Works out which keyword a character of a code line belongs to, then lays out and draws the small
 * window with that keyword's heading and help. The finder builds three character sets in its
 * constructor and only reads them afterwards, so one object can serve lookup after lookup. The
 * window takes its texts at construction but has no size until layoutAt has measured them, and
 * paint relies on the heading height that layoutAt leaves behind.
 */
#include "formula_editor/code_editor/keyword_tip.h"

#include <cmath>

#include "look/skin/colour_ids.h"

namespace {

// The full-width punctuation that separates words like ASCII punctuation does.
constexpr juce::juce_wchar kFullWidthPunctuation[] = {0xFF01, 0xFF08, 0xFF09, 0x2014, 0xFF1A, 0x300A,
                                                      0x300B, 0xFF1F, 0x2018, 0x2019, 0x201D, 0x201C,
                                                      0xFF0C, 0x3002, 0xFF1B, 0x3001, 0x3010, 0x3011};

bool isTipLetter(juce::juce_wchar c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiDigit(juce::juce_wchar c) { return c >= '0' && c <= '9'; }

juce::Font headingFont() { return juce::Font(16.0f); }

// The pieces of the text between CR LF pairs; a CR LF at the very end leaves an empty last piece.
juce::StringArray linesOf(const juce::String& text) {
    juce::StringArray pieces;
    int from = 0;
    for (int at = text.indexOf("\r\n"); at >= 0; at = text.indexOf(from, "\r\n")) {
        pieces.add(text.substring(from, at));
        from = at + 2;
    }
    pieces.add(text.substring(from));
    return pieces;
}

}  // namespace

// Digits are separators but not stops: the walk back from the mouse ends at a digit, while the
// walk forward passes over it. Pointing at the M of MA5 therefore reads the whole name.
KeywordTipWords::KeywordTipWords() {
    for (juce::juce_wchar c = 0; c < 128; ++c) {
        if (!isTipLetter(c))
            separators.insert(c);
        if (!isTipLetter(c) && !isAsciiDigit(c))
            stops.insert(c);
        if (isAsciiDigit(c))
            digits.insert(c);
    }
    for (const juce::juce_wchar c : kFullWidthPunctuation) {
        separators.insert(c);
        stops.insert(c);
    }
}

KeywordTipWords::Found KeywordTipWords::find(const juce::String& lineText, int index,
                                             const KeywordTables& tables) const {
    Found found;
    const int length = lineText.length();
    const juce::juce_wchar under = index >= 0 && index < length ? lineText[index] : 0;
    if (under == 0)
        return found;

    int start = index;
    while (start >= 0 && !isSeparator(lineText[start]))
        --start;
    found.separatorIndex = start;
    // When the character under the mouse is itself a separator, start stays at index and end
    // begins there too. Over the 5 of MA5CROSS both begin at 2, end runs on to 8 and the word is
    // CROSS; over a space end does not move, and the jmax below makes the word empty.
    int end = start < index ? index + 1 : index;
    while (end < length && !isStop(lineText[end]))
        ++end;
    found.word = lineText.substring(start + 1, juce::jmax(start + 1, end));

    if (found.word.isEmpty()) {
        if (under != '[' && under != ']')
            return found;
        found.word = "[]";
    }
    // Over the first 5 of MA55 the word found is the second 5: a number, not a name, so nothing is
    // looked up.
    if (found.word.containsOnly("0123456789"))
        return found;
    if (!tables.lookup(found.word, found.item))
        return found;

    // A word that digits join to letters in front of it is the tail of a longer name.
    if (start > 0 && isDigit(lineText[start])) {
        // In MA5CROSS this walk ends at the letter A, so the action is keep; in (5CROSS it ends at
        // the bracket, a separator, and the word stands on its own.
        int before = start;
        while (before > 0 && isDigit(lineText[before]))
            --before;
        if (!isSeparator(lineText[before])) {
            found.action = Found::Action::keep;
            return found;
        }
    }
    found.action = Found::Action::show;
    return found;
}

CKeyWordTip::CKeyWordTip(const juce::String& heading_, const juce::String& body_) : heading(heading_), body(body_) {
    addAndMakeVisible(bodyEditor);
    // No word wrap: layoutAt takes the width from the widest piece and the height from the number
    // of pieces, which holds only while each piece stays on one row.
    bodyEditor.setMultiLine(true, false);
    bodyEditor.setIndents(0, 0);
    bodyEditor.setBorder({});
    bodyEditor.setReadOnly(true);
    bodyEditor.setColour(juce::TextEditor::backgroundColourId,
                         getLookAndFeel().findColour(colour_ids::editorTextBackground));
    bodyEditor.setColour(juce::TextEditor::textColourId, juce::Colour(0xff333333));
    bodyEditor.setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    bodyEditor.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    bodyEditor.setFont(bodyEditor.getFont().withHeight(16.0f));
    bodyEditor.setMenuEnabled(false);
}

int CKeyWordTip::getBodyLineCount() const { return linesOf(body).size(); }

void CKeyWordTip::layoutAt(int x, int y, int rightLimit, int middleY, int lineHeight) {
    const juce::StringArray pieces = linesOf(body);
    const juce::Font bodyFont = bodyEditor.getFont();
    float widest = 0.0f;
    for (const auto& piece : pieces)
        widest = juce::jmax(widest, bodyFont.getStringWidthFloat(piece));
    const int bodyWidth = juce::roundToInt(widest);
    bodyHeight = juce::roundToInt(bodyFont.getHeight()) * pieces.size() + 5;

    const juce::Font headFont = headingFont();
    const int headingWidth = juce::roundToInt(headFont.getStringWidthFloat(heading));
    headingHeight = juce::roundToInt(headFont.getHeight()) + 2;

    textWidth = juce::jmax(bodyWidth, headingWidth) + 4;
    // With a text width of 200, a right limit of 500 and x at 400, the tip moves to x 294 and ends
    // at 496, four pixels inside the limit.
    if (rightLimit < x + textWidth + 2)
        x = juce::jmax(0, rightLimit - textWidth - 6);
    // Taking off the tip's full height and one line more puts its bottom edge lineHeight above the
    // y passed in, so the line itself stays uncovered.
    if (y > middleY)
        y -= headingHeight + bodyHeight + lineHeight + 1;
    setBounds(x, y, textWidth + 2, headingHeight + bodyHeight + 1);
    bodyEditor.setBounds(1, headingHeight, textWidth, bodyHeight);
    bodyEditor.setText(body, true);
    bodyEditor.setVisible(true);
}

void CKeyWordTip::paint(juce::Graphics& g) {
    auto& lf = getLookAndFeel();
    g.fillAll(lf.findColour(colour_ids::windowTitleBackground));
    g.setColour(lf.findColour(colour_ids::keywordTipOutline));
    g.drawRect(getLocalBounds(), 1);
    g.setColour(lf.findColour(colour_ids::keywordTipText));
    g.setFont(headingFont());
    g.drawText(heading, 0, 0, getWidth(), headingHeight, juce::Justification::centred, true);
}
