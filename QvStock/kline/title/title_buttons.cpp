/*
 * Builds a right-aligned row of buttons, turns their clicks into listener calls or popup menus,
 * and hides buttons when the room runs short. A menu's result comes back later through
 * menuResultHandler to onMenuResult, which decodes the item id into a listener call. Visibility
 * follows from two stored values, learnWanted and hiddenCount: givingOrder lists the candidates,
 * applyGivingWay hides the first hiddenCount of them, and resized places the rest from the right
 * edge. The layout code dereferences the buttons, so createButtons has to run before anything
 * sizes the row.
 */
#include "kline/title/title_buttons.h"

#include <algorithm>

#include "look/images/embedded_skin_images.h"
#include "look/skin/colour_ids.h"
#include "look/skin/look_and_feel_base.h"
#include "look/text/utf8.h"
#include "look/widgets/title_row_room.h"

namespace {

// These two captions double as the watch-list button's state: buttonClicked compares the shown
// text with them to tell which way a click goes. A caption changed anywhere but here would make
// the click do nothing.
const char* const addToWatchList = "加自选";
const char* const removeFromWatchList = "删自选";

// The learn button's pictures.
constexpr int titleLearnImage = 28;
constexpr int learnImageOver = 27;

// Widths of the watch-list button and, right to left, 窗口, 叠加, 指标参数, 画线 and 除复权; the
// row keeps one column at its right end.
constexpr int watchWidth = 55;
constexpr int rowWidths[] = {40, 40, 70, 40, 50};
// With the widths above this is 1 + 55 + 40 + 40 + 70 + 40 + 50 = 296, so the whole row with the
// learn button at its minimum of 65 needs 361.
constexpr int fixedButtonsWidth =
    1 + watchWidth + rowWidths[0] + rowWidths[1] + rowWidths[2] + rowWidths[3] + rowWidths[4];
// The learn button is never narrower than this, however short its text.
constexpr int minLearnWidth = 65;

// The position in the array is the value handed to the listener: entry 0 means no sub-pane, entry
// 8 means eight. Reordering the entries changes what they do.
const char* const paneCountEntries[] = {"一图\tAlt+1", "二图\tAlt+2", "三图\tAlt+3", "四图\tAlt+4", "五图\tAlt+5",
                                        "六图\tAlt+6", "七图\tAlt+7", "八图\tAlt+8", "九图\tAlt+9"};
const char* const adjustmentEntries[] = {"除权\tCtrl+N", "前复权\tCtrl+V", "后复权\tCtrl+B"};

// Entries "text\tshortcut" as items with ids from base on, the shortcut shown at their right,
// the one at index `current` ticked.
template <std::size_t n>
juce::PopupMenu choiceMenu(int base, const char* const (&entries)[n], int current) {
    juce::PopupMenu menu;
    for (std::size_t i = 0; i < n; ++i) {
        const juce::String text = utf8(entries[i]);
        juce::PopupMenu::Item item(text.upToFirstOccurrenceOf("\t", false, false));
        // onMenuResult recovers the index as id % 100, so a menu may hold at most 100 entries and
        // its base must be a multiple of 100. With base 400, index 2 becomes id 402, with the text
        // "三图" and the shortcut "Alt+3".
        item.itemID = base + static_cast<int>(i);
        item.shortcutKeyDescription = text.fromFirstOccurrenceOf("\t", false, false);
        item.isTicked = static_cast<int>(i) == current;
        menu.addItem(item);
    }
    return menu;
}

}  // namespace

Title_Buttons::Title_Buttons() {
    // The buttons come first: setSize calls resized at once, which uses all of them, and
    // getPreferredWidth measures the learn button's text.
    createButtons();
    setSize(getPreferredWidth(), rowHeight);
}

Title_Buttons::~Title_Buttons() = default;

void Title_Buttons::createButtons() {
    // Holds a reference to the member pointer, so the loop below fills the row's own members and
    // gives the six buttons the same set-up.
    struct Caption {
        std::unique_ptr<titleButton>& button;
        const char* name;
        const char* text;
    };
    const Caption captions[] = {{watchButton, titleButton::watchListName, addToWatchList},
                                {windowButton, "chuangkou", "窗口"},
                                {overlayButton, "die", "叠加"},
                                {paramsButton, "zhibiaocanshu", "指标参数"},
                                {drawButton, "huaxian", "画线"},
                                {adjustButton, "chufuquan", "除复权"}};
    for (const auto& caption : captions) {
        caption.button = std::make_unique<titleButton>(caption.name);
        addAndMakeVisible(*caption.button);
        caption.button->setText(utf8(caption.text));
        caption.button->setWantsKeyboardFocus(false);
        caption.button->addListener(this);
    }
    learnButton = std::make_unique<SubHvButton>(juce::String(), SubHvButton::ellipse);
    // Added without being made visible; applyGivingWay shows it once learnWanted is set and the
    // room allows it.
    addChildComponent(*learnButton);
    learnButton->setButtonText(utf8("学指标"));
    learnButton->addListener(this);
    applyLearnButtonSkin();
    learnButton->setFont(juce::Font(16.0f, juce::Font::plain));
    learnButton->setWantsKeyboardFocus(false);
}

