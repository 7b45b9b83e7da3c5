// The two strips of the intraday chart's title row. M_Title_Legend: the security's name, the
// caption " 分时走势" and the price pane's legend (caption and value pairs, each in its own
// colour). M_Title_Button: the buttons "+", "-" (one day more or less), "叠加" (overlay menu) and
// the watch-list toggle; it reports every action to its listener, the chart. Message thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/widgets/title_button.h"
#include "minute/pane/pane_records.h"

class M_Title_Legend : public juce::Component {
public:
    M_Title_Legend();
    ~M_Title_Legend() override;

    void setSecurityName(const juce::String& name);
    void setItems(const std::vector<LegendItem>& newItems);
    // The width its name and legend take side by side, whatever its own width.
    int getNeededWidth() const;
    // Called when getNeededWidth changed.
    std::function<void()> onNeededWidthChanged;
    const std::vector<LegendItem>& getItems() const { return items; }
    // How many caption-value pairs of the items show at its width: each shows whole or not at
    // all, the first ones first.
    std::size_t pairsShown() const;
    const juce::Label& getNameLabel() const { return nameLabel; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;

private:
    // The legend text with its first `pairs` caption-value pairs.
    juce::AttributedString legendText(std::size_t pairs) const;
    void noteNeededWidth();

    std::vector<LegendItem> items;
    juce::Label nameLabel;
    int lastNeededWidth = 0;
};

class M_Title_Button : public juce::Component, private juce::Button::Listener {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void chooseOverlaySecurity() = 0;
        virtual void removeOverlay(int n) = 0;
        virtual void fillOverlayMenu(juce::PopupMenu& menu) = 0;
        virtual void addDay() = 0;
        virtual void removeDay() = 0;
        // The watch-list button was clicked to add (true) or remove (false) the security; the
        // listener answers with setInWatchList once the watch list has answered.
        virtual void setWatchListed(bool add) = 0;
    };

    // Menu ids of the overlay menu.
    static constexpr int chooseOverlayId = 6;
    static constexpr int removeOverlayBase = 700;

    static constexpr int stripWidth = 156;
    static constexpr int stripHeight = 20;

    // The legend comes first: in a title row `rowWidth` wide beside a legend that needs
    // `legendWidth`, the buttons hide whole while the legend needs their room, "叠加" first, then
    // "+" and "-" together; the watch-list button always stays. The owner gives the strip
    // getShownWidth().
    void giveWay(int rowWidth, int legendWidth);
    int getShownWidth() const;

    M_Title_Button();
    ~M_Title_Button() override;

    void setListener(Listener* newListener) { listener = newListener; }
    // The watch-list button reads "删自选" when true, "加自选" when false.
    void setInWatchList(bool inList);
    titleButton* getButton(const juce::String& name) const;
    // What a result of the overlay menu does (0, dismissed, nothing).
    void handleOverlayMenuResult(int result);

    void paint(juce::Graphics&) override {}
    void resized() override;

private:
    void buttonClicked(juce::Button* button) override;
    void showOverlayMenu(juce::Button& button);

    Listener* listener = nullptr;
    juce::OwnedArray<titleButton> buttons;
    int hiddenCount = 0;
};
