/*
 * Splits the tokeniser's output into pieces per line for the lines on screen. tokensOf answers
 * from colouredLines and calls colourLines when they are stale; that first lets extendResumePoints
 * reach the top line, then reads tokens from its resume point. edited must follow each change of
 * the text, since the resume points are plain character indices.
 */
#include "formula_editor/code_editor/code_colouring.h"

CodeColouring::CodeColouring(const juce::CodeDocument& doc, const CodeLines& codeLines, juce::CodeTokeniser* tokeniser_)
    : document(doc), lines(codeLines), tokeniser(tokeniser_) {}

void CodeColouring::edited(int editIndex) {
    // A token that starts before the edit was read from text before the edit and still starts
    // there; the lines up to the edited one keep their numbers.
    const int editedLine = juce::CodeDocument::Position(document, editIndex).getLineNumber();
    while (resumePoints.size() > 1 &&
           (resumePoints.back() >= editIndex || static_cast<int>(resumePoints.size()) - 1 > editedLine))
        resumePoints.pop_back();
    colouredLines.clear();
}

void CodeColouring::extendResumePoints(int line) {
    line = juce::jmin(line, lines.lastLine());
    if (tokeniser == nullptr || static_cast<int>(resumePoints.size()) > line)
        return;
    juce::CodeDocument::Iterator source(juce::CodeDocument::Position(document, resumePoints.back()));
    int next = static_cast<int>(resumePoints.size());
    int nextStart = lines.startOf(next);
    while (next <= line) {
        const int start = source.getPosition();
        tokeniser->readNextToken(source);
        int end = source.getPosition();
        if (end <= start)
            end = document.getNumCharacters() + 1;  // the end of the text holds every line left
        // A token across several lines gives each the same point: one from 10 to 40 with lines
        // starting at 15 and 30 stores 10 twice.
        while (next <= line && nextStart < end) {
            resumePoints.push_back(start);
            nextStart = lines.startOf(++next);
        }
    }
}

void CodeColouring::colourLines(int first, int last) {
    colouredFirstLine = first;
    colouredLines.assign(static_cast<size_t>(last - first + 1), {});
    if (tokeniser == nullptr || document.getNumCharacters() == 0)
        return;
    extendResumePoints(first);
    const juce::CodeDocument::Position resumePoint(document, resumePoints[static_cast<size_t>(first)]);
    juce::CodeDocument::Iterator source(resumePoint);
    const int stop = lines.endOf(last);
    int line = first;
    while (line <= last) {
        const int start = source.getPosition();
        if (start >= stop)
            break;
        const int type = tokeniser->readNextToken(source);
        const int end = source.getPosition();
        // A tokeniser that does not advance would otherwise keep this loop running forever.
        if (end <= start)
            break;
        for (int l = line; l <= last; ++l) {
            const int from = lines.startOf(l);
            const int to = lines.endOf(l);
            // Tokens come in ascending order, so a line that ends before this one gets no more and
            // later tokens skip it.
            if (to <= start) {
                line = l + 1;
                continue;
            }
            if (from >= end)
                break;
            // For a token from 10 to 40 and a line from 15 to 30 this stores [0, 15).
            colouredLines[static_cast<size_t>(l - first)].push_back(
                {juce::jmax(start, from) - from, juce::jmin(end, to) - from, type});
            if (end <= to)
                break;
        }
    }
}

const std::vector<CodeColouring::LineToken>& CodeColouring::tokensOf(int line, int firstOnScreen, int linesOnScreen) {
    static const std::vector<LineToken> none;
    // Only the first line is compared, so a change of linesOnScreen alone needs forgetColours().
    // The returned reference lasts until the colours are next dropped or rebuilt.
    if (colouredLines.empty() || colouredFirstLine != firstOnScreen)
        colourLines(firstOnScreen, juce::jmin(lines.lastLine(), firstOnScreen + linesOnScreen));
    const int row = line - colouredFirstLine;
    if (row < 0 || row >= static_cast<int>(colouredLines.size()))
        return none;
    return colouredLines[static_cast<size_t>(row)];
}