void Title_Buttons::applyLearnButtonSkin() {
    // lookAndFeelChanged leads here too, so a call before the button exists has to be harmless.
    if (learnButton == nullptr)
        return;
    const auto* skin = dynamic_cast<const LookAndFeelBase*>(&getLookAndFeel());
    const int style = skin != nullptr ? skin->getStyleIndex() : 0;
    learnButton->setImages(loadEmbeddedSkinImage(style, titleLearnImage), loadEmbeddedSkinImage(style, learnImageOver),
                           SubHvButton::imageLeft);
    // Each pair is the colour id the button draws with and the skin's id that supplies it. Setting
    // them on the button itself overrides the general button colours for this one button and
    // leaves the others alone.
    const std::pair<int, int> colours[] = {{colour_ids::buttonTextOn, colour_ids::learnButtonTextOn},
                                           {colour_ids::buttonText, colour_ids::learnButtonText},
                                           {colour_ids::buttonTextOver, colour_ids::learnButtonTextOver},
                                           {colour_ids::buttonBackground, colour_ids::learnButtonBackground},
                                           {colour_ids::buttonBackgroundOver, colour_ids::learnButtonBackgroundOver},
                                           {colour_ids::buttonBackgroundOn, colour_ids::learnButtonBackgroundOn},
                                           {colour_ids::buttonFrame, colour_ids::learnButtonFrame}};
    for (const auto& [buttonId, skinId] : colours)
        learnButton->setColour(buttonId, findColour(skinId));
    // A default juce::Colour is fully transparent, so this frame colour shows nothing.
    learnButton->setColour(colour_ids::buttonFrameOn, juce::Colour());
}

void Title_Buttons::setWatchState(bool inList) {
    watchButton->setText(utf8(inList ? removeFromWatchList : addToWatchList));
}

void Title_Buttons::setLearnIndicatorVisible(bool visible) {
    // Stores the wish apart from the visibility, because the button may be wanted and still hidden
    // for lack of room. The count from the last giveWay is then applied to the new order.
    learnWanted = visible;
    applyGivingWay();
}

juce::PopupMenu Title_Buttons::makeWindowMenu() {
    return listener != nullptr ? choiceMenu(paneCountItemBase, paneCountEntries, listener->getSubPaneCount())
                               : juce::PopupMenu();
}

juce::PopupMenu Title_Buttons::makeOverlayMenu() {
    juce::PopupMenu menu;
    menu.addItem(addOverlayItem, utf8("叠加指定品种"));
    if (listener != nullptr)
        listener->fillOverlayMenu(menu);
    return menu;
}

juce::PopupMenu Title_Buttons::makeAdjustmentMenu() {
    return listener != nullptr ? choiceMenu(adjustmentItemBase, adjustmentEntries, listener->getPriceAdjustment())
                               : juce::PopupMenu();
}

std::function<void(int)> Title_Buttons::menuResultHandler() {
    return [row = juce::Component::SafePointer<Title_Buttons>(this)](int result) {
        if (row != nullptr)
            row->onMenuResult(result);
    };
}

void Title_Buttons::onMenuResult(int result) {
    if (listener == nullptr)
        return;
    // Id 15 is compared whole, as it lies outside the id / 100 scheme. For the others, 402 gives
    // setSubPaneCount(2), 301 gives setPriceAdjustment(1) and 1603 gives removeOverlay(3). A
    // dismissed menu returns 0, and 0 / 100 matches no base.
    if (result == addOverlayItem)
        listener->addOverlay();
    else if (result / 100 == paneCountItemBase / 100)
        listener->setSubPaneCount(result % 100);
    else if (result / 100 == adjustmentItemBase / 100)
        listener->setPriceAdjustment(result % 100);
    else if (result / 100 == overlayItemBase / 100)
        listener->removeOverlay(result % 100);
}

void Title_Buttons::showMenu(juce::PopupMenu menu, juce::Button& button) {
    // The target is an empty rectangle at the button's bottom-right corner, in screen coordinates.
    // The call returns at once, so the choice is handled in the callback and not after this line.
    const auto corner = button.getScreenBounds().getBottomRight();
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withTargetScreenArea(juce::Rectangle<int>(corner.x, corner.y, 0, 0))
                           .withStandardItemHeight(24),
                       menuResultHandler());
}

