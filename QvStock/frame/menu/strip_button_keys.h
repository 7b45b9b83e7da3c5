// The keys of the menu strip's buttons that the keyboard reaches, in the order they are added (the
// strip's from left to right). Tab from the page (takeKeys) comes to the first of them, Shift+Tab
// to the last; Tab and Shift+Tab go on from button to button and, past either end, give the keys
// back where they were. Space and Return press the button that has the keys, as a click does;
// Down does too on a button that opens a menu below it (the account name, the skin button), whose
// menu is then worked by its own keys. Other keys are left to the window.
// Message thread only; it hears the buttons it is given for as long as it lives, and they outlive it.
#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

class StripButtonKeys : private juce::KeyListener {
public:
    // The button takes the keys by Tab and wears the skin's focus mark while it has them.
    void add(juce::Button& button, bool opensMenu);
    ~StripButtonKeys() override;

    // The keys go from where they are to the first showing button (backwards: the last); nothing
    // changes when none shows.
    void takeKeys(bool backwards);

private:
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    // The next showing, enabled button after the index in the direction (1 or -1); null past the end.
    juce::Button* nextButton(int index, int direction) const;

    struct Heard {
        juce::Component::SafePointer<juce::Button> button;
        bool opensMenu;
    };
    std::vector<Heard> buttons;
    // Where the keys were when Tab took them into the strip.
    juce::Component::SafePointer<juce::Component> keysBefore;
};
