#include "frame/menu/main_menu_component.h"

#include <algorithm>
#include <vector>

#include "look/images/skin_image_mgr.h"
#include "look/skin/colour_ids.h"
#include "look/skin/look_and_feel_base.h"
#include "look/text/utf8.h"

namespace {

// Skin image lists of the fixed buttons.
enum ImageList {
    logoList = 8,
    backList = 9,
    styleList = 16,
    minimiseList = 17,
    restoreList = 18,
    maximiseList = 19,
    closeList = 20,
    serviceList = 21,
    serviceNewList = 22,
    noticeList = 23,
    noticeNewList = 24,
};

constexpr int closeGroupGap = 16;
constexpr int anchorInset = 5;
constexpr int menuButtonGap = 10;
constexpr int userNameHeight = 30;
constexpr int userNamePadding = 18;
// The widest the user's name is shown; a longer name is cut short with an ellipsis.
constexpr int userNameMaxWidth = 180;

std::vector<juce::Image> skinList(int id) {
    std::vector<juce::Image> images;
    CSkinImageMgr::getInstance()->getImages(id, images);
    return images;
}

void setPictures(juce::ImageButton& button, const juce::Image& normal, const juce::Image& over,
                 const juce::Image& down) {
    const auto none = juce::Colours::transparentBlack;
    button.setImages(false, true, true, normal, 1.0f, none, over, 1.0f, none, down, 1.0f, none);
}

// Image 0 normally, image 1 under the mouse and pressed; a list of fewer than two images leaves
// the button's pictures as they are.
void applyList(juce::ImageButton& button, int id) {
    const auto images = skinList(id);
    if (images.size() >= 2)
        setPictures(button, images[0], images[1], images[1]);
}

juce::Rectangle<int> imageSize(const juce::ImageButton& button) {
    const auto image = button.getNormalImage();
    return {image.getWidth(), image.getHeight()};
}

}  // namespace

MainMenuComponent::MainMenuComponent(CurrentAccount& account_) : account(account_) {
    logoButton = std::make_unique<juce::ImageButton>();
    backButton = std::make_unique<juce::ImageButton>();
    serviceButton = std::make_unique<juce::ImageButton>();
    noticeButton = std::make_unique<juce::ImageButton>();
    photoButton = std::make_unique<juce::ImageButton>();
    userNameButton = std::make_unique<CUserNameBtn>(juce::String(), 0);
    styleButton = std::make_unique<juce::ImageButton>();
    minimiseButton = std::make_unique<juce::ImageButton>();
    maximiseButton = std::make_unique<juce::ImageButton>();
    closeButton = std::make_unique<juce::ImageButton>();

    for (juce::Button* shown : {static_cast<juce::Button*>(logoButton.get()), static_cast<juce::Button*>(backButton.get()),
                                static_cast<juce::Button*>(serviceButton.get()),
                                static_cast<juce::Button*>(noticeButton.get()), static_cast<juce::Button*>(styleButton.get()),
                                static_cast<juce::Button*>(minimiseButton.get()),
                                static_cast<juce::Button*>(maximiseButton.get()),
                                static_cast<juce::Button*>(closeButton.get())})
        addAndMakeVisible(shown);
    addChildComponent(*photoButton);
    addChildComponent(*userNameButton);
    for (int code : {logoCode, backCode, serviceCode, noticeCode, photoCode, userNameCode, styleCode, minimiseCode,
                     maximiseCode, closeCode})
        getFixedButton(code)->addListener(this);
    logoButton->setMouseCursor(juce::MouseCursor::PointingHandCursor);
    backButton->setMouseCursor(juce::MouseCursor::PointingHandCursor);
    // Escape goes back, the window manager's keys and 退出系统 stand for the window's buttons, and
    // the photo opens the menu its name opens: none of them is a stop of Tab.
    for (int code : {backCode, photoCode, minimiseCode, maximiseCode, closeCode})
        getFixedButton(code)->setWantsKeyboardFocus(false);
    for (int code : {logoCode, serviceCode, noticeCode, userNameCode, styleCode})
        buttonKeys.add(*getFixedButton(code), code == userNameCode || code == styleCode);
    // A click in the strip leaves the keys where they were, so that no focus mark shows on a click:
    // they come to its buttons by Tab alone.
    setMouseClickGrabsKeyboardFocus(false);
    for (int code : {logoCode, backCode, serviceCode, noticeCode, photoCode, userNameCode, styleCode, minimiseCode,
                     maximiseCode, closeCode})
        getFixedButton(code)->setMouseClickGrabsKeyboardFocus(false);

    userNameButton->setFont(juce::Font(18.0f, juce::Font::plain).withHorizontalScale(0.9f));

    // The strip shows pictures only: each says what it does under a resting pointer.
    const std::pair<int, const char*> tips[] = {
        {logoCode, "访问官网"},     {backCode, "返回上一页"},   {serviceCode, "在线客服"}, {noticeCode, "通知中心"},
        {photoCode, "账户"},        {userNameCode, "账户"},     {styleCode, "切换风格"},   {minimiseCode, "最小化"},
        {maximiseCode, "最大化"},   {closeCode, "退出系统"},
    };
    for (const auto& [code, tip] : tips)
        if (auto* button = getFixedButton(code))
            button->setTooltip(utf8(tip));

    setWantsKeyboardFocus(false);
    // The pointer is followed over the strip and, while one is open, over the panel: nothing is
    // polled while it is elsewhere.
    addMouseListener(this, true);
    juce::Desktop::getInstance().addFocusChangeListener(this);

    itemButtons.clear();
    for (const auto& entry : MenuPropery::getInstance()->getItems()) {
        auto* button = itemButtons.add(new juce::DrawableButton(entry.menu_name, juce::DrawableButton::ImageRaw));
        button->setCommandToTrigger(nullptr, entry.commandId, false);
        addAndMakeVisible(button);
        button->addListener(this);
        button->setWantsKeyboardFocus(false);
        button->setMouseClickGrabsKeyboardFocus(false);
        button->setTooltip(entry.menu_name);
    }

    refreshSkin();
}