void Title_Buttons::buttonClicked(juce::Button* button) {
    if (button == windowButton.get()) {
        if (listener != nullptr)
            showMenu(makeWindowMenu(), *button);
    } else if (button == overlayButton.get()) {
        showMenu(makeOverlayMenu(), *button);
    } else if (button == paramsButton.get()) {
        if (listener != nullptr)
            listener->showIndicatorSettings();
    } else if (button == watchButton.get()) {
        // The caption flips first; the listener sets the store's answer afterwards.
        const juce::String caption = watchButton->getText();
        if (caption == utf8(addToWatchList)) {
            setWatchState(true);
            if (listener != nullptr)
                listener->setInWatchList(true);
        } else if (caption == utf8(removeFromWatchList)) {
            setWatchState(false);
            if (listener != nullptr)
                listener->setInWatchList(false);
        }
    } else if (button == drawButton.get()) {
        if (listener != nullptr)
            listener->showDrawingTools();
    } else if (button == adjustButton.get()) {
        if (listener != nullptr)
            showMenu(makeAdjustmentMenu(), *button);
    } else if (button == learnButton.get()) {
        if (listener != nullptr)
            listener->showIndicatorUsage();
    }
}

void Title_Buttons::lookAndFeelChanged() { applyLearnButtonSkin(); }

int Title_Buttons::learnButtonWidth() const { return std::max(minLearnWidth, learnButton->getWidthForText()); }

int Title_Buttons::getPreferredWidth() const { return fixedButtonsWidth + learnButtonWidth(); }

int Title_Buttons::getShownWidth() const {
    // Starts with the part that never hides. With the learn and 除复权 buttons hidden, the result is
    // 56 + 40 + 40 + 70 + 40 = 246.
    int width = 1 + watchWidth;
    for (const auto& [button, buttonWidth] : givingOrder())
        if (button->isVisible())
            width += buttonWidth;
    return width;
}

std::vector<std::pair<juce::Component*, int>> Title_Buttons::givingOrder() const {
    std::vector<std::pair<juce::Component*, int>> order;
    // Left out while unwanted, so that hiddenCount is not spent on a button that takes no room.
    if (learnWanted)
        order.emplace_back(learnButton.get(), learnButtonWidth());
    order.emplace_back(adjustButton.get(), rowWidths[4]);
    order.emplace_back(windowButton.get(), rowWidths[0]);
    order.emplace_back(overlayButton.get(), rowWidths[1]);
    order.emplace_back(paramsButton.get(), rowWidths[2]);
    order.emplace_back(drawButton.get(), rowWidths[3]);
    return order;
}

void Title_Buttons::giveWay(int rowWidth, int legendWidth) {
    std::vector<int> widths;
    for (const auto& entry : givingOrder())
        widths.push_back(entry.second);
    // The watch-list button stands last in that order and never hides.
    widths.push_back(1 + watchWidth);
    // The widths go in hiding order, and the previous count goes in with them as well as being
    // replaced by the result.
    hiddenCount = title_row_room::hiddenCount(rowWidth, legendWidth, widths, hiddenCount);
    applyGivingWay();
}

void Title_Buttons::applyGivingWay() {
    // An unwanted learn button is missing from givingOrder, so the loop would not touch it; it is
    // hidden here first. With hiddenCount 2 and the learn button wanted, indexes 0 and 1 (学指标 and
    // 除复权) hide and the rest show.
    learnButton->setVisible(false);
    int index = 0;
    for (const auto& [button, width] : givingOrder())
        button->setVisible(index++ >= hiddenCount);
    // Called directly, because a change of visibility alone leaves the row's size as it was and
    // would not trigger a layout.
    resized();
}

void Title_Buttons::resized() {
    auto area = getLocalBounds();
    area.removeFromRight(1);
    watchButton->setBounds(area.removeFromRight(watchWidth));
    // Each button overlaps its right-hand neighbour by one column, so their borders coincide.
    const std::pair<titleButton*, int> row[] = {{windowButton.get(), rowWidths[0]},
                                                {overlayButton.get(), rowWidths[1]},
                                                {paramsButton.get(), rowWidths[2]},
                                                {drawButton.get(), rowWidths[3]},
                                                {adjustButton.get(), rowWidths[4]}};
    // Grows by one for each visible button, so the overlap holds when some are hidden. In a row
    // 361 wide the watch-list button takes 305 to 360, 窗口 is cut at 265 to 305 and moved to 266 to
    // 306, and 叠加 is cut at 225 to 265 and moved to 227 to 267.
    int shift = 1;
    for (const auto& [button, width] : row)
        if (button->isVisible())
            button->setBounds(area.removeFromRight(width).translated(shift++, 0));
    // Not shifted: it takes what is left beside the unshifted slots, 0 to 65 in that example.
    learnButton->setBounds(area.removeFromRight(learnButtonWidth()).withTrimmedTop(1));
}
