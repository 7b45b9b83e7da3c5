// The syntax colours of the code editor's lines on screen, from a juce::CodeTokeniser. The
// tokeniser reads the document from a point where a token starts; this keeps such a point for the
// start of every line up to the last one it has coloured, and colours only the lines on screen
// after an edit or a scroll, starting from the nearest point before them. Message thread only.
#pragma once

#include <vector>

#include <juce_gui_extra/juce_gui_extra.h>

#include "formula_editor/code_editor/code_lines.h"

class CodeColouring {
public:
    // One token's part of a line: [start, end) indices in the line's text, and the token type.
    struct LineToken {
        int start;
        int end;
        int type;
    };

    // Nothing is owned; all must outlive this. Without a tokeniser no line has tokens.
    CodeColouring(const juce::CodeDocument& document, const CodeLines& lines, juce::CodeTokeniser* tokeniser);

    // The tokens of a line among those on screen (firstOnScreen up to linesOnScreen after it),
    // coloured anew when they are stale; an empty list for a line off screen or past the end.
    const std::vector<LineToken>& tokensOf(int line, int firstOnScreen, int linesOnScreen);

    // After an edit at the index: the points the edit moved go, and every colour.
    void edited(int editIndex);
    // Every colour goes (the lines on screen or their font changed); the points stay.
    void forgetColours() { colouredLines.clear(); }

private:
    void extendResumePoints(int line);
    void colourLines(int first, int last);

    const juce::CodeDocument& document;
    const CodeLines& lines;
    juce::CodeTokeniser* const tokeniser;

    // resumePoints[l]: the start of the token holding the start of line l (the line's own start
    // when a token starts there), for the lines 0 .. size() - 1.
    std::vector<int> resumePoints{0};
    // The coloured tokens of the lines from colouredFirstLine on; empty once an edit or a scroll
    // made them stale.
    std::vector<std::vector<LineToken>> colouredLines;
    int colouredFirstLine = 0;
};
