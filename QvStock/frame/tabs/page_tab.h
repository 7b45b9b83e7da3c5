// One tab of the page row: the page's title and, except for the home page, a close button. It
// stands for one open page (a copy of its page-list entry) and reports clicks on the title and
// on the close button to its row. The title shows whole; the row shortens it (with "…") only
// when the tabs would not fit otherwise. Message thread only.
#pragma once

#include <memory>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/pages/page_mgr.h"
#include "look/widgets/hv_button.h"

class ButtonWithCloseComponent : public juce::Component, public juce::Button::Listener {
public:
    static constexpr int defaultHeight = 24;
    // The room around a title's text.
    static constexpr int titlePadding = 20;
    // The narrowest a shortened title gets: two characters and "…".
    static constexpr int narrowestTitle = 64;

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

    // The widest the title may be (the row's limit when space runs out); 0: no limit.
    void setTitleLimit(int width);
    // The tab's width with its whole title, and with the title at the limit given.
    int getWidthForTitle(int titleLimit) const;
    int getIdealWidth() const { return getWidthForTitle(0); }

    bool hasCloseButton() const noexcept { return closeButton != nullptr; }
    juce::Button& getTitleButton() noexcept { return *titleButton; }
    juce::Button* getCloseButton() noexcept { return closeButton.get(); }

    void paint(juce::Graphics&) override;
    // Fits the title (up to the limit), puts the close button after it and takes the width they
    // need.
    void resized() override;
    void lookAndFeelChanged() override;
    void buttonClicked(juce::Button*) override;
    void buttonStateChanged(juce::Button*) override;

private:
    void updateLook();
    int titleTextWidth() const;
    int closeWidth() const;

    std::unique_ptr<juce::ImageButton> closeButton;
    std::unique_ptr<CHvButton> titleButton;
    juce::Image closeImage, closeImageSelected;
    bool selected = false;
    bool mouseOver = false;
    int titleLimit = 0;
    PageEntry entry;
    Listener* const listener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ButtonWithCloseComponent)
};
