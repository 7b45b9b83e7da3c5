/*
 * Groups a security's news items by day, keeps one marker per day and sets the markers over the
 * visible bars of the same day. A loader reply is posted to the message thread, where showNews
 * rebuilds the markers and resized places them. Hovering over a marker opens a list of its items
 * in a window of its own; a click in the list, an emptied selection or a timer started when the
 * pointer leaves closes it. The strip's lock is held while the marker map is rebuilt, placed or
 * emptied, and showNews takes the loader's lock before it.
 */
#include "kline/news/info_land_mine.h"

#include "data_rules/model_change.h"
#include "frame/components/web_popup.h"
#include "look/images/embedded_skin_images.h"
#include "look/skin/colour_ids.h"
#include "look/text/utf8.h"
#include "kline/indicator/skin_access.h"

namespace {

constexpr int markerImageId = 4;
constexpr int litMarkerImageId = 5;
constexpr int closeDelayMs = 200;

// Only web pages open from a news item: an http or https address with a host.
juce::String webLink(const NewsItem& item) {
    const auto link = utf8Field(item.url, sizeof item.url).trim();
    const auto scheme = link.upToFirstOccurrenceOf("://", false, false).toLowerCase();
    const auto host = link.fromFirstOccurrenceOf("://", false, false).upToFirstOccurrenceOf("/", false, false);
    // A slash straight after "://" leaves the host empty, so such a link is refused, as is one
    // with a blank inside; an empty result means there is nothing to open.
    if (!link.contains("://") || (scheme != "http" && scheme != "https") || host.isEmpty() ||
        link.containsAnyOf(" \t\r\n"))
        return {};
    return link;
}

}  // namespace

// ---- the list -----------------------------------------------------------------------------------

HintInfo::HintInfo(const std::vector<NewsItem>& dayItems) : items(dayItems) {
    list.setModel(this);
    list.setColour(juce::ListBox::backgroundColourId, juce::Colour(0x00000000));
    list.setRowHeight(rowHeight);
    // The selection follows the pointer, which is what lets selectedRowsChanged notice that it has
    // left the rows.
    list.setMouseMoveSelectsRows(true);
    addAndMakeVisible(list);
    // Sized last, as this triggers resized, which fits the list; three items give 250 by 75
    // pixels.
    setSize(width, rowHeight * static_cast<int>(items.size()));
}

// The items are declared after the list and so are destroyed before it; without a model the list
// can no longer ask for them.
HintInfo::~HintInfo() { list.setModel(nullptr); }

juce::String HintInfo::rowText(int row) const {
    if (row < 0 || row >= static_cast<int>(items.size()))
        return {};
    // A reserved2 of 1 reads as an announcement; 0x100000000 has a zero low word and reads as
    // news.
    const auto& item = items[static_cast<size_t>(row)];
    // The announcement flag is the low word of the record's last field.
    const bool announcement = (static_cast<std::uint64_t>(item.reserved2) & 0xFFFFFFFFu) != 0;
    return utf8(announcement ? "【公告】" : "【新闻】") + utf8Field(item.title, sizeof item.title);
}

void HintInfo::paint(juce::Graphics& g) {
    g.fillAll(kline::skinColour(colour_ids::hintBackground));
    g.setColour(kline::skinColour(colour_ids::hintBorder));
    g.drawRect(getLocalBounds(), 1);
}

void HintInfo::resized() { list.setBounds(getLocalBounds()); }

int HintInfo::getNumRows() { return static_cast<int>(items.size()); }

void HintInfo::paintListBoxItem(int row, juce::Graphics& g, int w, int h, bool selected) {
    if (selected)
        g.fillAll(kline::skinColour(colour_ids::hintSelectedRow));
    g.setColour(kline::skinColour(selected ? colour_ids::hintSelectedText : colour_ids::hintText));
    g.setFont(rowFont);
    g.drawText(rowText(row), 0, 0, w, h, juce::Justification::centredLeft, true);
}

juce::MouseCursor HintInfo::getMouseCursorForRow(int) { return juce::MouseCursor::PointingHandCursor; }

void HintInfo::listBoxItemClicked(int row, const juce::MouseEvent&) {
    if (row >= 0 && row < static_cast<int>(items.size())) {
        const auto link = webLink(items[static_cast<size_t>(row)]);
        if (link.isNotEmpty())
            web_popup::open(link, true, {});
    }
    // The list closes even when the item had no link that may be opened.
    if (listener != nullptr)
        listener->closeHint();
}

void HintInfo::selectedRowsChanged(int lastRowSelected) {
    if (lastRowSelected < 0 && listener != nullptr)
        listener->closeHint();
}

// ---- one marker ---------------------------------------------------------------------------------

ShowNews::ShowNews() {
    setBufferedToImage(true);
    setInterceptsMouseClicks(true, false);
    loadImages();
    showImage(false);
    // Needs the images loaded above; without one, 8 by 12 pixels still leave an area to hover
    // over.
    setSize(normalImage.isValid() ? normalImage.getWidth() : 8, normalImage.isValid() ? normalImage.getHeight() : 12);
}

ShowNews::~ShowNews() {
    stopTimer();
    popup.reset();
}

void ShowNews::loadImages() {
    const int style = kline::currentSkinStyle();
    normalImage = loadEmbeddedSkinImage(style, markerImageId);
    hoverImage = loadEmbeddedSkinImage(style, litMarkerImageId);
}

void ShowNews::showImage(bool hover) {
    lit = hover;
    setImage(hover ? hoverImage : normalImage);
}

