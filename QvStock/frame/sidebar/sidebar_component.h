// The side bar: a narrow column of tab buttons at the side of a page that switches between the
// pages of one family. Its registered name picks the family (component_names): securitySideBar
// the views of one security, newsSideBar the news pages, pickingSideBar the stock-picking pages;
// any other name gives a bar without buttons. Each button asks for its page with a page-open message; the
// page that opens carries its own side bar, whose property "position" marks the button of that
// page. The bar follows the security of the linkage messages it receives (the stock family hides
// "个股资料" for an index), so the page it opens shows the same security.
// Message thread only.
#pragma once

#include <memory>
#include <vector>

#include "frame/components/base_component.h"
#include "look/widgets/hv_button.h"

class SidebarComponent : public BaseComponent, public juce::Button::Listener {
public:
    static constexpr int radioGroup = 60;

    explicit SidebarComponent(const juce::String& name);
    ~SidebarComponent() override;

    // "position": the button of the page the bar belongs to (0 when absent; ignored outside the list).
    void applyProperties(const juce::var& properties) override;

    int getNumButtons() const noexcept { return static_cast<int>(buttons.size()); }
    CHvButton& getButton(int index) const { return *buttons[static_cast<size_t>(index)].button; }
    // The page the button at the index opens.
    juce::String getPageOf(int index) const { return buttons[static_cast<size_t>(index)].page; }
    const juce::Button* getSelectedButton() const noexcept { return selectedButton; }
    const juce::String& getCode() const noexcept { return code; }

    void lookAndFeelChanged() override;
    void paint(juce::Graphics&) override;
    void resized() override;
    void handleMessage(const juce::Message& message) override;
    // The first click (or "position") marks the bar's own page; a click on another button opens
    // its page with the security of the last linkage.
    void buttonClicked(juce::Button* button) override;

private:
    struct PageButton {
        std::unique_ptr<CHvButton> button;
        juce::String page;
    };

    void applyColours();

    std::vector<PageButton> buttons;
    juce::Label filler;
    juce::Button* selectedButton = nullptr;
    juce::String code;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SidebarComponent)
};
