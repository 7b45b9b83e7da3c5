// The spin box and the check box of the parameter dialog: stepping inside the bounds, the text
// rule at every change, the prompts of refused input, and the check box's toggling.
#include "kline/widgets/select_button.h"
#include "kline/widgets/spin_box.h"
#include "panels/panel_fixture.h"

namespace {

using namespace kline_test;

using SpinBoxTest = PanelTest;

formula::FormulaParam param(float value, float minimum = 1, float maximum = 250, float defaultValue = 5) {
    formula::FormulaParam p;
    p.name = "N";
    p.defaultValue = defaultValue;
    p.minValue = minimum;
    p.maxValue = maximum;
    p.currentValue = value;
    return p;
}

struct Reports : combinButton::Listener {
    void valueChanged(combinButton*, float value) override { values.push_back(value); }
    std::vector<float> values;
};

// A box with its first report (the text set at construction) already delivered and dropped.
struct Box {
    explicit Box(formula::FormulaParam p) : parameter(std::move(p)) {
        box.setListener(&reports);
        box.setBounds(0, 0, 90, 29);
        deliverPostedMessages();
        reports.values.clear();
    }
    void type(const juce::String& text) {
        box.getEditor().setText(text, true);
        deliverPostedMessages();
    }
    formula::FormulaParam parameter;
    combinButton box{&parameter};
    Reports reports;
};

TEST_F(SpinBoxTest, TheFirstTextIsReportedOnceAfterConstruction) {
    auto p = param(-FLT_MAX);
    Reports reports;
    combinButton box(&p);
    box.setListener(&reports);
    EXPECT_EQ(box.getEditor().getText(), "5") << "an unset value shows the default";
    EXPECT_TRUE(reports.values.empty()) << "not inside the constructor";
    deliverPostedMessages();
    EXPECT_EQ(reports.values, std::vector<float>{5});
}

TEST_F(SpinBoxTest, ArrowsStepInsideTheBoundsAndPromptAtThem) {
    ModalRecorder modal;
    Box up(param(5));
    for (int i = 0; i < 5; ++i) {
        up.box.getUpButton().triggerClick();
        deliverPostedMessages();
    }
    EXPECT_EQ(up.box.getEditor().getText(), "10");
    EXPECT_EQ(up.reports.values, (std::vector<float>{6, 7, 8, 9, 10}));
    EXPECT_TRUE(modal.seen.empty());

    Box down(param(1));
    down.box.getDownButton().triggerClick();
    deliverPostedMessages();
    EXPECT_EQ(down.box.getEditor().getText(), "1");
    EXPECT_TRUE(down.reports.values.empty());
    EXPECT_EQ(modal.prompts(), std::vector<juce::String>{utf8("超出了允许输入的最小值1,请重新输入")});
    ASSERT_FALSE(modal.seen.empty());
    EXPECT_EQ(modal.seen.front().title, utf8("提示"));

    Box top(param(250));
    top.box.getUpButton().triggerClick();
    deliverPostedMessages();
    EXPECT_EQ(top.box.getEditor().getText(), "250");
    ASSERT_FALSE(modal.prompts().empty());
    EXPECT_EQ(modal.prompts().back(), utf8("超出了允许输入的最大值250,请重新输入"));
}

TEST_F(SpinBoxTest, TypingAboveTheMaximumFallsBackToTheDefault) {
    ModalRecorder modal;
    Box b(param(5));
    for (const char* text : {"9", "99", "999"})
        b.type(text);
    EXPECT_EQ(modal.prompts(), std::vector<juce::String>{utf8("超出了允许输入的最大值250,请重新输入")});
    EXPECT_EQ(b.box.getEditor().getText(), "5");
    EXPECT_EQ(b.reports.values, (std::vector<float>{9, 99, 5})) << "the default is reported in turn";
    EXPECT_EQ(b.parameter.currentValue, 5) << "the box never writes its parameter while typing";
}

// The text rule: empty, a digit at the end, or a point at the end of at least two characters;
// a lone 0 below the minimum is refused, as nothing typed after it makes a number.
TEST_F(SpinBoxTest, TheTextRuleAcceptsNumbersBeingTyped) {
    struct Case {
        const char* text;
        const char* shown;
        std::vector<float> reported;
        const char* prompt;
    };
    const char* const illegal = "非法输入，请重新输入数字";
    const Case cases[] = {
        {"2.", "2.", {2}, nullptr},
        {"12.5", "12.5", {12.5f}, nullptr},
        {".", "", {}, illegal},
        {"2a", "", {}, illegal},
        {"-", "", {}, illegal},
        {"", "", {}, nullptr},                              // empty: nothing to report
        {"0", "5", {5}, "超出了允许输入的最小值1,请重新输入"}, // the default comes back
    };
    for (const auto& c : cases) {
        ModalRecorder modal;
        Box b(param(5));
        b.type(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(b.box.getEditor().getText(), c.shown);
        EXPECT_EQ(b.reports.values, c.reported);
        EXPECT_EQ(modal.prompts(), c.prompt != nullptr ? std::vector<juce::String>{utf8(c.prompt)}
                                                       : std::vector<juce::String>{});
    }
    // Where 0 lies within the bounds it is a value like any other.
    ModalRecorder modal;
    Box zero(param(5, 0));
    zero.type("0");
    EXPECT_EQ(zero.reports.values, std::vector<float>{0});
    EXPECT_TRUE(modal.seen.empty());
}

TEST_F(SpinBoxTest, ResetWritesTheDefaultIntoTheParameterAndTheText) {
    Box b(param(30, 1, 500, 20));
    b.box.resetToDefault();
    EXPECT_EQ(b.parameter.currentValue, 20);
    EXPECT_EQ(b.box.getEditor().getText(), "20");
    deliverPostedMessages();
    EXPECT_EQ(b.reports.values, std::vector<float>{20});
}

// The arrows took the keys each by itself, and the dialog's focus mark, drawn around whatever has
// the keys, showed as a fragment beside them: now the arrows stand inside the field, which is the
// box's one stop of Tab, and Up and Down in the field do what they do.
TEST_F(SpinBoxTest, TheFieldIsTheWholeBoxAndItsKeysStepTheValue) {
    Box b(param(5));
    auto& field = b.box.getEditor();
    EXPECT_EQ(field.getBounds(), b.box.getBounds()) << "the field is the whole box";
    EXPECT_EQ(b.box.getUpButton().getBounds(), juce::Rectangle<int>(70, 1, 19, 13));
    EXPECT_EQ(b.box.getDownButton().getBounds(), juce::Rectangle<int>(70, 15, 19, 13));
    EXPECT_LE(field.getWidth() - field.getBorder().getRight(), 70) << "the text runs under the arrows";
    for (auto* arrow : {&b.box.getUpButton(), &b.box.getDownButton()})
        EXPECT_FALSE(arrow->getWantsKeyboardFocus()) << arrow->getName();

    for (int key : {juce::KeyPress::upKey, juce::KeyPress::upKey, juce::KeyPress::downKey}) {
        EXPECT_TRUE(field.keyPressed(juce::KeyPress(key)));
        deliverPostedMessages();
    }
    EXPECT_EQ(field.getText(), "6");
    EXPECT_EQ(b.reports.values, (std::vector<float>{6, 7, 6}));

    ModalRecorder modal;
    Box bottom(param(1));
    bottom.box.getEditor().keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    deliverPostedMessages();
    EXPECT_EQ(bottom.box.getEditor().getText(), "1");
    EXPECT_EQ(modal.prompts(), std::vector<juce::String>{utf8("超出了允许输入的最小值1,请重新输入")});
}

TEST_F(SpinBoxTest, CheckBoxTogglesOnEveryPressAndTellsItsListener) {
    struct Toggles : SelectButton::Listener {
        void selectionToggled() override { ++count; }
        int count = 0;
    } toggles;
    SelectButton box(false);
    box.setBounds(0, 0, 15, 15);
    box.setListener(&toggles);
    const auto unchecked = render(box);
    const auto press = mouseAt(box, {5, 5});
    box.mouseDown(press);
    EXPECT_TRUE(box.isChecked());
    EXPECT_FALSE(render(box) == unchecked) << "the checked picture";
    box.mouseDown(press);
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(toggles.count, 2);
    EXPECT_TRUE(render(box) == unchecked);
}

}  // namespace
