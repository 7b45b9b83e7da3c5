/*
 * Builds the panels that go inside the dialog frames and turns a click on their buttons into the
 * modal result of the window around them. The message panels and the prompt each own an
 * OkCancelButtons, which adds its two buttons to the panel, listens to them and looks for the
 * enclosing window when a click arrives, so a panel can be built before it has a window. The
 * constructors choose the visible buttons first and set the size last, because the resize places
 * the buttons. Painting lays down the shared background and footer line, then the panel's own icon
 * and text over it. ServiceComponent has one button and handles its click itself.
 */
#include "look/dialogs/message_components.h"

#include "look/images/stored_image.h"
#include "look/dialogs/dialog_buttons.h"
#include "look/skin/colour_ids.h"
#include "look/skin/dialog_colour_ids.h"
#include "look/text/utf8.h"

namespace {

juce::String okText() { return utf8("确 定"); }
juce::String cancelText() { return utf8("取 消"); }

// Ends the modal state of the dialog window around the component, if there is one.
void endEnclosingDialog(juce::Component& component, int result) {
    // The nearest DocumentWindow up the parent chain is the one that ends, so a panel nested
    // deeper in its frame still works.
    if (auto* window = component.findParentComponentOfClass<juce::DocumentWindow>())
        window->exitModalState(result);
}

juce::Image iconFromResourceFolder(const char* fileName) {
    // The working directory is looked up at each call, so changing it between two panels changes
    // where the second one finds its icon.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile("res").getChildFile(fileName);
    return stored_image::load(file);
}

}  // namespace

// The owner's Component base must already exist, since children are added to it here. The panels
// keep to this by passing *this from a member initialiser, which runs after the base is built.
OkCancelButtons::OkCancelButtons(juce::Component& owner, float fontHeight)
    : ok(okText()), cancel(cancelText()), panel(owner) {
    dialog_buttons::makeButton(ok, okText(), fontHeight);
    dialog_buttons::makeButton(cancel, cancelText(), fontHeight);
    dialog_buttons::makeSecondary(cancel);
    for (auto* button : {&ok, &cancel}) {
        button->addListener(this);
        panel.addChildComponent(button);
    }
}

// The buttons are members of the panel, so they are destroyed, and leave it, while its Component
// base still stands.
OkCancelButtons::~OkCancelButtons() = default;

// Changes visibility and nothing else. The footer lays out the buttons that show, so a call made
// after the panel has its size needs place() again.
void OkCancelButtons::show(bool showOk, bool showCancel) {
    ok.setVisible(showOk);
    cancel.setVisible(showCancel);
}

// In a 360 x 200 panel the footer starts at y 156 and the buttons at y 163; Cancel gets x 280 and
// OK x 200, or 280 when Cancel is hidden.
void OkCancelButtons::place() { dialog_buttons::placeInFooter(panel.getLocalBounds(), {&cancel, &ok}); }

void OkCancelButtons::setOkText(const juce::String& text) {
    ok.setButtonText(dialog_buttons::label(text));
}

// The sender is told apart by address, not by label, so OK still gives 1 after setOkText has
// renamed it.
void OkCancelButtons::buttonClicked(juce::Button* button) {
    if (button == &ok)
        endEnclosingDialog(panel, 1);
    else if (button == &cancel)
        endEnclosingDialog(panel, 2);
}

CBaseMessageComponent::CBaseMessageComponent(int buttonMode) : buttons(*this, 18.0f) {
    buttons.show(buttonMode == okOnly || buttonMode == okAndCancel, buttonMode == okAndCancel);
    // Calls resized() at once, which places the buttons, so show() has to come before it.
    setSize(360, 200);
}

CBaseMessageComponent::~CBaseMessageComponent() = default;

void CBaseMessageComponent::paint(juce::Graphics& g) { dialog_buttons::paintPanel(g, *this); }

void CBaseMessageComponent::resized() { buttons.place(); }

CMessageComponent::CMessageComponent(const juce::String& message_, const juce::String& detail_, int iconType,
                                     int buttonMode)
    : CBaseMessageComponent(buttonMode), message(message_), detail(detail_) {
    const juce::Colour green(0xff01d56a), red(0xffff2d4b);
    // The colour is set whether or not the icon loads, so a failure stays red without its picture.
    // A type outside the cases keeps the transparent colour, which paint() takes to mean the
    // skin's text colour.
    switch (iconType) {
        case successIcon:
        case doneIcon:
            icon = iconFromResourceFolder("success.png");
            messageColour = green;
            break;
        case failureIcon:
            icon = iconFromResourceFolder("fail.png");
            messageColour = red;
            break;
        case warningIcon:
            icon = iconFromResourceFolder("warn.png");
            messageColour = red;
            break;
        default:
            break;
    }
}

