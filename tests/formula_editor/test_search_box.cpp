// The search box: the suggestion list and the no-match message while typing (their sizes), the
// keys in the field, choosing by double click, Return or "查找", and the highlight of the match.
#include "editor_test_support.h"

#include "formula_editor/search/search_box.h"

namespace {

// Parent of the box and its listener in one: it answers searches from names and records each
// choice, so tests can compare what was offered with what was chosen.
class Owner : public juce::Component, public CLookComponent::CListener {
public:
    void search(const juce::String& keyword, std::vector<juce::String>& results) override {
        // Counted before the check for an empty keyword, so a search for nothing counts too.
        ++searches;
        if (keyword.isEmpty())
            return;
        for (const auto& name : names)
            if (name.containsIgnoreCase(keyword))
                results.push_back(name);
    }
    void resultChosen(const juce::String& name) override { chosen.push_back(name); }

    std::vector<juce::String> names;
    int searches = 0;
    std::vector<juce::String> chosen;
};

class SearchBoxTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        owner.setSize(800, 600);
        box.attachTo(owner);
        box.setListener(&owner);
        box.setBounds(584, 3, 195, 24);
    }
    // JUCE's TextEditor posts its change message instead of calling its listeners at once, so the
    // list and message are up to date only after the posted messages have run.
    void type(const juce::String& text) {
        box.getField().setText(text, true);
        deliverPostedMessages();
    }
    juce::ListBox& list() { return box.getSuggestionList(); }
    juce::Label& message() { return box.getMessageLabel(); }

    // Declared before box, so it is destroyed after it and outlives the box that was attached to
    // it.
    Owner owner;
    CLookComponent box;
};

TEST_F(SearchBoxTest, ListHeightFollowsTheNumberOfSuggestions) {
    // Each row takes 24 pixels and the list 2 more: 9 names give 9 * 24 + 2 = 218. From ten names
    // on the height stays at 242.
    const struct {
        int count;
        int height;
    } cases[] = {{1, 26}, {9, 218}, {10, 242}, {11, 242}, {40, 242}};
    for (const auto& c : cases) {
        owner.names.clear();
        for (int i = 0; i < c.count; ++i)
            owner.names.push_back("NAME" + juce::String(i));
        type("name");
        ASSERT_TRUE(list().isVisible()) << c.count;
        // The list hangs under the box in the owner's coordinates: the box starts at 3 and is 24
        // high, hence 27.
        EXPECT_EQ(list().getBounds(), juce::Rectangle<int>(584, 27, 145, c.height)) << c.count;
        EXPECT_EQ(list().getSelectedRow(), 0);
        EXPECT_FALSE(message().isVisible());
        // Emptying the field also makes "name" a new text for the next round; the same text would
        // not be searched again.
        type({});
        EXPECT_FALSE(list().isVisible());
    }
}

TEST_F(SearchBoxTest, NoMatchShowsAMessageOfOneOrTwoLines) {
    owner.names = {"MA"};
    // Nine letters push the message onto a second line, 48 high; eight still fit on one line of
    // 24.
    type("ABCDEFGHI");
    EXPECT_FALSE(list().isVisible());
    ASSERT_TRUE(message().isVisible());
    EXPECT_EQ(message().getText(), "\"ABCDEFGHI\"\n" + utf8(u8" 未找到匹配项"));
    EXPECT_EQ(message().getBounds(), juce::Rectangle<int>(584, 27, 145, 48));
    type("ABCDEFGH");
    EXPECT_EQ(message().getText(), "\"ABCDEFGH\"" + utf8(u8" 未找到匹配项"));
    EXPECT_EQ(message().getHeight(), 24);
    type({});
    EXPECT_FALSE(message().isVisible());
}

TEST_F(SearchBoxTest, TheSameTextDoesNotSearchAgain) {
    owner.names = {"MA", "MAX"};
    type("ma");
    const int searches = owner.searches;
    // Hidden by hand, since a repeated search would find MA and MAX and show the list again.
    list().setVisible(false);
    box.textEditorTextChanged(box.getField());
    EXPECT_EQ(owner.searches, searches);
    EXPECT_FALSE(list().isVisible()) << "list and message stay as they are";
}