MainMenuComponent::~MainMenuComponent() {
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    removeMouseListener(this);
    popup.reset();
}

juce::Button* MainMenuComponent::getFixedButton(int code) const {
    switch (code) {
        case logoCode: return logoButton.get();
        case backCode: return backButton.get();
        case serviceCode: return serviceButton.get();
        case noticeCode: return noticeButton.get();
        case photoCode: return photoButton.get();
        case userNameCode: return userNameButton.get();
        case styleCode: return styleButton.get();
        case minimiseCode: return minimiseButton.get();
        case maximiseCode: return maximiseButton.get();
        case closeCode: return closeButton.get();
        default: return nullptr;
    }
}

const juce::String& MainMenuComponent::getShownUserName() const { return userNameButton->getButtonText(); }

void MainMenuComponent::setUserName(const juce::String& nickName) {
    auto* record = user();
    juce::String text;
    if (account.isGuest()) {
        text = record != nullptr ? record->nickName : juce::String();
    } else {
        text = AccountRecord::boundedNickName(nickName);
        if (text.isEmpty() && record != nullptr)
            text = record->nickName.isNotEmpty() ? record->nickName : record->name;
    }
    userNameButton->setButtonText(displayedUserName(text));
    if (record != nullptr)
        record->nickName = text;
    resized();
}

void MainMenuComponent::setUserPhoto(const juce::String& portraitName) {
    auto* record = user();
    auto name = portraitName;
    if (name.isEmpty() && record != nullptr)
        name = record->headPortrait;
    if (name.isEmpty())
        name = "default";
    const auto picture = CSkinImageMgr::getInstance()->loadHeadPortrait(name);
    if (!picture.isValid())
        return;
    setPictures(*photoButton, picture, picture, picture);
    if (record != nullptr)
        record->headPortrait = name;
}

void MainMenuComponent::updateMaximiseButton() {
    if (const auto* window = findParentComponentOfClass<juce::ResizableWindow>()) {
        applyList(*maximiseButton, window->isFullScreen() ? restoreList : maximiseList);
        maximiseButton->setTooltip(utf8(window->isFullScreen() ? "还原" : "最大化"));
    }
}

void MainMenuComponent::setNoticeButtonState(bool hasUnread) {
    applyList(*noticeButton, hasUnread ? noticeNewList : noticeList);
}

void MainMenuComponent::setServiceButtonState(bool hasServiceMessage) {
    applyList(*serviceButton, hasServiceMessage ? serviceNewList : serviceList);
}

void MainMenuComponent::updateBackButton() {
    const auto images = skinList(backList);
    if (listener == nullptr || images.empty())
        return;
    const auto& picture = listener->isBackQueueEmpty() || images.size() < 2 ? images[0] : images[1];
    setPictures(*backButton, picture, picture, picture);
}

