// One tab of the page row: the page's title and, except for the home page, a close button. It
// stands for one open page (a copy of its page-list entry) and reports clicks on the title and
// on the close button to its row. Message thread only.
#pragma once

#include <memory>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/pages/page_mgr.h"
#include "app/widgets/hv_button.h"

class ButtonWithCloseComponent : public juce::Component, public juce::Button::Listener {
public:
    static constexpr int defaultHeight = 24;
    // The widest a title gets, close button not counted.
    static constexpr int widestTitle = 77;

    class Listener {
    public:
        // The title the tab shows for its page.
        virtual juce::String getTabTitle(const PageEntry& entry) = 0;
        // select: the title was clicked; otherwise the close button. The listener may delete
        // the tab during the call.
        virtual void tabButtonClicked(ButtonWithCloseComponent* tab, bool select) {}

    protected:
        ~Listener() = default;
    };

    ButtonWithCloseComponent(Listener* listener, const PageEntry& entry);
    ~ButtonWithCloseComponent() override;

    // A web or security page asks for its title again when selected.
    void setSelected(bool shouldBeSelected);
    bool isSelected() const noexcept { return selected; }
    void setTitle(const juce::String& text);
    juce::String getTitle() const { return titleButton->getButtonText(); }
    // The page the tab stands for now (a web or security tab moves to the page that reuses it).
    void setPageName(const std::string& name) { entry.name = name; }
    const PageEntry& getEntry() const noexcept { return entry; }

    bool hasCloseButton() const noexcept { return closeButton != nullptr; }
    juce::Button& getTitleButton() noexcept { return *titleButton; }
    juce::Button* getCloseButton() noexcept { return closeButton.get(); }

    void paint(juce::Graphics&) override;
    // Fits the title (up to the widest title), puts the close button after it and takes the
    // width they need.
    void resized() override;
    void lookAndFeelChanged() override;
    void buttonClicked(juce::Button*) override;
    void buttonStateChanged(juce::Button*) override;

private:
    void updateLook();
    void fitTitleWidth(int height);

    std::unique_ptr<juce::ImageButton> closeButton;
    std::unique_ptr<CHvButton> titleButton;
    juce::Image closeImage, closeImageSelected;
    bool selected = false;
    bool mouseOver = false;
    PageEntry entry;
    Listener* const listener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ButtonWithCloseComponent)
};