TEST_F(SearchBoxTest, KeysMoveThroughTheListAndChoose) {
    owner.names = {"MA", "MAX", "EMA"};
    type("ma");
    auto& field = box.getField();
    pressKey(field, juce::KeyPress::upKey);
    EXPECT_EQ(list().getSelectedRow(), 2) << "up on the first wraps to the last";
    pressKey(field, juce::KeyPress::downKey);
    EXPECT_EQ(list().getSelectedRow(), 0) << "down on the last wraps to the first";
    pressKey(field, juce::KeyPress::downKey);
    // The list still shows and "ma" equals MA but for case, yet Return chooses nothing: while the
    // list is visible Return goes by the selected row, not by the typed text.
    list().deselectAllRows();
    pressKey(field, juce::KeyPress::returnKey);
    EXPECT_TRUE(owner.chosen.empty()) << "Return without a selected row";
    list().selectRow(1);
    pressKey(field, juce::KeyPress::returnKey);
    EXPECT_EQ(owner.chosen, std::vector<juce::String>{"MAX"});
    deliverPostedMessages();
    EXPECT_TRUE(field.getText().isEmpty());
    EXPECT_FALSE(list().isVisible());
    EXPECT_FALSE(message().isVisible());
}

TEST_F(SearchBoxTest, ANameTypedWholeIsChosenAsOffered) {
    owner.names = {"MAX", "EMA"};
    type("max");
    // With the list hidden, Return compares the typed text with the names, ignoring case, and
    // reports the owner's spelling.
    list().setVisible(false);
    pressKey(box.getField(), juce::KeyPress::returnKey);
    EXPECT_EQ(owner.chosen, std::vector<juce::String>{"MAX"});

    type("mAx");
    box.buttonClicked(&box.getButton());
    ASSERT_FALSE(owner.chosen.empty());
    EXPECT_EQ(owner.chosen.back(), "MAX");
    deliverPostedMessages();
    EXPECT_FALSE(list().isVisible());

    // Both names contain "ma" and are suggested, but the button wants a whole name, so the message
    // appears and nothing is added to the two earlier choices.
    type("ma");
    box.buttonClicked(&box.getButton());
    EXPECT_EQ(owner.chosen.size(), 2u) << "no name equals ma";
    EXPECT_EQ(message().getText(), "\"ma\"" + utf8(u8" 未找到匹配项"));
}

TEST_F(SearchBoxTest, DoubleClickChoosesAndTheMatchIsHighlighted) {
    CSearchSourceItemListboxContents model;
    model.setItems({"EMA", "XYZ"}, "ma");
    const juce::Colour blue(0xff1f76c4);
    // Cleared to transparent, so the colours tested below can only come from painting.
    juce::Image highlighted(juce::Image::ARGB, 145, 24, true);
    {
        juce::Graphics g(highlighted);
        model.paintListBoxItem(0, g, 145, 24, true);
    }
    // A lower bound, because the exact number of blue pixels depends on how the font is drawn.
    EXPECT_GT(countPixels(highlighted, highlighted.getBounds(), blue), 5);
    EXPECT_EQ(highlighted.getPixelAt(140, 2), juce::Colour(229, 229, 229)) << "selected row";
    juce::Image plain(juce::Image::ARGB, 145, 24, true);
    {
        juce::Graphics g(plain);
        model.paintListBoxItem(1, g, 145, 24, false);
    }
    EXPECT_EQ(countPixels(plain, plain.getBounds(), blue), 0);
    // An index past the two items gives an empty string.
    EXPECT_EQ(model.getItem(5), "");

    owner.names = {"MA", "EMA"};
    type("ma");
    box.itemChosen(juce::String("EMA"));
    EXPECT_EQ(owner.chosen, std::vector<juce::String>{"EMA"});
}

}  // namespace