void MainMenuComponent::updateLoginState() {
    photoButton->setVisible(true);
    userNameButton->setVisible(true);
}

void MainMenuComponent::refreshSkin() {
    applySkin();
    resized();
}

void MainMenuComponent::lookAndFeelChanged() { refreshSkin(); }

void MainMenuComponent::applySkin() {
    updateLoginState();

    const auto logo = skinList(logoList);
    if (!logo.empty())
        setPictures(*logoButton, logo[0], logo[0], logo[0]);

    applyList(*backButton, backList);
    updateBackButton();

    applyList(*serviceButton, serviceList);
    const auto* record = user();
    setServiceButtonState(record != nullptr && record->pendingServiceMessages.isNotEmpty());
    setNoticeButtonState(record != nullptr && record->hasUnread);

    setUserPhoto({});
    setUserName({});

    const auto* skin = dynamic_cast<const LookAndFeelBase*>(&getLookAndFeel());
    const juce::File folder(skin != nullptr && juce::File::isAbsolutePath(skin->getResourceFolder())
                                ? skin->getResourceFolder()
                                : juce::File::getCurrentWorkingDirectory().getFullPathName());
    const auto& entries = MenuPropery::getInstance()->getItems();
    for (int i = 0; i < itemButtons.size() && i < static_cast<int>(entries.size()); ++i) {
        const auto& picName = entries[static_cast<size_t>(i)].pic_name;
        const auto normalFile = folder.getChildFile(picName + "_normal.png");
        const auto overFile = folder.getChildFile(picName + ".png");
        if (picName.isEmpty() || !normalFile.existsAsFile() || !overFile.existsAsFile())
            continue;
        const auto normal = juce::Drawable::createFromImageFile(normalFile);
        const auto over = juce::Drawable::createFromImageFile(overFile);
        if (normal != nullptr && over != nullptr)
            itemButtons[i]->setImages(normal.get(), over.get());
    }

    userNameButton->setColour(colour_ids::buttonText, findColour(colour_ids::mainMenuUserText));
    userNameButton->setColour(colour_ids::buttonTextOver, findColour(colour_ids::mainMenuUserText));
    userNameButton->setColour(colour_ids::buttonBackground, juce::Colours::transparentBlack);
    userNameButton->setColour(colour_ids::buttonBackgroundOver, juce::Colours::transparentBlack);

    applyList(*styleButton, styleList);
    applyList(*minimiseButton, minimiseList);
    applyList(*maximiseButton, maximiseList);
    updateMaximiseButton();
    applyList(*closeButton, closeList);
}

void MainMenuComponent::resized() {
    const int height = getHeight();

    int x = 0;
    for (auto* button : {logoButton.get(), backButton.get()}) {
        const int width = imageSize(*button).getWidth();
        button->setBounds(x, 0, width, height);
        x += width;
    }
    for (auto* button : itemButtons) {
        const auto* drawable = button->getNormalImage();
        if (drawable == nullptr)
            continue;
        const int width = juce::roundToInt(drawable->getDrawableBounds().getWidth());
        button->setBounds(x, 0, width, height);
        x += width;
    }

    const int side = imageSize(*closeButton).getWidth();
    auto band = getLocalBounds().removeFromTop(side);
    for (auto* button : {closeButton.get(), maximiseButton.get(), minimiseButton.get()})
        button->setBounds(band.removeFromRight(side));
    band.removeFromRight(closeGroupGap);

    // Right-aligned at the anchor, centred vertically; a picture taller than the strip is
    // shown at the strip's height.
    const auto placeAt = [height](juce::ImageButton& button, int right) {
        auto size = imageSize(button);
        if (size.getHeight() > height && size.getHeight() > 0)
            size = {size.getWidth() * height / size.getHeight(), height};
        button.setBounds(right - size.getWidth(), (height - size.getHeight()) / 2, size.getWidth(),
                         size.getHeight());
    };

    int anchor = band.getRight() - anchorInset;
    placeAt(*styleButton, anchor);
    if (userNameButton->isVisible()) {
        const int width = std::min(
            userNameButton->getFont().getStringWidth(userNameButton->getButtonText()) + userNamePadding, userNameMaxWidth);
        userNameButton->setBounds(styleButton->getX() - anchorInset - width, 0, width, userNameHeight);
        placeAt(*photoButton, userNameButton->getX());
        anchor = photoButton->getX() - menuButtonGap;
    } else {
        anchor = styleButton->getX() - menuButtonGap;
    }
    placeAt(*noticeButton, anchor);
    anchor -= noticeButton->getWidth() + menuButtonGap;
    placeAt(*serviceButton, anchor);
}

