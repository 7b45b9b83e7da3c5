// The style editor of one tool's record, shown by the line settings dialog beside its list of
// tools: colour, thickness (细 中 粗 = 1, 2, 3), line type and the hidden flag. Every change
// is written into the record at once and reported to the listener. The panel never owns the
// record. Message thread only.
#pragma once

#include <memory>

#include <juce_gui_extra/juce_gui_extra.h>

#include "drawing/line_data.h"
#include "drawing/style_widgets.h"

class CLinePropty_Component : public juce::Component,
                              public juce::Button::Listener,
                              public juce::ComboBox::Listener,
                              public juce::ChangeListener {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // After every change written into the record.
        virtual void linePropertyChanged(CLinePropty_Component* panel, Line_Data* record) = 0;
    };

    CLinePropty_Component() = default;
    // Stops listening to colour pickers still open.
    ~CLinePropty_Component() override;

    void setListener(Listener* newListener) { listener = newListener; }
    // Makes the controls; once, after construction.
    virtual void buildControls();
    // Shows the record's style without notifications; null is ignored.
    virtual void loadFromData(Line_Data* record);

    juce::OwnedArray<juce::ToggleButton>& getThicknessButtons() { return thicknessButtons; }
    juce::ComboBox& getLineTypeBox() { return *lineTypeBox; }
    ColorButton& getColourButton() { return *colourButton; }
    juce::ToggleButton& getHideButton() { return *hideButton; }

    void resized() override;
    void buttonClicked(juce::Button*) override;
    void comboBoxChanged(juce::ComboBox*) override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override;

protected:
    void report();
    // Opens a colour picker for the button in a call-out box.
    void pickColour(ColorButton& button, const juce::String& name);

    Listener* listener = nullptr;
    Line_Data* data = nullptr;
    juce::Array<juce::Component::SafePointer<juce::ColourSelector>> openPickers;

private:
    std::unique_ptr<juce::Label> colourLabel, thickLabel, typeLabel, hideLabel;
    juce::OwnedArray<juce::ToggleButton> thicknessButtons;
    std::unique_ptr<juce::ComboBox> lineTypeBox;
    std::unique_ptr<ColorButton> colourButton;
    std::unique_ptr<juce::ToggleButton> hideButton;
    juce::Font labelFont{16.0f, juce::Font::plain};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CLinePropty_Component)
};
