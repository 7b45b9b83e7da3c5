/*
 * Builds the carousel and keeps it moving. The markers form a radio group that holds the current
 * page: a timer tick or a click turns one on, and buttonClicked() then slides the row of pictures
 * until the chosen one fills the view. Mouse callbacks from pictures and markers share one flag,
 * which advance() checks, so under a resting mouse the timer runs on but its ticks do nothing.
 * setItems() appends to the lists and is meant to be called once.
 */
#include "web/landing/sell_component.h"

#include "look/widgets/toggle_button.h"
#include "look/text/utf8.h"

void CSellImageComponent::setLink(const juce::String& newLink) {
    link = newLink;
    if (link.isNotEmpty())
        setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

void CSellImageComponent::mouseEnter(const juce::MouseEvent&) {
    if (listener != nullptr)
        listener->pictureEntered();
}

void CSellImageComponent::mouseExit(const juce::MouseEvent&) {
    if (listener != nullptr)
        listener->pictureLeft();
}

void CSellImageComponent::mouseUp(const juce::MouseEvent& e) {
    juce::ImageComponent::mouseUp(e);
    if (listener != nullptr && link.trim().isNotEmpty())
        listener->pictureClicked(link);
}

void CDrawableButton::mouseEnter(const juce::MouseEvent& e) {
    juce::DrawableButton::mouseEnter(e);
    if (listener != nullptr)
        listener->markerEntered();
}

void CDrawableButton::mouseExit(const juce::MouseEvent& e) {
    juce::DrawableButton::mouseExit(e);
    if (listener != nullptr)
        listener->markerLeft();
}

namespace {

std::unique_ptr<juce::Drawable> disc(juce::Colour fill, juce::Colour outline, float thickness) {
    auto drawable = std::make_unique<juce::DrawablePath>();
    juce::Path circle;
    const float size = static_cast<float>(CSellComponent::markerSize);
    // A stroke is centred on its path, so the circle is inset by half the thickness: at thickness
    // 2 it spans 1 to 17, and its outline just fits the 18-pixel marker.
    circle.addEllipse(thickness / 2, thickness / 2, size - thickness, size - thickness);
    drawable->setPath(circle);
    drawable->setFill(fill);
    drawable->setStrokeFill(outline);
    drawable->setStrokeThickness(thickness);
    return drawable;
}

juce::File resourceFile(const char* name) { return juce::File::getCurrentWorkingDirectory().getChildFile("res").getChildFile(name); }

}  // namespace

CSellComponent::CSellComponent() { setSize(width, height); }

CSellComponent::~CSellComponent() {
    // Timer and animator stop before the members go; false leaves the pictures where they are
    // instead of jumping them to their targets.
    stopTimer();
    animator.cancelAllAnimations(false);
}

void CSellComponent::setItems(const std::vector<LandingItem>& items) {
    for (const auto& item : items) {
        auto picture = std::make_shared<CSellImageComponent>();
        picture->setListener(this);
        // An item without an image still gets its component, so picture i and marker i keep
        // belonging together.
        if (item.picture != nullptr)
            picture->setImage(*item.picture, juce::RectanglePlacement::stretchToFit);
        picture->setLink(item.link);
        addAndMakeVisible(*picture);
        pictures.push_back(std::move(picture));
    }
    // A lone picture gets no markers and no timer; getCurrentMarker() then stays at -1.
    if (pictures.size() >= 2) {
        const juce::Colour light(0xffd3d3d3);
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            auto marker = std::make_shared<CDrawableButton>();
            const auto normal = disc(juce::Colours::black, juce::Colours::transparentBlack, 0);
            const auto over = disc(juce::Colours::black, light, 2);
            const auto on = disc(light, juce::Colours::transparentBlack, 0);
            // The button copies the drawables, so the local ones may go at the end of the loop
            // body.
            marker->setImages(normal.get(), over.get(), nullptr, nullptr, on.get(), on.get());
            marker->setListener(this);
            addAndMakeVisible(*marker);
            marker->addListener(this);
            marker->setClickingTogglesState(true);
            // A radio group works among children of one parent, turning the old marker off when
            // another comes on.
            marker->setRadioGroupId(markerGroup);
            marker->setColour(juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentWhite);
            marker->setMouseCursor(juce::MouseCursor::PointingHandCursor);
            // Without notification, since a slide must not start while the row is still being
            // built; resized() below places the pictures.
            if (i == 0)
                marker->setToggleState(true, juce::dontSendNotification);
            markers.push_back(std::move(marker));
        }
    }
    checkBox = std::make_unique<CToggleButton>(resourceFile("formula_edit_checked.png"),
                                               resourceFile("formula_edit_uncheck.png"),
                                               resourceFile("formula_edit_hang.png"), utf8("不再提示"));
    checkBox->setFont(juce::Font(16.0f));
    checkBox->setColour(juce::ToggleButton::textColourId, juce::Colour(0xff333333));
    addAndMakeVisible(*checkBox);
    checkBox->addListener(this);
    if (pictures.size() >= 2)
        startTimer(advanceMs);
    // The constructor's setSize() ran resized() before there were children, and setting the same
    // size again would not call it, so the layout is done here.
    resized();
}