void MainMenuComponent::paint(juce::Graphics& g) {
    g.fillAll(findColour(colour_ids::mainMenuBackground));
    g.setColour(juce::Colour(0xff000000));
    g.fillRect(minimiseButton->getX() - 10, 5, 1, 18);
}

juce::Rectangle<int> MainMenuComponent::getButtonScreenBounds(int code) const {
    if (code == photoCode)
        return photoButton->getScreenBounds();
    if (code == styleCode)
        return styleButton->getScreenBounds();
    return {};
}

MenuPropery::Item MainMenuComponent::offeredEntries(MenuPropery::Item entry) const {
    // Registering is for someone not logged in with an account.
    if (!account.isGuest())
        entry.child.erase(std::remove_if(entry.child.begin(), entry.child.end(),
                                         [](const MenuPropery::Item& c) { return c.menu_name == utf8("注册"); }),
                          entry.child.end());
    return entry;
}

void MainMenuComponent::openPopup(int itemIndex) {
    const auto entry = offeredEntries(MenuPropery::getInstance()->getItem(itemIndex));
    // An open panel shows the other entry in its own window: a window that goes with the keys
    // hands them back to the screen, where a window manager gives them to a window of its choice
    // in its own time, perhaps after the next panel took them; and a key on its way to it is lost.
    if (popup != nullptr) {
        popup->showEntry(entry);
    } else {
        popup = std::make_shared<CMenuItemComponent>(entry, this);
        popup->setAlwaysOnTop(true);
        popup->addMouseListener(this, true);
        popup->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    }
    int width = 0, height = 0;
    popup->getIdealSize(width, height);
    popupBounds = {itemButtons[itemIndex]->getScreenX(), getScreenY() + getHeight(), width, height};
    popup->setBounds(popupBounds);
    popup->setVisible(true);
    popupIndex = itemIndex;
    // The open panel takes the keys, so that they no longer reach the page behind it.
    if (keysBeforePopup == nullptr)
        keysBeforePopup = juce::Component::getCurrentlyFocusedComponent();
    popup->grabKeyboardFocus();
}

bool MainMenuComponent::panelHasTheKeys() const {
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return popup != nullptr && focused != nullptr && (focused == popup.get() || popup->isParentOf(focused));
}

void MainMenuComponent::hidePopup() {
    if (popup == nullptr)
        return;
    if (panelHasTheKeys() && keysBeforePopup != nullptr && keysBeforePopup->isShowing())
        keysBeforePopup->grabKeyboardFocus();
    popup->setVisible(false);
}

void MainMenuComponent::releasePopup() {
    hidePopup();
    popup.reset();
    popupIndex = -1;
    keysBeforePopup = nullptr;
}

void MainMenuComponent::closePanel() {
    releasePopup();
    popupShown = false;
    hoveredButton = nullptr;
    for (auto* button : itemButtons)
        button->setState(juce::Button::buttonNormal);
}

void MainMenuComponent::panelLeftByKey(int direction) {
    const int from = popupIndex;
    if (direction != 0 && from >= 0) {
        openPanelByKey(from, direction);
        return;
    }
    // The panel hides with the key, so that the next key finds the keys back where they were; it
    // goes once the key's handling is over.
    hidePopup();
    juce::MessageManager::callAsync([menu = SafePointer<MainMenuComponent>(this)] {
        if (menu != nullptr)
            menu->closePanel();
    });
}

void MainMenuComponent::globalFocusChanged(juce::Component* focused) {
    if (popup == nullptr || !popup->isVisible() || panelHasTheKeys())
        return;
    // The keys went to another window of the program, or to another program: no key would reach
    // the panel. Where they went, they stay.
    if (focused != nullptr || !juce::Process::isForegroundProcess())
        closePanel();
}

void MainMenuComponent::windowModifiersChanged(const juce::ModifierKeys& modifiers) {
    const auto keys = modifiers.getRawFlags() & juce::ModifierKeys::allKeyboardModifiers;
    const bool mouse = modifiers.isAnyMouseButtonDown();
    if (keys == juce::ModifierKeys::altModifier && !mouse) {
        altAlone = true;
        return;
    }
    const bool released = altAlone && keys == 0 && !mouse;
    altAlone = false;
    // Not behind a question: a window manager keeps Alt+F4 to itself and the program hears Alt
    // alone, released while the quit question that Alt+F4 opened waits for its answer.
    if (released && popup == nullptr && isShowing() && !isCurrentlyBlockedByAnotherModalComponent())
        openPanelByKey(-1, 1);
}

