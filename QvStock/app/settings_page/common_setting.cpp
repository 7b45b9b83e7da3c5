/*
 * Shows the sound reminder choice in a modal dialog. The page reads the stored choice when it is
 * built, and its buttons end the modal loop of the window around it with 1 or 2.
 * runSystemSettingsDialog then stores the selection if the result is 1, so the page itself never
 * writes a setting.
 */
#include "app/settings_page/common_setting.h"

#include <vector>

#include "app/dialogs/common_dialog.h"
#include "app/images/skin_image_mgr.h"
#include "app/settings/custom_mgr.h"
#include "app/skin/colour_ids.h"

namespace {

constexpr int iconImageId = 37;

juce::String utf8(const char* text) { return juce::String::fromUTF8(text); }

}  // namespace

CCommonSetting::CCommonSetting() : okButton(utf8("确 定")), cancelButton(utf8("取 消")) {
    std::vector<juce::Image> images;
    // Without an image the icon stays empty and resized gives it a width of 0.
    if (CSkinImageMgr::getInstance()->getImages(iconImageId, images) && !images.empty())
        icon.setImage(images.front());
    addAndMakeVisible(icon);

    caption.setText(utf8("声音提醒设置"), juce::dontSendNotification);
    caption.setFont(juce::Font(20.0f));
    addAndMakeVisible(caption);

    soundList.addItem(utf8("默认声音"), defaultSound);
    soundList.addItem(utf8("无声音"), noSound);
    juce::var stored;
    CustomMgr::getInstance()->getArchive(kArchiveName, stored);
    // A void value means nothing was stored yet, so the default sound is chosen. The stored number
    // is the item id itself, so changing the ids would change the meaning of saved settings.
    soundList.setSelectedId(stored.isVoid() ? static_cast<int>(defaultSound) : static_cast<int>(stored),
                            juce::sendNotificationAsync);
    addAndMakeVisible(soundList);

    okButton.setFont(juce::Font(16.0f));
    okButton.setWantsKeyboardFocus(true);
    okButton.addListener(this);
    addAndMakeVisible(okButton);

    cancelButton.setFont(juce::Font(16.0f));
    const juce::Colour grey(0xff999999);
    // Both background colours are set, so the button stays grey under the mouse, at 40 % opacity.
    cancelButton.setColour(colour_ids::buttonBackground, grey);
    cancelButton.setColour(colour_ids::buttonBackgroundOver, grey.withAlpha(0.4f));
    cancelButton.setColour(colour_ids::buttonText, juce::Colours::white);
    cancelButton.setColour(colour_ids::buttonTextOn, juce::Colours::white);
    cancelButton.addListener(this);
    addAndMakeVisible(cancelButton);

    setSize(225, 155);
}

CCommonSetting::~CCommonSetting() = default;

void CCommonSetting::paint(juce::Graphics& g) { g.fillAll(juce::Colours::white); }

void CCommonSetting::resized() {
    // The width serves for both sides, giving a square icon area.
    const int side = icon.getImage().getWidth();
    icon.setBounds(25, 30, side, side);
    caption.setBounds(50, 20, 110, 40);
    soundList.setBounds(155, 28, 175, 25);
    // Fixed positions, independent of the page's size: this button ends at x = 307, and the next
    // starts 10 pixels on, at 317.
    okButton.setBounds(237, 207, 70, 30);
    cancelButton.setBounds(317, 207, 70, 30);
}

void CCommonSetting::buttonClicked(juce::Button* button) {
    // The modal state belongs to the enclosing window, not to the page; with no such window a
    // click does nothing.
    auto* window = findParentComponentOfClass<juce::DocumentWindow>();
    if (window == nullptr)
        return;
    if (button == &okButton)
        window->exitModalState(1);
    else if (button == &cancelButton)
        window->exitModalState(2);
}

int runSystemSettingsDialog() {
    // Declared before the dialog that points to it, so it is destroyed after it and can still be
    // asked for the selection.
    CCommonSetting page;
    CQvCommonDialog dialog(utf8("系统设置"), &page, juce::DocumentWindow::closeButton, true, false);
    dialog.setSize(400, 280);
    const int result = dialog.runModal();
    // Any other result discards the selection. setArchive changes the settings in memory; the file
    // is written by CustomMgr's save.
    if (result == 1)
        CustomMgr::getInstance()->setArchive(CCommonSetting::kArchiveName, page.getSelectedSoundId());
    return result;
}
