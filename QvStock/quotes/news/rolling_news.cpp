/*
 * Scrolls a row of clickable headlines through a component and starts over when the row has left.
 * Fresh news arrives on the data module's thread in onNewsChanged, is posted to handleMessage, and
 * there the strip lays out its links and returns to the right edge. From then on each frame of the
 * window calls onVBlank, which turns elapsed time into pixel steps made by placeStrip.
 * startRolling and stopRolling set a flag, and followWindow brings the frame registration in line
 * with it.
 */
#include "quotes/news/rolling_news.h"

#include "data_rules/model_change.h"
#include "frame/components/web_popup.h"
#include "look/skin/colour_ids.h"
#include "look/text/utf8.h"

// ---- links --------------------------------------------------------------------------------------

CLinkButton::CLinkButton() : font(juce::Font(18.0f)) { setMouseCursor(juce::MouseCursor::PointingHandCursor); }

void CLinkButton::setText(const juce::String& text) {
    setButtonText(text);
    idealWidth = font.getStringWidth(text) + 12;
}

void CLinkButton::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) {
    // Underlines a copy: the member font is also the one setText measures with.
    auto linkFont = font;
    linkFont.setUnderline(isMouseOver);
    g.setFont(linkFont);
    if (isMouseOver)
        g.setColour(findColour(colour_ids::linkButtonText).darker(isButtonDown ? 0.2f : 0.0f));
    else
        g.setColour(findColour(colour_ids::linkButtonAccent));
    const int yIndent = juce::jmin(4, proportionOfHeight(0.3f));
    const int cornerSize = juce::jmin(getHeight(), getWidth()) / 2;
    const int fontHeight = juce::roundToInt(font.getHeight() * 0.6f);
    // In a button 24 high and at least as wide, cornerSize is 12 and each indent min(11, 12 / 2) =
    // 6; together they take up the 12 pixels that setText adds to the text width.
    const int leftIndent = juce::jmin(fontHeight, cornerSize / (isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = juce::jmin(fontHeight, cornerSize / (isConnectedOnRight() ? 4 : 2));
    const int textWidth = getWidth() - leftIndent - rightIndent;
    if (textWidth > 0)
        g.drawFittedText(getButtonText(), leftIndent, yIndent, textWidth, getHeight() - yIndent * 2,
                         juce::Justification::centred, 1, 1.0f);
}

NewsComponent::NewsComponent() {
    for (auto& link : links) {
        link = std::make_unique<CLinkButton>();
        link->addListener(this);
        link->setWantsKeyboardFocus(false);
        addAndMakeVisible(*link);
    }
}

// Refills the fixed set of links instead of making new ones; items beyond linkCount are left out.
void NewsComponent::setNews(const std::map<std::int64_t, NewsItem>& items, const juce::String& today) {
    int i = 0;
    for (const auto& [id, item] : items) {
        if (i >= linkCount)
            break;
        const auto time = utf8Field(item.otime, sizeof(item.otime));
        auto& link = *links[static_cast<size_t>(i++)];
        link.setText(news_text::timeLabel(time, today) + " " + utf8Field(item.title, sizeof(item.title)));
        link.setURL(utf8Field(item.url, sizeof(item.url)));
    }
    count = i;
    // Called directly: new texts change the link widths even when the strip's own size stays the
    // same, and then JUCE would not call it.
    resized();
}

void NewsComponent::resized() {
    int x = 0;
    for (int i = 0; i < count; ++i) {
        auto& link = *links[static_cast<size_t>(i)];
        link.setBounds(x, 0, link.getIdealWidth(), getHeight());
        // No gap follows the last link, so three links of 100 make a strip of 100 + 60 + 100 + 60
        // + 100 = 420.
        x += link.getIdealWidth() + (i < count - 1 ? linkGap : 0);
    }
    for (int i = count; i < linkCount; ++i)
        links[static_cast<size_t>(i)]->setBounds({});
    // A changed width calls resized() once more; that round arrives at the same x, so setSize
    // changes nothing and the recursion ends. Without news the width is 0, which startRolling
    // takes as nothing to roll.
    setSize(x, getHeight());
}

void NewsComponent::buttonClicked(juce::Button* button) {
    for (const auto& link : links) {
        if (link.get() != button)
            continue;
        const auto address = news_text::linkAddress(link->getURL());
        if (address.isNotEmpty())
            web_popup::open(address, true, {});
        return;
    }
}

// ---- the ticker ---------------------------------------------------------------------------------

RollingNewsComponent::RollingNewsComponent(NewsFeed& feed)
    : strip(std::make_unique<NewsComponent>()) {
    addAndMakeVisible(*strip);
    // The news is told from the data module's thread from the moment it is asked for.
    model_change::prepare(*this);
    newsData = std::make_unique<CRNewsData>(*this, feed);
    // The true brings in the mouse events of the strip and its links as well; without it, pointing
    // at or dragging a headline would not reach the handlers below.
    addMouseListener(this, true);
}

RollingNewsComponent::~RollingNewsComponent() {
    // The news goes first, as its thread calls onNewsChanged on this object. The strip goes last,
    // after the frames that move it have been given up.
    newsData.reset();
    stopRolling();
    removeMouseListener(this);
    strip.reset();
}

// Acts only on a change of state, so repeating the same value neither stops nor restarts anything.
void RollingNewsComponent::setPaused(bool pause) {
    if (pause && !paused) {
        paused = true;
        stopRolling();
    } else if (!pause && paused) {
        paused = false;
        startRolling();
    }
}

void RollingNewsComponent::startRolling() {
    if (paused)
        return;
    if (stripRight() <= 0)
        placeStrip(getWidth());
    // An empty strip or a ticker without room shows nothing that could move.
    if (strip->getWidth() <= 0 || stripRight() <= 0)
        return;
    // The clock is reset only when starting from a standstill; otherwise the time spent standing
    // would be made up in one jump. A call while rolling keeps the running count.
    if (!rolling)
        lastStepMs = juce::Time::getMillisecondCounterHiRes();
    rolling = true;
    followWindow();
}

void RollingNewsComponent::stopRolling() {
    rolling = false;
    followWindow();
}

void RollingNewsComponent::followWindow() {
    // Without a window getPeer gives null while rolling stays true, so the wish to roll outlasts
    // the wait for a window.
    auto* wanted = rolling ? getPeer() : nullptr;
    if (wanted == framesOf)
        return;
    // A window taken off the desktop has deleted its peer without a word.
    if (framesOf != nullptr && juce::ComponentPeer::isValidPeer(framesOf))
        framesOf->removeVBlankListener(this);
    framesOf = wanted;
    if (framesOf != nullptr)
        framesOf->addVBlankListener(this);
}

// Picks up the frames once a ticker already rolling gets into a window, and changes over when it
// is moved to another.
void RollingNewsComponent::parentHierarchyChanged() { followWindow(); }

void RollingNewsComponent::onVBlank() {
    // A pixel per msPerPixel gone: the strip moves only by whole pixels, so the frames between
    // steps show nothing new. A pass ends once the strip has left on the left; the next comes in
    // from the right.
    const double now = juce::Time::getMillisecondCounterHiRes();
    // Moves lastStepMs on by whole steps rather than to now, so the remainder is not lost: 90 ms
    // after the last step gives two steps, and the other 10 ms count towards the next. After a
    // long gap between frames the loop makes up all the steps due.
    for (; now - lastStepMs >= msPerPixel; lastStepMs += msPerPixel)
        placeStrip(stripRight() <= 0 ? getWidth() : stripX - 1);
}

// The strip's bounds stay at x 0 and only the transform moves it, so its position must be read
// from stripX, not from the strip's getX().
void RollingNewsComponent::placeStrip(int x) {
    // The strip is shifted rather than moved: moving a component asks the window system whether
    // the window is minimised and where the pointer is, twice a step for as long as it rolls.
    stripX = x;
    strip->setTransform(juce::AffineTransform::translation(static_cast<float>(x), 0.0f));
}

// Each call begins a new pass from the right edge; handleMessage uses it for this after new
// headlines as well.
void RollingNewsComponent::resized() {
    strip->setBounds(0, 0, strip->getWidth(), getHeight());
    placeStrip(getWidth());
    startRolling();
}

void RollingNewsComponent::mouseEnter(const juce::MouseEvent&) { stopRolling(); }

void RollingNewsComponent::mouseExit(const juce::MouseEvent&) {
    if (!rolling)
        startRolling();
}

// Reaches this component and its direct child, the strip; the links keep the pointing hand they
// set themselves.
void RollingNewsComponent::setCursorOfChildren(const juce::MouseCursor& cursor) {
    setMouseCursor(cursor);
    for (auto* child : getChildren())
        child->setMouseCursor(cursor);
}

void RollingNewsComponent::mouseDown(const juce::MouseEvent& event) {
    // Screen coordinates, because the event may come from a link that moves along with the strip.
    lastMouseX = event.getScreenX();
    setCursorOfChildren(juce::MouseCursor::LeftRightResizeCursor);
}

void RollingNewsComponent::mouseDrag(const juce::MouseEvent& event) {
    // Dragging wraps round: with a ticker 400 wide and a strip of 900, going past 400 puts x at
    // -900, and going past -900 puts it at 400.
    int x = stripX + (event.getScreenX() - lastMouseX);
    if (x > getWidth())
        x = -strip->getWidth();
    else if (x < -strip->getWidth())
        x = getWidth();
    placeStrip(x);
    // Each event thus counts only the movement since the one before; a second call at the same
    // position moves nothing.
    lastMouseX = event.getScreenX();
}

void RollingNewsComponent::mouseUp(const juce::MouseEvent&) { setCursorOfChildren(juce::MouseCursor::DraggingHandCursor); }

void RollingNewsComponent::onNewsChanged() { model_change::post(*this, Change::news); }

void RollingNewsComponent::handleMessage(const juce::Message& message) {
    if (model_change::read<Change>(message) == nullptr)
        return;
    // A fresh map each time, as copyNews only adds: items no longer held drop out of the strip.
    // The links are then built without holding the news lock.
    std::map<std::int64_t, NewsItem> items;
    newsData->copyNews(items);
    // Today's date is taken at this moment, and the labels keep it until the next news.
    strip->setNews(items, juce::Time::getCurrentTime().formatted("%Y-%m-%d"));
    resized();
}