void CMessageComponent::paint(juce::Graphics& g) {
    CBaseMessageComponent::paint(g);
    const int w = getWidth(), h = getHeight();
    // At a height of 200 the message starts at y 40 when a detail line follows and at y 66 when it
    // stands alone.
    const int top = detail.isNotEmpty() ? h / 5 : h / 3;
    const juce::Font messageFont(28.0f);
    const int messageWidth = message.isEmpty() ? 0 : messageFont.getStringWidth(message);
    const bool hasIcon = icon.isValid();
    const int iconWidth = hasIcon ? icon.getWidth() : 0;
    const int iconHeight = hasIcon ? icon.getHeight() : 0;

    if (hasIcon)
        g.drawImageAt(icon, (w - iconWidth - messageWidth) / 2, top);

    if (message.isNotEmpty()) {
        // With a width of 360, an icon of 40 and a message of 112, the icon goes to x 104 and the
        // text to x 154. The text box is as tall as the icon, which centres the line beside it.
        const int x = hasIcon ? (w - messageWidth - iconWidth) / 2 + iconWidth + 10 : (w - messageWidth) / 2;
        g.setFont(messageFont);
        g.setColour(messageColour.isTransparent() ? findColour(colour_ids::dialogText) : messageColour);
        g.drawText(message, x, top, w - x, hasIcon ? iconHeight : 28, juce::Justification::centredLeft, true);
    }

    if (detail.isNotEmpty()) {
        const juce::Font detailFont(18.0f);
        // At a height of 200, a 40-pixel icon puts the detail at 40 + 40 + 10 = 90, a message
        // without icon at 40 + 28 + 10 = 78, and a detail on its own at 66.
        int detailTop = h / 3;
        if (hasIcon)
            detailTop = top + iconHeight + 10;
        else if (message.isNotEmpty())
            detailTop = h / 5 + 28 + 10;
        g.setFont(detailFont);
        g.setColour(findColour(colour_ids::dialogText));
        g.drawText(detail, 0, detailTop, w, juce::roundToInt(detailFont.getHeight()), juce::Justification::centred,
                   true);
    }
}

CQvMessageBox::CQvMessageBox(const juce::String& text_, int buttonFlags) : buttons(*this, 16.0f), text(text_) {
    buttons.ok.setWantsKeyboardFocus(true);
    // The flags combine: 3 shows both buttons, 0 neither.
    buttons.show((buttonFlags & okFlag) != 0, (buttonFlags & cancelFlag) != 0);
    setSize(360, 200);
}

CQvMessageBox::~CQvMessageBox() = default;

void CQvMessageBox::paint(juce::Graphics& g) {
    dialog_buttons::paintPanel(g, *this);
    g.setFont(juce::Font(18.0f));
    g.setColour(findColour(colour_ids::dialogText));
    g.drawText(text, getLocalBounds().withTrimmedBottom(dialog_buttons::footerHeight), juce::Justification::centred,
               true);
}

void CQvMessageBox::resized() { buttons.place(); }

PromptComp::PromptComp(const juce::String& text_) : buttons(*this, 16.0f), text(text_) {
    buttons.ok.setWantsKeyboardFocus(true);
    buttons.show(true, false);
    setSize(420, 260);
}

PromptComp::~PromptComp() = default;

void PromptComp::resized() { buttons.place(); }

void PromptComp::paint(juce::Graphics& g) {
    dialog_buttons::paintPanel(g, *this);
    // Icon and text share the room above the footer.
    const int room = getHeight() - dialog_buttons::footerHeight;
    // Both centres are fractions of the room: a height of 260 leaves 216, so the icon is centred
    // at y 86 and the text at y 162.
    const int centreX = getWidth() / 2;
    const auto icon = iconFromResourceFolder("popup_icon_warning.png");
    if (icon.isValid())
        g.drawImageAt(icon, centreX - icon.getWidth() / 2, static_cast<int>(room * 0.4) - icon.getHeight() / 2);

    const juce::Font font(16.0f);
    g.setFont(font);
    g.setColour(findColour(colour_ids::dialogText));
    // The 2 extra pixels on each side are slack for the rounded text size, so that the line is not
    // shortened to an ellipsis.
    const auto box = juce::Rectangle<int>(font.getStringWidth(text), juce::roundToInt(font.getHeight()))
                         .expanded(2)
                         .withCentre({centreX, static_cast<int>(room * 0.75)});
    g.drawText(text, box, juce::Justification::centred, true);
}

ServiceComponent::ServiceComponent(const juce::String& text_) : text(text_), okButton(okText()) {
    dialog_buttons::makeButton(okButton, okText(), 18.0f);
    // Comes after makeButton, which gives the button a font of its own, so that the bold one
    // stays.
    okButton.setFont(juce::Font(18.0f, juce::Font::bold));
    okButton.addListener(this);
    addAndMakeVisible(okButton);
    setSize(600, 400);
}

ServiceComponent::~ServiceComponent() = default;

void ServiceComponent::paint(juce::Graphics& g) {
    dialog_buttons::paintPanel(g, *this);
    const juce::Font font(17.0f);
    g.setFont(font);
    g.setColour(findColour(colour_ids::dialogText));
    // The y given is the baseline of the first line, not its top: 17 + 15 = 32. The text wraps
    // between margins of 20 pixels but has no limit in height, so the frame must be tall enough
    // for it.
    g.drawMultiLineText(text, 20, juce::roundToInt(font.getHeight()) + 15, getWidth() - 40);
}

void ServiceComponent::resized() { dialog_buttons::placeInFooter(getLocalBounds(), {&okButton}); }

void ServiceComponent::buttonClicked(juce::Button* button) {
    // Ends the topmost component, which is the panel itself when it has no parent, so the pointer
    // is not null.
    if (button == &okButton)
        getTopLevelComponent()->exitModalState(1);
}
