// The tokeniser of formula source text: numbers, strings, comments, operators and brackets as
// in C, words looked up case-insensitively in its editor's keyword tables, a name followed by a
// colon as a token type of its own (output lines and variable definitions stand out), and the
// square brackets of array elements coloured as keywords. Curly brackets are brackets: the
// formula language's curly-bracket comments are not coloured as comments.
#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

class CCodeEditorCtrl;

class CCodeEditorTokeniser : public juce::CodeTokeniser {
public:
    enum TokenType {
        tokenError = 0,
        tokenComment,
        tokenKeyword,
        tokenOperator,
        tokenIdentifier,
        tokenInteger,
        tokenFloat,
        tokenString,
        tokenBracket,
        tokenPunctuation,
        tokenPreprocessor,
        tokenColonVariable,
    };

    // owner: the editor whose keyword tables this tokeniser consults, not owned; it must outlive
    // every use of the tokeniser (it may still be under construction when this is made). Without
    // an owner no word is a keyword.
    explicit CCodeEditorTokeniser(const CCodeEditorCtrl* owner);
    ~CCodeEditorTokeniser() override;

    // Advances source past one token and the white space before it; returns its type.
    int readNextToken(juce::CodeDocument::Iterator& source) override;
    // One entry per token type, in type order; the same in both skins.
    juce::CodeEditorComponent::ColourScheme getDefaultColourScheme() override;

    // The keyword test of a word as typed (at most KeywordTables::maxWordLength characters).
    bool isFormulaKeyword(const juce::juce_wchar* text, int length) const;

private:
    int readWord(juce::CodeDocument::Iterator& source) const;

    const CCodeEditorCtrl* const owner;
};
