// The spin box of the indicator parameter dialog: a text field holding the value of one formula
// parameter, with an up and a down arrow inside its right end that step it by 1 inside the
// parameter's minimum and maximum. Text is checked at every change (changes reach the box through
// the editor's posted change message, so the text set at construction is reported once, later);
// refused input gets a modal prompt and never reaches the listener.
//
// The keys: the field is the box's one stop of Tab, so the focus mark goes round the whole box;
// the arrows take no keys (a click on one leaves the keys in the field), Up and Down in the field
// step the value as they do.
//
// The box reads its parameter's bounds and default; it writes into the parameter only in
// resetToDefault. The parameter must outlive the box. Message thread only.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "formula/formula.h"

namespace kline {

// A parameter value as the chart writes it: whole numbers without decimals ("5", "250"), others
// with as many as they need ("0.5").
juce::String numberText(float value);

}  // namespace kline

// The arrow halves of the spin box: a one-pixel V (down) or caret (up) on a grey face, white on
// blue under the mouse.
class upButton : public juce::Button {
public:
    upButton();
    void resized() override;
    void paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

private:
    juce::Path arrow;
};

class downButton : public juce::Button {
public:
    downButton();
    void resized() override;
    void paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

private:
    juce::Path arrow;
};

class combinButton : public juce::TextEditor, private juce::Button::Listener, private juce::TextEditor::Listener {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // An accepted value: a number within the bounds (or below the minimum while typing is
        // not refused, see the text rule), already shown in the field.
        virtual void valueChanged(combinButton* box, float value) = 0;
    };

    explicit combinButton(formula::FormulaParam* param);
    ~combinButton() override;

    void setListener(Listener* newListener) { listener = newListener; }
    formula::FormulaParam* getParam() const { return param; }

    // The field's text as a number (0 when it holds none).
    float getValue() const;
    // The parameter's value becomes its default, and so does the text.
    void resetToDefault();

    // The field: the box itself.
    juce::TextEditor& getEditor() { return *this; }
    juce::Button& getUpButton() { return *up; }
    juce::Button& getDownButton() { return *down; }

    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;

private:
    void buttonClicked(juce::Button* button) override;
    void textEditorTextChanged(juce::TextEditor& changed) override;

    Listener* listener = nullptr;
    formula::FormulaParam* const param;
    std::unique_ptr<upButton> up;
    std::unique_ptr<downButton> down;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(combinButton)
};
