// The keyboard search popup's keys and hits, and the code box that feeds it.
#include <gtest/gtest.h>

#include <functional>

#include "quote_doubles.h"
#include "quotes/model/quote_data.h"
#include "quotes/search/keyboard_spirit.h"
#include "quotes/search/spirit_search.h"
#include "quotes/status/code_box.h"
#include "test_support/component_messages.h"
#include "test_support/component_tree.h"
#include "test_support/pointer_script.h"
#include "look/text/utf8.h"

namespace {

using namespace quote_doubles;

juce::KeyPress typed(char c) { return juce::KeyPress(c, 0, static_cast<juce::juce_wchar>(c)); }
juce::KeyPress key(int code) { return juce::KeyPress(code); }

class ChoiceRecorder : public keyboardspirit::Listener {
public:
    void codeChosen(ObjInfo item) override { chosen.push_back(codeOf(item)); }
    std::vector<juce::String> chosen;
};

class KeyboardSearch : public ::testing::Test {
protected:
    void SetUp() override {
        index.entries = {entry("SH600000", "浦发银行", 1), entry("SH600004", "白云机场", 1), entry("SH600006", "东风汽车", 1),
                         entry("SH000001", "上证指数", 0), entry("60", "60 上证A股涨幅排名", 9001),
                         entry("MACD", "MACD", 9002)};
        spirit_search::setSearcher(std::ref(index));
        popup.setListener(&recorder);
        popup.setSize(300, 270);
    }
    void TearDown() override { spirit_search::setSearcher({}); }