// Closes the other lists first, so moving along the strip leaves one open. A timer still running
// from an earlier exit is left alone: it finds the pointer over the marker and keeps the list.
void ShowNews::mouseEnter(const juce::MouseEvent&) {
    if (auto* strip = findParentComponentOfClass<InfoLandMine>())
        strip->closeOtherHints(this);
    showImage(true);
    if (popup != nullptr)
        return;
    popup = std::make_unique<HintInfo>(items);
    popup->setListener(this);
    // As a desktop window the list is not clipped to the low strip; its position must therefore be
    // in screen coordinates.
    popup->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    popup->setTopLeftPosition(localPointToGlobal(juce::Point<int>(0, getHeight())));
    popup->setVisible(true);
}

// The delay gives the pointer time to cross from the marker to its list before timerCallback looks
// where it is.
void ShowNews::mouseExit(const juce::MouseEvent&) { startTimer(closeDelayMs); }

void ShowNews::timerCallback() {
    // A juce::Timer repeats until stopped, and one look per exit is enough. If the pointer is over
    // the list by then, the list stays until its selection empties or a row is clicked.
    stopTimer();
    if (popup == nullptr)
        return;
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    if (getScreenBounds().contains(mouse) || popup->getScreenBounds().contains(mouse))
        return;
    showImage(false);
    popup.reset();
}

void ShowNews::closeHint() {
    // The list can ask to close more than once; after the first time popup is null and nothing
    // happens.
    if (popup == nullptr)
        return;
    stopTimer();
    showImage(false);
    // The list may be inside one of its own callbacks: it goes once they have returned.
    popup->setVisible(false);
    // release empties popup at once, so a new hover can open a fresh list while the old one waits.
    // The pointer is shared because the callback must be copyable.
    juce::MessageManager::callAsync([closed = std::shared_ptr<HintInfo>(popup.release())] {});
}

void ShowNews::lookAndFeelChanged() {
    loadImages();
    showImage(false);
}

// ---- the strip ----------------------------------------------------------------------------------

InfoLandMine::InfoLandMine(NewsBarSource& barSource, std::shared_ptr<NewsService> service)
    : bars(barSource) {
    // The loader's replies are told from the data module's thread.
    model_change::prepare(*this);
    // The listener base is private, so the conversion has to be made here, inside the class;
    // make_unique could not make it.
    K_NewsData::Listener& listener = *this;
    newsData = std::make_unique<K_NewsData>(listener, std::move(service));
    setWantsKeyboardFocus(false);
    // The strip itself lets the mouse through to what lies below; only the markers catch it.
    setInterceptsMouseClicks(false, true);
}

InfoLandMine::~InfoLandMine() {
    // The loader goes first: that detaches its receiver, so no reply can call newsArrived while
    // the rest is torn down.
    newsData.reset();
    std::lock_guard<std::mutex> guard(lock);
    markers.clear();
}

int InfoLandMine::dayOf(const NewsItem& item) {
    // "2018-06-01 09:30:00" becomes "20180601 093000", and the number ends at the blank: 20180601.
    // Text without leading digits gives 0, which resized treats as before the first bar.
    return utf8Field(item.otime, sizeof item.otime).removeCharacters("-:").getIntValue();
}

void InfoLandMine::requestNews(const juce::String& code, int period) {
    if (bars.isIndex()) {
        newsData->cancel();
        // cancel tells the listener nothing, so the markers are cleared from here.
        newsCleared();
        return;
    }
    newsData->request(code, period);
}

void InfoLandMine::closeOtherHints(const ShowNews* keep) {
    for (auto& [day, marker] : markers)
        if (marker.get() != keep)
            marker->closeHint();
}

// Posted even from the message thread, so that it keeps its place behind a news change already
// waiting.
void InfoLandMine::newsCleared() { model_change::post(*this, Change::cleared); }

void InfoLandMine::newsArrived() { model_change::post(*this, Change::news); }

void InfoLandMine::handleMessage(const juce::Message& message) {
    const auto* change = model_change::read<Change>(message);
    if (change == nullptr)
        return;
    if (change->what == Change::news) {
        showNews();
        return;
    }
    std::lock_guard<std::mutex> guard(lock);
    markers.clear();
}

void InfoLandMine::showNews() {
    {
        const std::lock_guard<std::mutex> records(newsData->getLock());
        std::lock_guard<std::mutex> guard(lock);
        // The loader's records pile up over several replies and are all read again here; keeping
        // the old markers would list their items twice.
        markers.clear();
        for (const auto& item : newsData->getRecords()) {
            auto& marker = markers[dayOf(item)];
            if (marker == nullptr) {
                marker = std::make_unique<ShowNews>();
                // Added hidden; resized shows it once it has a bar to stand over.
                addChildComponent(*marker);
            }
            marker->addNews(item);
        }
    }
    // Called after the block has released the lock: resized takes the same mutex, which is not
    // recursive, and would otherwise deadlock.
    resized();
}

void InfoLandMine::resized() {
    std::lock_guard<std::mutex> guard(lock);
    if (markers.empty() || !bars.visibleBars(getWidth(), visible))
        return;
    const int firstDay = visible.front().day;
    const int lastDay = visible.back().day;
    const int y = getHeight() / 2;
    // Both run by day: one walk over the markers with one over the bars.
    auto bar = visible.begin();
    for (auto& [day, marker] : markers) {
        if (day < firstDay || day > lastDay) {
            marker->setCentrePosition(-100, -100);
            marker->setVisible(false);
            continue;
        }
        // The bar position never moves back, as the map gives the days in rising order. With bars
        // on days 1, 3, 4 and 5, a marker for 3 stops at the second bar and one for 5 goes on from
        // there.
        while (bar != visible.end() && bar->day < day)
            ++bar;
        if (bar != visible.end() && bar->day == day) {
            marker->setCentrePosition(bar->x, y);
            marker->setVisible(true);
        }
    }
}
