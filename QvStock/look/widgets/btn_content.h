// The list part of a chart's indicator strip: a row of indicator-name tabs (subTabBarComponent),
// any number of them toggled on, and an optional extra button at the right end ("更多指标" ...).
// A click on a tab or on the extra button reaches the owner as itemClicked with its text. The
// intraday chart shows it on its own, with a border and no extra button, below its lower pane;
// the K-line chart's strip builds on it. Message thread only.
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/widgets/hv_button.h"
#include "look/widgets/tab_bar.h"
#include "look/widgets/tab_bar_listener.h"

// A tab bar whose tabs are indicator names; several may be toggled on at once.
class subTabBarComponent : public CTabBarComponent, private TabBarListener {
public:
    subTabBarComponent();
    ~subTabBarComponent() override;

    // Replaces the tabs by one per name, none toggled on.
    void setItems(const std::vector<juce::String>& names);
    // Toggles on the tabs whose text is in the list and off every other, without notifications.
    void setSelected(const std::vector<juce::String>& names);
    const std::vector<juce::String>& getItems() const { return items; }
    // The tab of that text; null when there is none.
    juce::Button* tabNamed(const juce::String& name) const;

    // Tab clicks go to this listener.
    void setListener(TabBarListener* newListener) override { owner = newListener; }
    void buttonClicked(juce::Button* button) override;
    void lookAndFeelChanged() override;

private:
    // The bar builds its tabs from the names through this.
    void getTabNames(std::vector<juce::String>& names, juce::String& selectedName) override;
    void tabSelected(CTabBarComponent* bar, int index, juce::String text) override;
    void applyColours(CHvButton& tab) const;

    std::vector<juce::String> items;
    TabBarListener* owner = nullptr;
};

class BtnContent : public juce::Component, private TabBarListener, private juce::Button::Listener {
public:
    class listener {
    public:
        virtual ~listener() = default;
        virtual void itemClicked(const juce::String& name) = 0;
    };

    BtnContent();
    ~BtnContent() override;

    void setListener(listener* newListener) { owner = newListener; }
    void setDrawBorder(bool draw);
    // The tabs become the names; an empty extra text hides the extra button, otherwise it shows
    // the text and the two pictures.
    void setFormulaList(const std::vector<juce::String>& names, const juce::String& extraText,
                        const juce::Image& normal, const juce::Image& over);
    void setSelectedFormulas(const std::vector<juce::String>& names) { tabBar.setSelected(names); }

    subTabBarComponent& getTabBar() { return tabBar; }
    SubHvButton& getExtraButton() { return extraButton; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;

private:
    void tabSelected(CTabBarComponent* bar, int index, juce::String text) override;
    void buttonClicked(juce::Button* button) override;
    void applyColours();

    bool drawBorder = false;
    listener* owner = nullptr;
    subTabBarComponent tabBar;
    SubHvButton extraButton{{}, SubHvButton::pill};
};
