// The landing pop-up's carousel: one 718 x 444 picture at a time over a light strip with the
// check box "不再提示", round page markers (two pictures or more) that advance every 3 seconds
// and slide the chosen picture in; the carousel stands still while the mouse rests on a picture
// or a marker. Message thread only.
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

class CToggleButton;

// One picture with the link it leads to.
struct LandingItem {
    std::shared_ptr<juce::Image> picture;
    juce::String link;
};

class CSellImageComponent : public juce::ImageComponent {
public:
    class CListener {
    public:
        virtual ~CListener() = default;
        virtual void pictureEntered() = 0;
        virtual void pictureLeft() = 0;
        virtual void pictureClicked(const juce::String& link) = 0;
    };

    void setListener(CListener* newListener) noexcept { listener = newListener; }
    // A link also gives the picture the pointing hand.
    void setLink(const juce::String& newLink);
    const juce::String& getLink() const noexcept { return link; }

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    // A click on a picture with a link (not blank) passes the link on.
    void mouseUp(const juce::MouseEvent&) override;

private:
    CListener* listener = nullptr;
    juce::String link;
};

class CDrawableButton : public juce::DrawableButton {
public:
    class CListener {
    public:
        virtual ~CListener() = default;
        virtual void markerEntered() = 0;
        virtual void markerLeft() = 0;
    };

    CDrawableButton() : juce::DrawableButton({}, juce::DrawableButton::ImageFitted) {}
    void setListener(CListener* newListener) noexcept { listener = newListener; }
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;

private:
    CListener* listener = nullptr;
};

class CSellComponent : public juce::Component,
                       private juce::Button::Listener,
                       private juce::Timer,
                       private CSellImageComponent::CListener,
                       private CDrawableButton::CListener {
public:
    static constexpr int width = 718, height = 468;
    static constexpr int pictureHeight = 444;
    static constexpr int advanceMs = 3000, slideMs = 500;
    static constexpr int markerSize = 18;
    // Wide enough for "不再提示" at 16 points beside its box.
    static constexpr int checkBoxWidth = 90, checkBoxHeight = 20;
    static constexpr int markerGroup = 23456781;

    class CListener {
    public:
        virtual ~CListener() = default;
        virtual void pictureClicked(const juce::String& link) = 0;
        virtual void dontRemindChanged(bool ticked) = 0;
    };

    CSellComponent();
    ~CSellComponent() override;

    // Pictures, markers (two pictures or more, the first on) and the check box, made once.
    void setItems(const std::vector<LandingItem>& items);
    void setListener(CListener* newListener) noexcept { listener = newListener; }

    // The marker that is on (-1 for none) and the pictures, markers and check box.
    int getCurrentMarker() const;
    int getNumPictures() const noexcept { return static_cast<int>(pictures.size()); }
    int getNumMarkers() const noexcept { return static_cast<int>(markers.size()); }
    CSellImageComponent& getPicture(int i) const { return *pictures[static_cast<std::size_t>(i)]; }
    CDrawableButton& getMarker(int i) const { return *markers[static_cast<std::size_t>(i)]; }
    CToggleButton* getCheckBox() const noexcept { return checkBox.get(); }
    bool isAdvancing() const noexcept { return isTimerRunning(); }
    bool mayAdvance() const noexcept { return mayAdvanceFlag; }
    // The next marker comes on, as the timer does every 3 s.
    void advance();

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override { advance(); }
    void buttonClicked(juce::Button*) override;
    void pictureEntered() override { mayAdvanceFlag = false; }
    void pictureLeft() override { mayAdvanceFlag = true; }
    void pictureClicked(const juce::String& link) override;
    void markerEntered() override { mayAdvanceFlag = false; }
    void markerLeft() override { mayAdvanceFlag = true; }

    std::vector<std::shared_ptr<CSellImageComponent>> pictures;
    std::vector<std::shared_ptr<CDrawableButton>> markers;
    std::unique_ptr<CToggleButton> checkBox;
    juce::ComponentAnimator animator;
    bool mayAdvanceFlag = true;
    CListener* listener = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CSellComponent)
};
