/*
 * Builds the sound page and runs it as a modal dialog. The constructor fills the list and selects
 * the archived id, the buttons only end the enclosing window's modal state, and
 * runSystemSettingsDialog then reads the choice off the page and archives it. Picking another
 * sound therefore changes nothing stored until the dialog has ended with 1.
 */
#include "shell/settings_page/common_setting.h"

#include <vector>

#include "look/dialogs/common_dialog.h"
#include "look/dialogs/dialog_buttons.h"
#include "look/images/skin_image_mgr.h"
#include "look/settings/custom_mgr.h"
#include "look/skin/dialog_colour_ids.h"
#include "look/text/utf8.h"

namespace {

constexpr int iconImageId = 37;
constexpr int captionGap = 10;

}  // namespace

CCommonSetting::CCommonSetting() : okButton(utf8("确定")), cancelButton(utf8("取消")) {
    std::vector<juce::Image> images;
    if (CSkinImageMgr::getInstance()->getImages(iconImageId, images) && !images.empty())
        icon.setImage(images.front());
    addAndMakeVisible(icon);

    caption.setText(utf8("声音提醒设置"), juce::dontSendNotification);
    caption.setFont(juce::Font(20.0f));
    caption.setColour(juce::Label::textColourId, findColour(colour_ids::dialogText));
    addAndMakeVisible(caption);

    soundList.addItem(utf8("默认声音"), defaultSound);
    soundList.addItem(utf8("无声音"), noSound);
    juce::var stored;
    CustomMgr::getInstance()->getArchive(kArchiveName, stored);
    // A void value means nothing was archived. Cast to int it would give 0, which is no item's id,
    // so defaultSound (1) takes its place.
    soundList.setSelectedId(stored.isVoid() ? static_cast<int>(defaultSound) : static_cast<int>(stored),
                            juce::sendNotificationAsync);
    addAndMakeVisible(soundList);

    dialog_buttons::makeButton(okButton, utf8("确定"), 16.0f);
    okButton.setWantsKeyboardFocus(true);
    okButton.addListener(this);
    dialog_buttons::makeDefault(okButton);
    addAndMakeVisible(okButton);

    dialog_buttons::makeButton(cancelButton, utf8("取消"), 16.0f);
    dialog_buttons::makeSecondary(cancelButton);
    cancelButton.addListener(this);
    addAndMakeVisible(cancelButton);

    setSize(225, 155);
}

CCommonSetting::~CCommonSetting() = default;

void CCommonSetting::paint(juce::Graphics& g) { dialog_buttons::paintPanel(g, *this); }

// A colour set on the label itself overrides the skin's, so it has to be looked up and set again
// when the skin changes.
void CCommonSetting::lookAndFeelChanged() {
    caption.setColour(juce::Label::textColourId, findColour(colour_ids::dialogText));
}

void CCommonSetting::resized() {
    // Without a picture the width is 0 and the icon takes no room.
    const int side = icon.getImage().getWidth();
    icon.setBounds(25, 30, side, side);
    // The caption as wide as its text, the choice a gap after it (they used to touch).
    const auto border = caption.getBorderSize();
    // The label draws its text inside its border, so the border counts towards the width. A text
    // of 120 with borders of 10 in total gives 132: the caption ends at 182 and the list starts at
    // 192.
    const int captionWidth =
        caption.getFont().getStringWidth(caption.getText()) + border.getLeftAndRight() + 2;
    caption.setBounds(50, 20, captionWidth, 40);
    soundList.setBounds(caption.getRight() + captionGap, 28, 175, 25);
    dialog_buttons::placeInFooter(getLocalBounds(), {&cancelButton, &okButton});
}

void CCommonSetting::buttonClicked(juce::Button* button) {
    auto* window = findParentComponentOfClass<juce::DocumentWindow>();
    // Outside a DocumentWindow there is no modal state to end, and a click does nothing.
    if (window == nullptr)
        return;
    if (button == &okButton)
        window->exitModalState(1);
    else if (button == &cancelButton)
        window->exitModalState(2);
}

int runSystemSettingsDialog() {
    // Declared before the dialog, which gets its address: the dialog is destroyed first, and the
    // selection can still be read after the modal run.
    CCommonSetting page;
    CQvCommonDialog dialog(utf8("系统设置"), &page, juce::DocumentWindow::closeButton, true, false);
    dialog.setSize(400, 280);
    const int result = dialog.runModal();
    if (result == 1)
        CustomMgr::getInstance()->setArchive(CCommonSetting::kArchiveName, page.getSelectedSoundId());
    return result;
}