void MainMenuComponent::openPanelByKey(int from, int direction) {
    auto* menu = MenuPropery::getInstance();
    const int count = itemButtons.size();
    // As a desktop's menu bar: past the last panel comes the first again, before the first the last.
    for (int step = 1; step <= count; ++step) {
        const int i = ((from + direction * step) % count + count) % count;
        if (menu->getItem(i).child.empty())
            continue;
        // The keys stay with the page the first panel took them from.
        openPopup(i);
        hoveredButton = itemButtons[i];
        highlightItemAt(itemButtons[i]->getScreenBounds().getCentre());
        popup->keysToFirstEntry();
        return;
    }
}

int MainMenuComponent::highlightItemAt(juce::Point<int> position) {
    int hit = -1;
    for (int i = 0; i < itemButtons.size(); ++i) {
        auto* button = itemButtons[i];
        if (hit < 0 && button->getScreenBounds().contains(position)) {
            hit = i;
            button->setState(juce::Button::buttonOver);
        } else {
            button->setState(juce::Button::buttonNormal);
        }
    }
    return hit;
}

void MainMenuComponent::mouseMove(const juce::MouseEvent& e) { pointerMoved(e.getScreenPosition()); }

void MainMenuComponent::mouseEnter(const juce::MouseEvent& e) { pointerMoved(e.getScreenPosition()); }

void MainMenuComponent::mouseExit(const juce::MouseEvent& e) { pointerMoved(e.getScreenPosition()); }

void MainMenuComponent::mouseDown(const juce::MouseEvent& e) { pointerPressed(e.getScreenPosition()); }

void MainMenuComponent::pointerMoved(juce::Point<int> position) {
    if (pointerAt == position)
        return;
    pointerAt = position;
    if (!getScreenBounds().contains(position))
        hoveredButton = nullptr;

    const int hit = highlightItemAt(position);

    if (hit >= 0) {
        popupShown = true;
        auto* button = itemButtons[hit];
        if (button != hoveredButton) {
            // Each button stands for the top-level entry at its own place in the menu.
            if (!MenuPropery::getInstance()->getItem(hit).child.empty())
                openPopup(hit);
            else
                releasePopup();
        }
        hoveredButton = button;
        return;
    }

    if (popupShown && !popupBounds.contains(position)) {
        releasePopup();
        popupShown = false;
    }
    hoveredButton = nullptr;
}

void MainMenuComponent::pointerPressed(juce::Point<int> position) {
    if (!getScreenBounds().contains(position)) {
        hoveredButton = nullptr;
        return;
    }

    const int hit = highlightItemAt(position);

    if (hit < 0) {
        if (!popupBounds.contains(position))
            releasePopup();
        hoveredButton = nullptr;
        return;
    }

    hoveredButton = itemButtons[hit];
    const auto entry = MenuPropery::getInstance()->getItem(hit);
    if (!entry.child.empty()) {
        openPopup(hit);
        return;
    }
    releasePopup();
    if (listener != nullptr)
        listener->menuItemChosen(entry);
}

void MainMenuComponent::buttonClicked(juce::Button* button) {
    int code = 0;
    for (int candidate : {logoCode, backCode, serviceCode, noticeCode, photoCode, userNameCode, styleCode,
                          minimiseCode, maximiseCode, closeCode})
        if (getFixedButton(candidate) == button)
            code = candidate;
    if (code == 0)
        return;
    if (code == closeCode)
        closeButton->setState(juce::Button::buttonNormal);
    if (listener != nullptr)
        listener->menuButtonClicked(code);
}

void MainMenuComponent::menuItemChosen(const MenuPropery::Item& entry) {
    // The panel goes at once; the entry is carried out once the click that chose it is over, so
    // that a dialog it opens finds the window under the panel drawn again.
    hidePopup();
    juce::MessageManager::callAsync([menu = SafePointer<MainMenuComponent>(this), chosen = entry] {
        if (menu == nullptr)
            return;
        menu->closePanel();
        if (menu->listener != nullptr)
            menu->listener->menuItemChosen(chosen);
    });
}
