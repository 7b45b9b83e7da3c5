// The strip across the top of the main window, which has no title bar of its own: from the left
// a logo, a back button and one picture button per top-level menu entry; at the right the
// online-service and notice buttons, the user's photo and name, the skin-style button and the
// minimise, maximise and close buttons. The menu entries come from the login reply
// (MenuPropery); resting the pointer on an entry with children drops its panel below it. Tab and
// Shift+Tab reach the logo, the online-service and notice buttons, the user's name and the skin
// button, from left to right (takeKeys, StripButtonKeys); Alt reaches the panels. Every choice goes
// to one listener, the main content, which decides what it does.
//
// Pictures: the fixed buttons take the skin image lists of the current skin; a menu entry's
// button takes "<pic_name>_normal.png" and "<pic_name>.png" from the skin's folder and is not
// shown without them. Message thread only.
#pragma once

#include <memory>
#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/menu/current_account.h"
#include "frame/menu/menu_item_component.h"
#include "frame/menu/strip_button_keys.h"
#include "frame/menu/user_name_button.h"
#include "look/skin/menu_property.h"

// The codes the fixed buttons report.
enum MainMenuCode {
    logoCode = 1,
    backCode = 2,
    serviceCode = 3,
    noticeCode = 4,
    photoCode = 5,
    userNameCode = 6,
    styleCode = 9,
    minimiseCode = 10,
    maximiseCode = 11,
    closeCode = 12,
};

class MainMenuComponent : public juce::Component,
                          public juce::Button::Listener,
                          public CMenuItemComponent::Listener,
                          private juce::FocusChangeListener {
public:
    static constexpr int preferredHeight = 30;

    class Listener {
    public:
        virtual ~Listener() = default;
        // The user chose an entry without children.
        virtual void menuItemChosen(const MenuPropery::Item& entry) = 0;
        // Whether the page history is empty (the back button then looks inactive).
        virtual bool isBackQueueEmpty() = 0;
        // The user clicked the fixed button with that code.
        virtual void menuButtonClicked(int code) = 0;
    };

    // Builds the buttons of the current menu tree and the account's name and photo; the strip
    // follows the pointer over itself and over its open panel.
    explicit MainMenuComponent(CurrentAccount& account);
    ~MainMenuComponent() override;

    void setListener(Listener* newListener) noexcept { listener = newListener; }

    // The name shown: a guest's nick name; otherwise the text, else the account's nick name,
    // else its name. Mobile numbers are partly hidden; the account keeps the whole text.
    void setUserName(const juce::String& nickName);
    // The photo of that name, else of the account's, else "default"; a name without a picture
    // changes nothing.
    void setUserPhoto(const juce::String& portraitName);
    // The maximise button shows what it does to the enclosing window now: the restore picture
    // on a maximised window, the maximise picture on any other.
    void updateMaximiseButton();
    void setNoticeButtonState(bool hasUnread);
    void setServiceButtonState(bool hasServiceMessage);
    // The back button looks inactive while the page history is empty.
    void updateBackButton();
    void updateLoginState();
    // Takes every picture, colour and the account's marks again, then lays out.
    void refreshSkin();

    // Tab (backwards false) or Shift+Tab from the page: the keys go to the first (the last) button the
    // keyboard reaches, and back where they were once Tab passes the last (Shift+Tab the first).
    void takeKeys(bool backwards) { buttonKeys.takeKeys(backwards); }

    // Screen bounds of the photo (photoCode) and style (styleCode) buttons; empty otherwise.
    juce::Rectangle<int> getButtonScreenBounds(int code) const;

    // What the strip does with the pointer, at a screen position: resting on a menu entry opens
    // its panel, leaving both closes it; a press on an entry without children chooses it.
    void pointerMoved(juce::Point<int> screenPosition);
    void pointerPressed(juce::Point<int> screenPosition);

    // The buttons of the menu entries, in menu order, and the open panel (null when none).
    int getNumItemButtons() const noexcept { return itemButtons.size(); }
    juce::DrawableButton* getItemButton(int index) const noexcept { return itemButtons[index]; }
    CMenuItemComponent* getPopup() const noexcept { return popup.get(); }
    // The fixed button of the code; null for any other code.
    juce::Button* getFixedButton(int code) const;
    const juce::String& getShownUserName() const;

    void paint(juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void buttonClicked(juce::Button*) override;
    // The panel hides at once; the entry is carried out when the click is over.
    void menuItemChosen(const MenuPropery::Item& entry) override;
    // Escape hides the panel at once, the keys back where they were, and it goes once the key's
    // handling is over; Left and Right show the panel of the nearest top-level entry with children
    // on that side, with the keys on its first entry.
    void panelLeftByKey(int direction) override;
    // The modifier keys of the window changed (its content hands them on). Alt pressed and
    // released alone, as on a desktop's menu bar, opens the first panel with the keys on its first
    // entry; any other key (windowKeyPressed) or modifier between the two leaves it, and so does a
    // modal state that blocks the strip.
    void windowModifiersChanged(const juce::ModifierKeys& modifiers);
    void windowKeyPressed() noexcept { altAlone = false; }
    // The pointer over the strip, its buttons and its panel.
    void mouseMove(const juce::MouseEvent&) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;

private:
    void applySkin();
    void openPopup(int itemIndex);
    // Opens the panel of the nearest top-level entry with children after from in the direction
    // (1 or -1), going on from the other end past either end, with the keys on its first entry;
    // nothing when there is none. from -1 with 1: the first panel.
    void openPanelByKey(int from, int direction);
    // The entry's panel as this account is offered it: without "注册" once logged in with an
    // account.
    MenuPropery::Item offeredEntries(MenuPropery::Item entry) const;
    // Whether the open panel, or one of its entries, has the keys.
    bool panelHasTheKeys() const;
    // The panel hides, the keys going back where they were when it had them: before its window
    // hides, which would hand them back to the screen.
    void hidePopup();
    void releasePopup();
    // The panel goes, the keys back where they were when it had them, and no entry's button stays
    // marked.
    void closePanel();
    // A panel whose keys went to another window of the program, or to another program, closes; the
    // keys stay where they went.
    void globalFocusChanged(juce::Component* focused) override;
    // Shows the item button under the screen position as hovered and the others as normal; the
    // index of that button, or -1 when the position is on none.
    int highlightItemAt(juce::Point<int> screenPosition);
    AccountRecord* user() const { return account.currentUser(); }

    juce::OwnedArray<juce::DrawableButton> itemButtons;
    std::unique_ptr<juce::ImageButton> logoButton;
    juce::Button* hoveredButton = nullptr;
    std::unique_ptr<juce::ImageButton> backButton, serviceButton, noticeButton, photoButton;
    std::unique_ptr<CUserNameBtn> userNameButton;
    std::unique_ptr<juce::ImageButton> minimiseButton, maximiseButton, closeButton, styleButton;
    StripButtonKeys buttonKeys;
    // The panel open, in one window however often it shows another entry's entries.
    std::shared_ptr<CMenuItemComponent> popup;
    int popupIndex = -1;
    // Where the keys were before the open panel took them; they go back there when it closes.
    SafePointer<juce::Component> keysBeforePopup;
    Listener* listener = nullptr;
    bool popupShown = false;
    juce::Rectangle<int> popupBounds;
    // Where the pointer was last seen. A move to the same place (JUCE sends one as windows come
    // and go under a resting pointer) is none: the panel the keys chose stays.
    std::optional<juce::Point<int>> pointerAt;
    // Alt is down with no other key or modifier since it went down.
    bool altAlone = false;
    CurrentAccount& account;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainMenuComponent)
};
