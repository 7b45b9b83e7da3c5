// The keyword tip of the code editor: which word the mouse is over, and the small window that
// shows that keyword's title and help. Message thread only.
#pragma once

#include <set>

#include <juce_gui_basics/juce_gui_basics.h>

#include "formula_editor/code_editor/keyword_tables.h"
#include "formula_editor/widgets/custom_text_editor.h"

// Finds the keyword under a character of a line. Words are cut at ASCII characters other than
// letters (digits included, going back) and at common full-width punctuation; every other
// character, Chinese characters included, is part of a word.
class KeywordTipWords {
public:
    struct Found {
        enum class Action { hide, keep, show };
        Action action = Action::hide;
        // The word looked up, its tip texts, and the index in the line of the character in front
        // of the word (-1 when the word starts the line).
        juce::String word;
        KeywordTipItem item;
        int separatorIndex = -1;
    };

    KeywordTipWords();

    // The word over the character at index in the line (an index past the line's text is over
    // no character): hide when there is no keyword there, keep when the word is the tail of a
    // longer name with digits inside (CROSS in MA5CROSS), else show.
    Found find(const juce::String& lineText, int index, const KeywordTables& tables) const;

    bool isSeparator(juce::juce_wchar c) const { return separators.count(c) != 0; }
    bool isStop(juce::juce_wchar c) const { return stops.count(c) != 0; }
    bool isDigit(juce::juce_wchar c) const { return digits.count(c) != 0; }

private:
    std::set<juce::juce_wchar> separators;
    std::set<juce::juce_wchar> stops;
    std::set<juce::juce_wchar> digits;
};

// The tip: a heading (keyword and title) over a read-only body that holds the help text.
class CKeyWordTip : public juce::Component {
public:
    CKeyWordTip(const juce::String& heading, const juce::String& body);

    // Sizes the tip to its texts and places it in its parent: below the line at (x, y), moved
    // left to stay inside rightLimit (never left of 0), and above the line instead when y lies
    // below middleY.
    void layoutAt(int x, int y, int rightLimit, int middleY, int lineHeight);

    const juce::String& getHeading() const noexcept { return heading; }
    const juce::String& getBody() const noexcept { return body; }
    // The number of lines of the body: its pieces between CR LF pairs.
    int getBodyLineCount() const;

    void paint(juce::Graphics&) override;

private:
    juce::String heading;
    juce::String body;
    CCustomTextEditor bodyEditor;
    int textWidth = 0;
    int headingHeight = 0;
    int bodyHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CKeyWordTip)
};