    SearchIndex index;
    keyboardspirit popup{true, spirit_search::allCategories, juce::Colours::white};
    ChoiceRecorder recorder;
};

TEST_F(KeyboardSearch, HandleKeyTable) {
    struct Case {
        const char* what;
        bool shownBefore;
        juce::KeyPress key;
        const char* text;
        bool taken;
        bool shownAfter;
        const char* searched;  // null: no search
        int chosen;
    };
    const Case cases[] = {
        {"a digit opens the popup", false, typed('6'), "6", true, true, "6", 0},
        {"a keypad digit searches too", false, key(juce::KeyPress::numberPad0), "60", true, true, "60", 0},
        {"a letter searches", false, typed('m'), "m", true, true, "m", 0},
        {"a space with an empty box does nothing", false, typed(' '), "", false, false, nullptr, 0},
        {"a space with a text searches and is not taken", false, typed(' '), "60", false, true, "60", 0},
        {"a function key with an empty box does nothing", false, key(juce::KeyPress::F5Key), "", false, false, nullptr, 0},
        {"Return chooses the selected hit", true, key(juce::KeyPress::returnKey), "6000", true, false, nullptr, 1},
        {"Return of a hidden popup is not taken", false, key(juce::KeyPress::returnKey), "", false, false, nullptr, 0},
        {"Escape hides without choosing", true, key(juce::KeyPress::escapeKey), "6000", true, false, nullptr, 0},
        {"Backspace that empties the box hides", true, key(juce::KeyPress::backspaceKey), "", true, false, nullptr, 0},
        {"Backspace that leaves text searches it", true, key(juce::KeyPress::backspaceKey), "60", true, true, "60", 0},
        {"Delete that leaves text searches it", true, key(juce::KeyPress::deleteKey), "6", true, true, "6", 0},
        {"no key code", true, juce::KeyPress(), "60", false, true, nullptr, 0},
    };
    for (const auto& c : cases) {
        popup.search("6000");
        popup.setVisible(c.shownBefore);
        index.searches.clear();
        recorder.chosen.clear();
        EXPECT_EQ(popup.handleKey(c.key, utf8(c.text)), c.taken) << c.what;
        EXPECT_EQ(popup.isVisible(), c.shownAfter) << c.what;
        EXPECT_EQ(popup.getCurrentText(), utf8(c.text)) << c.what;
        if (c.searched == nullptr) {
            EXPECT_TRUE(index.searches.empty()) << c.what;
        } else {
            ASSERT_EQ(index.searches.size(), 1u) << c.what;
            EXPECT_EQ(index.searches[0].text, c.searched) << c.what;
            EXPECT_EQ(index.searches[0].mask, spirit_search::allCategories) << c.what;
        }
        EXPECT_EQ(static_cast<int>(recorder.chosen.size()), c.chosen) << c.what;
    }
}

TEST_F(KeyboardSearch, HitsSelectTheFirstRowAndTheCursorDoesNotWrap) {
    popup.handleKey(typed('6'), "60");
    ASSERT_EQ(popup.getResults().getNumRows(), 4) << "three stocks and the function key";
    EXPECT_EQ(popup.getListBox().getSelectedRow(), 0);

    const struct {
        int key;
        int selected;
    } steps[] = {{juce::KeyPress::upKey, 0},   {juce::KeyPress::downKey, 1}, {juce::KeyPress::rightKey, 2},
                 {juce::KeyPress::downKey, 3}, {juce::KeyPress::downKey, 3}, {juce::KeyPress::leftKey, 2}};
    for (const auto& step : steps) {
        EXPECT_TRUE(popup.handleKey(key(step.key), "60"));
        EXPECT_EQ(popup.getListBox().getSelectedRow(), step.selected);
    }
    popup.handleKey(key(juce::KeyPress::returnKey), "60");
    EXPECT_EQ(recorder.chosen, std::vector<juce::String>{"SH600006"}) << "reported once, the row selected";
    EXPECT_FALSE(popup.isVisible());
}

// A popup that is a window of its own paints as it becomes visible: by then it holds the hits of
// the text typed, not those of the text before.
TEST_F(KeyboardSearch, APopupHoldsTheTypedTextsHitsWhenItShows) {
    class HitsWhenShown : public juce::ComponentListener {
    public:
        explicit HitsWhenShown(keyboardspirit& popup) : popup(popup) {}
        void componentVisibilityChanged(juce::Component&) override {
            if (popup.isVisible())
                rows = popup.getResults().getNumRows();
        }
        keyboardspirit& popup;
        int rows = -1;
    } shown{popup};
    popup.search("MACD");
    ASSERT_EQ(popup.getResults().getNumRows(), 1);
    ASSERT_FALSE(popup.isVisible());
    popup.addComponentListener(&shown);
    popup.handleKey(typed('0'), "60");
    popup.removeComponentListener(&shown);
    EXPECT_EQ(shown.rows, 4) << "three stocks and the function key";
}

TEST_F(KeyboardSearch, OtherThanWholeHitsEmptiesTheListAndTellsWhatWasMissed) {
    popup.handleKey(typed('6'), "6");
    ASSERT_GT(popup.getResults().getNumRows(), 0);
    const auto hit = entry("SH600000", "浦发银行", 1);
    const char* bytes = reinterpret_cast<const char*>(&hit);
    const struct {
        const char* what;
        unsigned short kind;
        const char* data;
        int size;
        int rows;
    } replies[] = {
        {"a whole record", 4, bytes, 168, 1},
        {"167 bytes", 4, bytes, 167, 0},
        {"another kind", 5, bytes, 168, 0},
        {"no data", 4, nullptr, 0, 0},
    };
    for (const auto& reply : replies) {
        popup.getResults().recv(0, reply.kind, 0, reply.data, reply.size);
        EXPECT_EQ(popup.getResults().getNumRows(), reply.rows) << reply.what;
    }

    popup.handleKey(typed('z'), "zzz");
    juce::Image image(juce::Image::ARGB, 300, 270, true);
    juce::Graphics g(image);
    popup.paintEntireComponent(g, false);
    EXPECT_FALSE(popup.getListBox().isVisible()) << "no list but the message ending in 未找到匹配项";
    popup.handleKey(typed('6'), "6");
    popup.paintEntireComponent(g, false);
    EXPECT_TRUE(popup.getListBox().isVisible());
}

TEST(SearchHits, CategoriesByKind) {
    const struct {
        int kind;
        const char* text;
    } cases[] = {{0, "指数"}, {1, "股票"}, {9900, "板块"}, {9001, "功能"}, {9002, "指标"}, {2, ""}, {-1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(spirit_search::categoryText(c.kind), utf8(c.text)) << c.kind;
}

// ---- the code box -----------------------------------------------------------------------------

class KeyRecorder : public MyEditor::Listener {
public:
    bool onEditorKey(const juce::KeyPress& key, const juce::String& text) override {
        offered.push_back({key.getKeyCode(), text});
        return takes;
    }
    struct Offer {
        int keyCode;
        juce::String text;
    };
    std::vector<Offer> offered;
    bool takes = true;
};

TEST(CodeBox, KeysBuildTheTextAndReachTheSearch) {
    struct Case {
        const char* what;
        const char* before;
        juce::KeyPress key;
        const char* offered;  // the text the listener is given
        const char* after;    // the box's text afterwards
    };
    const Case cases[] = {
        {"a digit is appended", "6", typed('0'), "60", "60"},
        {"a letter is appended as typed", "", typed('s'), "s", "s"},
        {"a keypad digit is appended as its digit", "6", key(juce::KeyPress::numberPad5), "65", "65"},
        {"a space adds nothing but is offered", "6", typed(' '), "6", "6"},
        {"an apostrophe is added", "6", typed('\''), "6'", "6'"},
        {"Backspace takes the last character", "60", key(juce::KeyPress::backspaceKey), "6", "6"},
        {"Delete on an empty box", "", key(juce::KeyPress::deleteKey), "", ""},
        {"Return empties the box after offering", "600", key(juce::KeyPress::returnKey), "600", ""},
        {"Escape empties the box after offering", "600", key(juce::KeyPress::escapeKey), "600", ""},
    };
    for (const auto& c : cases) {
        MyEditor box;
        KeyRecorder recorder;
        box.setListener(&recorder);
        box.setText(utf8(c.before), false);
        EXPECT_TRUE(box.keyPressed(c.key)) << c.what;
        ASSERT_EQ(recorder.offered.size(), 1u) << c.what;
        EXPECT_EQ(recorder.offered[0].keyCode, c.key.getKeyCode()) << c.what;
        EXPECT_EQ(recorder.offered[0].text, utf8(c.offered)) << c.what;
        EXPECT_EQ(box.getText(), utf8(c.after)) << c.what;
    }
}

// A code box in a bar in a window on the desktop, as in the main window: the keyboard focus is
// real, and an empty box hands it to the window.
class CodeBoxShown : public ::testing::Test {
protected:
    void SetUp() override {
        window.setSize(400, 60);
        window.setWantsKeyboardFocus(true);
        window.addAndMakeVisible(bar);
        bar.setBounds(0, 20, 400, 40);
        bar.addAndMakeVisible(box);
        box.setBounds(200, 10, 175, 20);
        box.setListener(&recorder);
        window.addToDesktop(0);
        window.setVisible(true);
    }
    void TearDown() override { window.removeFromDesktop(); }

    juce::ComponentPeer& peer() { return *window.getPeer(); }
    juce::Point<int> boxCentre() { return box.getScreenBounds().getCentre(); }

    juce::Component window, bar;
    MyEditor box;
    KeyRecorder recorder;
};

TEST_F(CodeBoxShown, TheTextListenerPassesOnWhatNoKeyOfferedWithoutApostrophes) {
    box.grabKeyboardFocus();
    ASSERT_TRUE(box.hasKeyboardFocus(true));

    box.keyPressed(typed('6'));
    deliverPostedMessages();
    EXPECT_EQ(recorder.offered.size(), 1u) << "a text the key offered is not searched twice";

    box.keyPressed(typed('\''));
    deliverPostedMessages();
    ASSERT_EQ(recorder.offered.size(), 3u);
    EXPECT_EQ(recorder.offered[1].text, "6'");
    EXPECT_EQ(recorder.offered[2].text, "6") << "the text listener drops the apostrophe";
    EXPECT_EQ(recorder.offered[2].keyCode, '6');

    // Text without a key (an input method).
    box.setText(utf8("浦发"), true);
    deliverPostedMessages();
    ASSERT_EQ(recorder.offered.size(), 4u);
    EXPECT_EQ(recorder.offered[3].text, utf8("浦发"));

    window.grabKeyboardFocus();
    box.setText(utf8("平安"), true);
    deliverPostedMessages();
    EXPECT_EQ(recorder.offered.size(), 4u) << "only while the box has the focus";
}

// JUCE's caret blinks on a timer of its own, focused or not: an idle box with a caret woke the
// program three times a second.
TEST_F(CodeBoxShown, HasACaretOnlyWhileItHasTheFocus) {
    const auto carets = [this] { return componentsOfType<juce::CaretComponent>(box); };
    EXPECT_EQ(carets(), 0) << "a box waiting for keys";
    box.setText("600", false);
    EXPECT_EQ(carets(), 0) << "text alone makes no caret";
    box.grabKeyboardFocus();
    EXPECT_EQ(carets(), 1);
    window.grabKeyboardFocus();
    EXPECT_EQ(carets(), 0) << "the focus gone";
}

// Every JUCE text editor has the desktop ask the X server where the pointer is ten times a
// second: the box holds one only while the focus is in it or it holds text.
TEST_F(CodeBoxShown, HoldsATextEditorOnlyWhileFocusedOrHoldingText) {
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* text;
        bool focused;  // the box's editor has the keyboard focus
        bool editor;
    };
    const Step steps[] = {
        {"idle", [] {}, "", false, false},
        {"a click gives the focus",
         [this] {
             PointerScript::press(peer(), boxCentre());
             PointerScript::release(peer(), boxCentre());
         },
         "", true, true},
        {"a key through the window", [this] { peer().handleKeyPress(typed('6')); }, "6", true, true},
        {"the focus elsewhere keeps the text", [this] { window.grabKeyboardFocus(); }, "6", false, true},
        {"the text emptied without the focus", [this] { box.setText({}, false); }, "", false, false},
        {"the focus left an empty box", [this] {
             box.grabKeyboardFocus();
             window.grabKeyboardFocus();
         }, "", false, false},
        {"a key offered by the window takes the focus", [this] { box.keyPressed(typed('6')); }, "6", true, true},
        {"Backspace empties the box, the window takes the focus",
         [this] { peer().handleKeyPress(key(juce::KeyPress::backspaceKey)); }, "", false, false},
        {"a key after Escape", [this] {
             box.keyPressed(typed('6'));
             box.keyPressed(key(juce::KeyPress::escapeKey));
         }, "", false, false},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(box.getText(), step.text) << step.what;
        EXPECT_EQ(componentsOfType<juce::TextEditor>(box), step.editor ? 1 : 0) << step.what;
        EXPECT_EQ(box.getEditor() != nullptr && box.getEditor()->hasKeyboardFocus(false), step.focused) << step.what;
    }
    EXPECT_TRUE(window.hasKeyboardFocus(false));
    EXPECT_EQ(recorder.offered.size(), 5u) << "each key offered once, as the window's keys reach the box";
}

// An idle box draws itself as the text editor it stands for would, in the look the status bar
// and the stock picker give it, empty with its hint or still holding the text typed.
TEST(CodeBox, LooksLikeATextEditorOfTheSameSettings) {
    struct Look {
        const char* what;
        juce::Colour background, text, outline;
        juce::Font font;
        int indent;
        const char* hint;
        const char* shown;
    };
    const Look looks[] = {
        {"the status bar's, empty", juce::Colour(0xFF1A1D26), juce::Colour(0xFF9FA3AD), juce::Colours::transparentBlack,
         juce::Font(16.0f).withHorizontalScale(0.9f), 4, "代码/名称/简拼", ""},
        {"the status bar's, holding text", juce::Colour(0xFF1A1D26), juce::Colour(0xFF9FA3AD),
         juce::Colours::transparentBlack, juce::Font(16.0f).withHorizontalScale(0.9f), 4, "代码/名称/简拼", "600"},
        {"the picker's, empty", juce::Colours::white, juce::Colour(0xFF3A4053), juce::Colour(0xFF3A4053),
         juce::Font(14.0f), 6, "", ""},
    };
    const auto picture = [](juce::Component& c) {
        juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g(image);
        c.paintEntireComponent(g, false);
        return image;
    };
    for (const auto& look : looks) {
        MyEditor box;
        juce::TextEditor reference;
        for (juce::Component* c : {static_cast<juce::Component*>(&box), static_cast<juce::Component*>(&reference)}) {
            c->setColour(juce::TextEditor::backgroundColourId, look.background);
            c->setColour(juce::TextEditor::textColourId, look.text);
            c->setColour(juce::TextEditor::outlineColourId, look.outline);
            c->setColour(juce::TextEditor::focusedOutlineColourId, look.outline);
            c->setBounds(0, 0, 175, 24);
        }
        box.setFont(look.font);
        reference.setFont(look.font);
        box.setIndents(look.indent, look.indent);
        reference.setIndents(look.indent, look.indent);
        box.setTextToShowWhenEmpty(utf8(look.hint), look.text);
        reference.setTextToShowWhenEmpty(utf8(look.hint), look.text);
        box.setText(look.shown, false);
        reference.setText(look.shown, false);

        const auto drawn = picture(box), expected = picture(reference);
        int differing = 0;
        for (int y = 0; y < expected.getHeight(); ++y)
            for (int x = 0; x < expected.getWidth(); ++x)
                differing += drawn.getPixelAt(x, y) != expected.getPixelAt(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0) << look.what;
    }
}

TEST_F(KeyboardSearch, ScrollBarKeepsItsPlaceItsThumbShownOnlyWhenHitsOverflow) {
    for (int i = 10; i < 30; ++i)
        index.entries.push_back(entry("SH6000" + std::to_string(i), "股票" + std::to_string(i), 1));
    auto& bar = popup.getListBox().getVerticalScrollBar();
    const auto thumb = [&bar] { return bar.findColour(juce::ScrollBar::thumbColourId); };
    const auto rowWidth = [this] { return popup.getListBox().getViewport()->getViewWidth(); };

    popup.handleKey(typed('6'), "60");
    ASSERT_GT(popup.getResults().getNumRows() * popup.getListBox().getRowHeight(), popup.getListBox().getHeight());
    EXPECT_EQ(thumb(), juce::Colour(0xFF9C9FA9u)) << "more hits than rows: the thumb shows";
    const int overflowingWidth = rowWidth();

    popup.handleKey(typed('0'), "600000");
    ASSERT_EQ(popup.getResults().getNumRows(), 1);
    EXPECT_TRUE(thumb().isTransparent()) << "one hit: no thumb";
    EXPECT_EQ(rowWidth(), overflowingWidth) << "the rows keep their width";

    popup.setItemColour(SourceItemListboxContents::scrollThumbId, juce::Colours::black);
    EXPECT_TRUE(thumb().isTransparent()) << "an owner's thumb colour waits for hits that overflow";
    popup.handleKey(key(juce::KeyPress::backspaceKey), "6");
    EXPECT_EQ(thumb(), juce::Colours::black);
}

}  // namespace
