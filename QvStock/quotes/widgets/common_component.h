// Two small components the list pages share: the "暂无股票 点击添加" strip over an empty watch
// list, and the one-line caption over a list. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace CommonComponent {

// The style (0 black, 1 white) of the skin the component draws with; 0 for a look-and-feel that
// is not one of the program's skins.
int skinStyleOf(const juce::Component& component);

class CAddMyStockComponent : public juce::Component, public juce::Button::Listener {
public:
    // The skin picture of the add button.
    static constexpr int addImageId = 34;

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void addClicked(CAddMyStockComponent* component) = 0;
    };

    CAddMyStockComponent();

    void setListener(Listener* newListener) { listener = newListener; }
    juce::ImageButton& getButton() { return button; }

    void paint(juce::Graphics&) override;
    void resized() override;
    void buttonClicked(juce::Button*) override;
    void lookAndFeelChanged() override;

private:
    void loadImages();

    juce::ImageButton button;
    juce::Label label;
    Listener* listener = nullptr;
};

class CTextLabel : public juce::Component {
public:
    explicit CTextLabel(const juce::String& text);

    juce::Label& getLabel() { return label; }

    void paint(juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;

private:
    juce::Label label;
};

}  // namespace CommonComponent
