// The news markers of the daily K-line chart: a thin strip along the top of the price pane with a
// small flame over every bar whose trading day has news about the security. Hovering over a flame
// lights it and drops a list of that day's items below it (HintInfo); clicking an item opens its
// page in the program's pop-up web window (http and https links only).
//
// The price pane owns the strip (18 pixels high over the plot, always on top), asks it for news
// when the security or period changes (requestNews) and has it place its markers again when the
// visible bars change (relayout). Message thread only, but for newsArrived: K_NewsData calls it on
// the data module's thread, and it only posts the change to the strip itself.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kline/news/k_news_data.h"
#include "kline/news/news_bars.h"

class ShowNews;

// The drop-down list of one day's items: "【新闻】" or "【公告】" and the title, one row each.
class HintInfo : public juce::Component, private juce::ListBoxModel {
public:
    static constexpr int rowHeight = 25;
    static constexpr int width = 250;

    class Listener {
    public:
        virtual ~Listener() = default;
        // The list wants to be closed. Called from inside the list's own callbacks: the listener
        // must not delete the list before they have returned.
        virtual void closeHint() = 0;
    };

    explicit HintInfo(const std::vector<NewsItem>& items);
    ~HintInfo() override;

    void setListener(Listener* newListener) { listener = newListener; }
    juce::ListBox& getList() { return list; }
    // The row's text as shown.
    juce::String rowText(int row) const;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // A click on a row opens the item's page and asks to be closed.
    void listBoxItemClicked(int row, const juce::MouseEvent&) override;
    // An empty selection (the mouse has left the rows) asks to be closed.
    void selectedRowsChanged(int lastRowSelected) override;

private:
    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int w, int h, bool selected) override;
    juce::MouseCursor getMouseCursorForRow(int row) override;

    juce::ListBox list;
    juce::Font rowFont{16.0f, juce::Font::plain};
    std::vector<NewsItem> items;
    Listener* listener = nullptr;
};

// One flame: the items of one day and the list they drop down.
class ShowNews : public juce::ImageComponent, private juce::Timer, public HintInfo::Listener {
public:
    ShowNews();
    ~ShowNews() override;

    void addNews(const NewsItem& item) { items.push_back(item); }
    const std::vector<NewsItem>& getItems() const { return items; }
    HintInfo* getPopup() const { return popup.get(); }
    bool isLit() const { return lit; }

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;
    // Closes the list: it is hidden at once and deleted on the message loop.
    void closeHint() override;

private:
    void timerCallback() override;
    void loadImages();
    void showImage(bool hover);

    std::vector<NewsItem> items;
    juce::Image normalImage;
    juce::Image hoverImage;
    std::unique_ptr<HintInfo> popup;
    bool lit = false;
};

class InfoLandMine : public juce::Component, public juce::MessageListener, private K_NewsData::Listener {
public:
    static constexpr int stripHeight = 18;

    // The bar source (the chart) must outlive the strip.
    explicit InfoLandMine(NewsBarSource& bars, std::shared_ptr<NewsService> service = dataModuleNewsService());
    ~InfoLandMine() override;

    // News of the security for the period; an index has none (its open request is cancelled).
    void requestNews(const juce::String& code, int period);
    void relayout() { resized(); }

    // Markers by day (yyyymmdd).
    const std::map<int, std::unique_ptr<ShowNews>>& getMarkers() const { return markers; }
    K_NewsData& getNewsData() { return *newsData; }
    // Every marker but this one closes its list.
    void closeOtherHints(const ShowNews* keep);

    // The day of an item's publication time (yyyymmdd from "2018-06-01 ...").
    static int dayOf(const NewsItem& item);

    void resized() override;
    void handleMessage(const juce::Message& message) override;

private:
    // Posted by the strip to itself and handled on the message thread, in the order posted.
    enum class Change { cleared, news };

    void newsCleared() override;
    void newsArrived() override;
    // Message thread: markers for the loader's records, placed over the visible bars.
    void showNews();

    NewsBarSource& bars;
    std::unique_ptr<K_NewsData> newsData;
    std::map<int, std::unique_ptr<ShowNews>> markers;
    std::vector<NewsBarSource::Bar> visible;
    std::mutex lock;
};
