/*
 * Paints the about page and runs it in a modal dialog. paint works from the top down at fixed
 * offsets: the icon, two text lines cut one after another from the remaining area, then the
 * wrapped rights notice in whatever is left. Colours and the icon are looked up at each paint, so
 * the page keeps no skin state of its own.
 */
#include "shell/about/about_component.h"

#include "look/constants/app_constants.h"
#include "look/dialogs/common_dialog.h"
#include "look/images/skin_image_mgr.h"
#include "look/skin/dialog_colour_ids.h"

#include <vector>

#include "look/text/utf8.h"

namespace {

constexpr int kIconListId = 38;
constexpr int kIconTop = 40;
constexpr int kIconSize = 64;
constexpr int kTextTop = 120;
constexpr int kLineHeight = 22;

juce::String rightsNotice() {
    // The year of the release.
    return utf8("Copyright © ") + AppConstants::productReleaseDate().substring(0, 4) +
           utf8(" Quillfen 版权所有，保留一切权利\n") + utf8("权利人：Quillfen 软件开发团队");
}

}  // namespace

CAboutComponent::CAboutComponent() { setSize(200, 100); }

void CAboutComponent::paint(juce::Graphics& g) {
    const int width = getWidth();
    g.fillAll(findColour(colour_ids::dialogBackground));

    std::vector<juce::Image> icons;
    // Without a usable icon its space stays empty; the text does not move up. In a page 400 wide
    // the icon starts at x = (400 - 64) / 2 = 168 and covers y 40 to 104.
    if (CSkinImageMgr::getInstance()->getImages(kIconListId, icons) && !icons.empty() && icons.front().isValid())
        g.drawImage(icons.front(), juce::Rectangle<float>(static_cast<float>((width - kIconSize) / 2), kIconTop,
                                                          kIconSize, kIconSize));

    // Each removeFromTop shortens the area: version at y 120 to 142, a gap of 3, date at 145 to
    // 167, a gap of 25, notice from 192 down.
    auto area = getLocalBounds().withTrimmedTop(kTextTop);
    g.setColour(findColour(colour_ids::dialogText));
    g.setFont(juce::Font(19.0f, juce::Font::plain));
    g.drawText(utf8("Quillfen版本号：V") + AppConstants::productVersion(), area.removeFromTop(kLineHeight),
               juce::Justification::centredTop);
    area.removeFromTop(3);
    g.drawText(utf8("\n发布日期：") + AppConstants::productReleaseDate(), area.removeFromTop(kLineHeight),
               juce::Justification::centredTop);
    area.removeFromTop(25);

    juce::AttributedString notice;
    notice.setJustification(juce::Justification::centredTop);
    notice.setWordWrap(juce::AttributedString::byWord);
    notice.setLineSpacing(2.0f);
    notice.append(rightsNotice(), juce::Font(utf8("微软雅黑"), 17.0f, juce::Font::plain),
                  findColour(colour_ids::dialogSecondaryText));
    notice.draw(g, area.toFloat());
}

int showAboutDialog() {
    // Declared before the dialog, which is given its address, so that it is destroyed after the
    // dialog.
    CAboutComponent content;
    CQvCommonDialog dialog(utf8("关于我们"), &content, juce::DocumentWindow::closeButton, true, false);
    dialog.setSize(400, 280);
    return dialog.runModal();
}
