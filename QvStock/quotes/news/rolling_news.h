// The rolling news of the status bar: a clipped strip of news links ("hh:mm title") that scrolls
// from right to left at 25 pixels a second, a pixel a step, pass after pass; without news nothing
// rolls. Pointing at it stops it, leaving goes on from where it stood; it can be dragged sideways;
// it stands still while paused (the main window minimised). A click opens the article through the pop-up web window (only http and
// https addresses, without their query).
// It steps on the frames of the window it stands in (the repaint ticks JUCE gives every window),
// by the time gone since the last step, and asks for frames only while it rolls: it wakes the
// program no more often than the window's own repaints do, and not at all while it stands.
// Message thread only, but for onNewsChanged: CRNewsData calls it on the data module's thread,
// and it only posts the change to the component itself.
#pragma once

#include <array>
#include <map>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "quotes/news/news_data.h"

class CLinkButton : public juce::TextButton {
public:
    CLinkButton();

    // The text and the ideal width that fits it (text width in the link font + 12).
    void setText(const juce::String& text);
    int getIdealWidth() const noexcept { return idealWidth; }
    void setURL(const juce::String& newAddress) { address = newAddress; }
    const juce::String& getURL() const noexcept { return address; }

    void paintButton(juce::Graphics&, bool isMouseOver, bool isButtonDown) override;

private:
    juce::String address;
    juce::Font font;
    int idealWidth = 0;
};

// The strip of links, laid out side by side 60 pixels apart.
class NewsComponent : public juce::Component, public juce::Button::Listener {
public:
    static constexpr int linkCount = 10;
    static constexpr int linkGap = 60;

    NewsComponent();

    // One link per item, in ascending id order, with the time label of today's date.
    void setNews(const std::map<std::int64_t, NewsItem>& items, const juce::String& today);
    int getCount() const noexcept { return count; }
    CLinkButton& getLink(int index) { return *links[static_cast<size_t>(index)]; }

    void resized() override;
    void buttonClicked(juce::Button*) override;

private:
    std::array<std::unique_ptr<CLinkButton>, linkCount> links;
    int count = 0;
};

class RollingNewsComponent : public juce::Component,
                             public juce::MessageListener,
                             public CRNewsData::Listener,
                             private juce::ComponentPeer::VBlankListener {
public:
    static constexpr int msPerPixel = 40;

    explicit RollingNewsComponent(NewsFeed& feed = NewsFeed::dataModule());
    ~RollingNewsComponent() override;

    void setPaused(bool pause);
    bool isPaused() const noexcept { return paused; }
    void refreshNews() { newsData->request(); }
    // Starts a pass from where the strip stands (from the right edge once it has left).
    void startRolling();

    NewsComponent& getStrip() { return *strip; }
    // Where the strip's left edge stands in the ticker.
    int getStripX() const noexcept { return stripX; }
    void placeStrip(int x);
    CRNewsData& getNewsData() { return *newsData; }
    // Whether it asks for frames to step on (in a window or still waiting for one).
    bool isRolling() const noexcept { return rolling; }

    void resized() override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void onNewsChanged() override;
    void handleMessage(const juce::Message&) override;
    void parentHierarchyChanged() override;

private:
    // Fresh news, posted by the component to itself and shown on the message thread.
    enum class Change { news };

    void onVBlank() override;
    void stopRolling();
    // Takes the frames of the window it stands in now while it rolls, and no others.
    void followWindow();
    void setCursorOfChildren(const juce::MouseCursor& cursor);
    int stripRight() const { return stripX + strip->getWidth(); }

    std::unique_ptr<NewsComponent> strip;
    std::unique_ptr<CRNewsData> newsData;
    juce::ComponentPeer* framesOf = nullptr;
    double lastStepMs = 0.0;
    int lastMouseX = 0;
    int stripX = 0;
    bool rolling = false;
    bool paused = false;
};