int CSellComponent::getCurrentMarker() const {
    for (std::size_t i = 0; i < markers.size(); ++i)
        if (markers[i]->getToggleState())
            return static_cast<int>(i);
    return -1;
}

void CSellComponent::advance() {
    if (!mayAdvanceFlag || markers.empty())
        return;
    const int current = getCurrentMarker();
    // With three markers, 2 leads to (2 + 1) % 3 = 0, back to the first; -1 leads to 0 as well.
    const auto next = static_cast<std::size_t>((current + 1) % static_cast<int>(markers.size()));
    // The synchronous notification runs buttonClicked() before this returns, and that is what
    // moves the pictures.
    markers[next]->setToggleState(true, juce::sendNotificationSync);
}

void CSellComponent::buttonClicked(juce::Button* button) {
    if (button == checkBox.get()) {
        if (listener != nullptr)
            listener->dontRemindChanged(checkBox->getToggleState());
        return;
    }
    // The marker being switched off by its radio group reports here too; only the one coming on
    // may start a slide.
    if (!button->getToggleState())
        return;
    const int k = getCurrentMarker();
    if (k < 0)
        return;
    // Restarting the timer gives the chosen picture its full 3 seconds, even when a click came
    // just before a tick.
    stopTimer();
    // Picture j goes to (j - k) widths: with k = 1 and a width of 718, pictures 0, 1 and 2 end at
    // -718, 0 and 718. Equal start and end speeds of 1.0 make the slide even.
    for (std::size_t j = 0; j < pictures.size(); ++j)
        animator.animateComponent(pictures[j].get(), {getWidth() * (static_cast<int>(j) - k), 0, width, pictureHeight},
                                  1.0f, slideMs, false, 1.0, 1.0);
    startTimer(advanceMs);
}

void CSellComponent::pictureClicked(const juce::String& link) {
    if (listener != nullptr)
        listener->pictureClicked(link);
}

void CSellComponent::paint(juce::Graphics& g) {
    g.fillAll(juce::Colour(0xffdedede));
    g.setColour(juce::Colours::black);
    // 468 - 24 = 444, the picture height, so black lies behind the pictures and the light strip
    // stays for the check box.
    g.fillRect(getLocalBounds().withTrimmedBottom(24));
}

void CSellComponent::resized() {
    // Without markers the index is -1; taking 0 puts a lone picture at the left edge.
    const int shown = std::max(0, getCurrentMarker());
    // A picture in mid-slide is left to the animator, which is already taking it to its place.
    for (std::size_t i = 0; i < pictures.size(); ++i)
        if (!animator.isAnimating(pictures[i].get()))
            pictures[i]->setBounds((static_cast<int>(i) - shown) * getWidth(), 0, width, pictureHeight);
    const int count = static_cast<int>(markers.size());
    // Centres the row: three markers take 54 pixels, so they start at (718 - 54) / 2 = 332, then
    // 350 and 368, at a height of 468 - 18 - 50 = 400.
    for (int i = 0; i < count; ++i)
        markers[static_cast<std::size_t>(i)]->setBounds(i * markerSize + (getWidth() - count * markerSize) / 2,
                                                        getHeight() - markerSize - 50, markerSize, markerSize);
    // Still null during the constructor's setSize(). At full size the box spans 446 to 466, inside
    // the strip that begins at 444.
    if (checkBox != nullptr)
        checkBox->setBounds(getWidth() - checkBoxWidth - 10, getHeight() - 22, checkBoxWidth, checkBoxHeight);
}
