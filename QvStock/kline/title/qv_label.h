// A label of a formula's name in the chart's title row: under the mouse it takes the highlight
// colour and shows a small close cross at its right edge; a left click on the cross (the 15 x 15
// square at the top-right corner) asks its listener to take the formula away.
//
// Message thread only. The listener is not owned.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

class QvLabel : public juce::Label {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void closeClicked(QvLabel* label) = 0;
    };

    // Mouse states.
    enum HoverState { outside = 1, inside = 2, overClose = 3 };
    static constexpr int closeAreaSize = 15;

    QvLabel();
    ~QvLabel() override;

    void setListener(Listener* newListener) { listener = newListener; }
    int getHoverState() const { return hoverState; }
    // The close area in the label's coordinates.
    juce::Rectangle<int> closeArea() const;

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void paintOverChildren(juce::Graphics& g) override;
    void lookAndFeelChanged() override;

private:
    void loadIcon();
    void setHover(int state);

    juce::Image closeIcon;
    int hoverState = outside;
    Listener* listener = nullptr;
};

std::unique_ptr<QvLabel> makeQvLabel();
