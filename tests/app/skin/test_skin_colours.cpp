// Every colour id of both skins: the value each skin gives, that both define it (so findColour
// never falls through to an undefined id), the derived colours and the base look-and-feel.
#include <set>

#include <gtest/gtest.h>

#include "look/skin/colour_ids.h"
#include "look/skin/main_popup_menu_look_and_feel.h"
#include "look/skin/skins.h"
#include "skin_test_support.h"

namespace {

// One row of the table below: a colour id and the exact value each skin must give for it. Values
// are 0xAARRGGBB, so 0x66ffffff is white at alpha 0x66 = 102 of 255, about 40 percent opaque, and
// 0x00000000 is fully transparent. Rows are filled by position, id first, then black, then white.
// Two values swapped by mistake make the test fail for both skins, unless they are equal.
struct ExpectedColour {
    // An int because JUCE keys its colours by int. JUCE's own ids, such as those of juce::Label,
    // and the ones in colour_ids share that number space, which is why they can stand in one
    // table. An id may have one row only, since NamesAreDistinct fails at a second.
    int id;
    // Expected from LookAndFeel_S1. Values are written out in full even where one can be worked
    // out from another: buttonBackgroundOn 1861a5 is buttonBackground 2289e7 with each channel
    // divided by 1.4 and rounded down, so 34 gives 24 = 0x18, 137 gives 97 = 0x61 and 231 gives
    // 165 = 0xa5. Nothing in the table is calculated, so a changed base colour has to be entered
    // in each row concerned.
    juce::uint32 black;
    // Expected from LookAndFeel_S2. The channels of a transparent colour count too:
    // Slider::textBoxOutlineColourId is 0x00ffffff, and a skin that gave 0x00000000 would fail
    // here although neither draws anything. As an example of related rows,
    // watchButtonBackgroundOver 0060cc is four fifths of watchButtonBackground 0078ff: 120 becomes
    // 96 = 0x60 and 255 becomes 204 = 0xcc.
    juce::uint32 white;
};

// The values findColour gives under the black and the white skin.
const ExpectedColour expectedColours[] = {
    {juce::CaretComponent::caretColourId, 0xff333333u, 0xff333333u},
    {juce::Label::backgroundColourId, 0x00000000u, 0x00000000u},
    {juce::ScrollBar::thumbColourId, 0xff5a6378u, 0xffcacacau},
    {juce::ScrollBar::trackColourId, 0xff7d879eu, 0xff9c9fa9u},
    {juce::PopupMenu::textColourId, 0xfff0f0f0u, 0xff333333u},
    {juce::PopupMenu::backgroundColourId, 0xff3a4053u, 0xfff0f0f0u},
    {juce::PopupMenu::highlightedTextColourId, 0xffffffffu, 0xffffffffu},
    {juce::PopupMenu::highlightedBackgroundColourId, 0xff0169ffu, 0xff0078ffu},
    {juce::Slider::thumbColourId, 0xfff2f2f2u, 0xfff2f2f2u},
    {juce::Slider::rotarySliderFillColourId, 0xff00b5f6u, 0xffe6e6e6u},
    {juce::Slider::rotarySliderOutlineColourId, 0xffffffffu, 0xffffffffu},
    {juce::Slider::textBoxOutlineColourId, 0x00ffffffu, 0x00ffffffu},
    {juce::ProgressBar::backgroundColourId, 0xffff4500u, 0xff2289e7u},
    {juce::ProgressBar::foregroundColourId, 0xffb63100u, 0xff1861a5u},
    {colour_ids::buttonBackground, 0xff2289e7u, 0xff2289e7u},
    {colour_ids::buttonBackgroundOver, 0xff1b6db8u, 0xff1b6db8u},
    {colour_ids::buttonBackgroundOn, 0xff1861a5u, 0xff1861a5u},
    {colour_ids::buttonText, 0xffffffffu, 0xffffffffu},
    {colour_ids::buttonTextOver, 0xffffffffu, 0xffffffffu},
    {colour_ids::buttonTextOn, 0xffffffffu, 0xffffffffu},
    {colour_ids::buttonFrame, 0x00000000u, 0x00000000u},
    {colour_ids::buttonFrameOn, 0x00000000u, 0x00000000u},
    {colour_ids::windowTitleBackground, 0xff3a486du, 0xffe6e6e6u},
    {colour_ids::windowTitleText, 0xffffffffu, 0xff333333u},
    {colour_ids::componentBackground, 0xff000000u, 0xffffffffu},
    {colour_ids::tickBoxFill, 0xff2289e7u, 0xff2289e7u},
    {colour_ids::buttonBackgroundDisabled, 0xffccccccu, 0xffccccccu},
    {colour_ids::tickMark, 0xffffffffu, 0xffffffffu},
    {colour_ids::popupMenuBorder, 0xff1c1f28u, 0xff999999u},
    {colour_ids::popupMenuBackground, 0xff252b34u, 0xfff0f0f0u},
    {colour_ids::popupMenuHighlight, 0xff069dffu, 0xff069dffu},
    {colour_ids::popupMenuText, 0xffcacacau, 0xff333333u},
    {colour_ids::popupMenuHighlightedText, 0xffffffffu, 0xffffffffu},
    {colour_ids::popupMenuInactiveText, 0xffa0a7b9u, 0xffa0a7b9u},
    {colour_ids::windowBorder, 0xff3a486du, 0xff999999u},
    {colour_ids::rise, 0xffff2d4bu, 0xffff2242u},
    {colour_ids::fall, 0xff01d56au, 0xff379637u},
    {colour_ids::unchanged, 0xffffffffu, 0xff333333u},
    {colour_ids::loginShade, 0x00000000u, 0x00000000u},
    {colour_ids::loginProgress, 0xffff4500u, 0xffff4500u},
    {colour_ids::loginVeil, 0x66ffffffu, 0x66ffffffu},
    {colour_ids::loginAccent, 0xff6a2806u, 0xff6a2806u},
    {colour_ids::progressBarText, 0xffffffffu, 0xffffffffu},
    {colour_ids::mainMenuBackground, 0xff20242fu, 0xffe6e6e6u},
    {colour_ids::mainMenuButtonBackground, 0xff20242fu, 0xffe6e6e6u},
    {colour_ids::mainMenuButtonBackgroundOver, 0x00000000u, 0x00000000u},
    {colour_ids::mainMenuDivider, 0x00000000u, 0xff2c2c2cu},
    {colour_ids::mainMenuButtonText, 0xffffffffu, 0xff000000u},
    {colour_ids::mainMenuButtonTextOver, 0xff0078ffu, 0xff0078ffu},
    {colour_ids::mainMenuBrightText, 0xffffffffu, 0xffffffffu},
    {colour_ids::mainMenuUserText, 0xffddddddu, 0xff333333u},
    {colour_ids::quoteRowBackground, 0xff000000u, 0xff000000u},
    {colour_ids::quoteListBackground, 0xff1c1f28u, 0xffe6e6e6u},
    {colour_ids::quoteRowAlternate, 0xff232632u, 0xff232632u},
    {colour_ids::quoteRowText, 0xfff0f0f0u, 0xff505050u},
    {colour_ids::tableHeaderActiveTitle, 0xff0078ffu, 0xff0078ffu},
    {colour_ids::tableHeaderLine, 0xff313544u, 0xff999999u},
    {colour_ids::tableViewBackground, 0xff1c1f28u, 0xffdcdcdcu},
    {colour_ids::quoteListPanel, 0xff1c1f28u, 0xffe6e6e6u},
    {colour_ids::tableHeaderTitle, 0xfff0f0f0u, 0xff505050u},
    {colour_ids::quoteCellText, 0xffffffffu, 0xff333333u},
    {colour_ids::quoteCellEmphasis, 0xffefcd43u, 0xff0078ffu},
    {colour_ids::quoteCellAccent, 0xff169dffu, 0xff0078ffu},
    {colour_ids::labelBackground, 0xff252b34u, 0xffdededeu},
    {colour_ids::pageTabBackground, 0xff252b34u, 0xffdededeu},
    {colour_ids::pageTabSelected, 0xff169dffu, 0xff0078ffu},
    {colour_ids::pageTabBackgroundOver, 0xff252b34u, 0xffdededeu},
    {colour_ids::pageTabText, 0xffffffffu, 0xff333333u},
    {colour_ids::pageTabTextOver, 0xff0078ffu, 0xff0078ffu},
    {colour_ids::pageTabTextSelected, 0xffffffffu, 0xffffffffu},
    {colour_ids::statusBarBackground, 0xff20242fu, 0xffe6e6e6u},
    {colour_ids::statusQuoteText, 0xffffffffu, 0xff333333u},
    {colour_ids::statusBarText, 0xfff0f0f0u, 0xff505050u},
    {colour_ids::statusEditorBackground, 0xff000000u, 0xffffffffu},
    {colour_ids::statusEditorText, 0xffffffffu, 0xff808080u},
    {colour_ids::sideBarBackground, 0xff1c2234u, 0xffdededeu},
    {colour_ids::sideBarButtonTextOn, 0xffffffffu, 0xffffffffu},
    {colour_ids::sideBarButtonTextOver, 0xff0078ffu, 0xff0078ffu},
    {colour_ids::sideBarButtonText, 0xffffffffu, 0xff505050u},
    {colour_ids::sideBarButtonBackground, 0xff1c2234u, 0xffdededeu},
    {colour_ids::sideBarAccent, 0xff3a486du, 0xff0078ffu},
    {colour_ids::sideBarButtonBackgroundOn, 0xff169dffu, 0xff0078ffu},
    {colour_ids::chartGridBackground, 0xff000000u, 0xffffffffu},
    {colour_ids::chartGridSelectedFrame, 0xff2289e7u, 0xff0078ffu},
    {colour_ids::shellPanelBackground, 0xff3a486du, 0xffe6e6e6u},
    {colour_ids::shellPanelText, 0xffffffffu, 0xff000000u},
    {colour_ids::dropDownArrow, 0xffffffffu, 0xff999999u},
    {colour_ids::dropDownArrowOver, 0xffb6b6b6u, 0xff6d6d6du},
    {colour_ids::dropDownArrowBackground, 0xff000000u, 0xffffffffu},
    {colour_ids::linkButtonAccent, 0xffffff00u, 0xff505050u},
    {colour_ids::linkButtonText, 0xffffffffu, 0xff0078ffu},
    {colour_ids::tipBackground, 0xffff414au, 0xffff0000u},
    {colour_ids::tabBarBackground, 0xff252b34u, 0xffdededeu},
    {colour_ids::tabTextSelected, 0xffffffffu, 0xffffffffu},
    {colour_ids::tabTextOver, 0xff0078ffu, 0xff0078ffu},
    {colour_ids::tabText, 0xffffffffu, 0xff505050u},
    {colour_ids::tabBackground, 0xff252b34u, 0xffdededeu},
    {colour_ids::tabBackgroundOver, 0xff252b34u, 0xffdededeu},
    {colour_ids::tabBackgroundSelected, 0xff169dffu, 0xff0078ffu},
    {colour_ids::rankBackground, 0xff252b34u, 0xffe6e6e6u},
    {colour_ids::rankTitleText, 0xffffffffu, 0xff000000u},
    {colour_ids::rankText, 0xffffffffu, 0xff505050u},
    {colour_ids::azMenuBackground, 0xff1c2234u, 0xfff0f0f0u},
    {colour_ids::azMenuOutline, 0xff3a4053u, 0xff999999u},
    {colour_ids::azMenuAccent, 0xff2b8cffu, 0xff0062d1u},
    {colour_ids::azMenuText, 0xfff0f0f0u, 0xff333333u},
    {colour_ids::azMenuTextSelected, 0xffffffffu, 0xffffffffu},
    {colour_ids::searchPopupBackground, 0xffffffffu, 0xffffffffu},
    {colour_ids::searchPopupOutline, 0xff3a486du, 0xffadadadu},
    {colour_ids::searchPopupTitleBackground, 0xff3a486du, 0xffdededeu},
    {colour_ids::searchPopupText, 0xffffffffu, 0xff000000u},
    {colour_ids::tabDropDownArrow, 0xff999999u, 0xff999999u},
    {colour_ids::tabDropDownArrowSelected, 0xffffffffu, 0xffffffffu},
    {colour_ids::menuPanelBackground, 0xff252b34u, 0xfff0f0f0u},
    {colour_ids::menuPanelText, 0xffffffffu, 0xff333333u},
    {colour_ids::menuPanelTextOver, 0xff0078ffu, 0xff0078ffu},
    {colour_ids::menuPanelLeafText, 0xffa8aaaeu, 0xff505050u},
    {colour_ids::menuPanelLeafTextOver, 0xff0078ffu, 0xff0078ffu},
    {colour_ids::menuPanelShortcutText, 0xff525b70u, 0xff999999u},
    {colour_ids::menuPanelShortcutTextOver, 0xff0078ffu, 0xff0078ffu},
    {colour_ids::minuteRise, 0xffff2d4bu, 0xffff2242u},
    {colour_ids::minuteFall, 0xff01d56au, 0xff379637u},
    {colour_ids::minuteMiddleTick, 0xffddddddu, 0xff505050u},
    {colour_ids::minutePriceLine, 0xff65adffu, 0xff333333u},
    {colour_ids::minuteFormulaLine, 0xffffe400u, 0xff0078ffu},
    {colour_ids::minuteAxisLabel, 0xfff0f0f0u, 0xff505050u},
    {colour_ids::minuteLegendName, 0xffffffffu, 0xff333333u},
    {colour_ids::minuteLegendCaption, 0xfff0f0f0u, 0xff505050u},
    {colour_ids::minuteCrosshair, 0xffffffffu, 0xff505050u},
    {colour_ids::minuteGrid, 0xff282d39u, 0xffdcdcdcu},
    {colour_ids::minuteTipText, 0xffffffffu, 0xff0078ffu},
    {colour_ids::minuteTipVolume, 0xffffffffu, 0xff505050u},
    {colour_ids::minuteTipBackground, 0xff1c2234u, 0xffffffffu},
    {colour_ids::minuteTipOutline, 0xff3a4053u, 0xff0078ffu},
    {colour_ids::minutePriceShade, 0x662585ffu, 0x00000000u},
    {colour_ids::minuteOverlay1, 0xff00fafau, 0xff00fafau},
    {colour_ids::minuteOverlay2, 0xffff00ffu, 0xffff00ffu},
    {colour_ids::minuteOverlay3, 0xff0064fau, 0xff0064fau},
    {colour_ids::minuteLowerLine1, 0xffffffffu, 0xff333333u},
    {colour_ids::minuteLowerLine2, 0xffffe400u, 0xff0079d5u},
    {colour_ids::minuteLowerLine3, 0xffff00ffu, 0xff800080u},
    {colour_ids::klineRisingCandle, 0xffff2d4bu, 0xffff4141u},
    {colour_ids::klineFallingCandle, 0xff00ffffu, 0xff379637u},
    {colour_ids::klinePriceMarkText, 0xffcce1ffu, 0xff333333u},
    {colour_ids::klineRise, 0xffff2d4bu, 0xffff2242u},
    {colour_ids::klineFall, 0xff01d56au, 0xff379637u},
    {colour_ids::klineUnchanged, 0xffddddddu, 0xff505050u},
    {colour_ids::klineGrid, 0xff282d39u, 0xffdcdcdcu},
    {colour_ids::klineTimeTick, 0xffa0a7b9u, 0xff505050u},
    {colour_ids::klineAxisLabel, 0xfff0f0f0u, 0xff505050u},
    {colour_ids::klineLegendName, 0xffffffffu, 0xff333333u},
    {colour_ids::klineLegendPeriod, 0xfff0f0f0u, 0xff505050u},
    {colour_ids::klineCrosshair, 0xffffffffu, 0xff505050u},
    {colour_ids::klineInfoCaption, 0xffffffffu, 0xff0078ffu},
    {colour_ids::klineInfoValue, 0xffffffffu, 0xff505050u},
    {colour_ids::klineInfoBackground, 0xff1c2234u, 0xffffffffu},
    {colour_ids::klineInfoBorder, 0xff3a4053u, 0xff0078ffu},
    {colour_ids::klineOverlay1, 0xff00fafau, 0xff00fafau},
    {colour_ids::klineOverlay2, 0xffff00ffu, 0xffff00ffu},
    {colour_ids::klineOverlay3, 0xff0064fau, 0xff0064fau},
    {colour_ids::formulaLine1, 0xffffffffu, 0xff333333u},
    {colour_ids::formulaLine2, 0xffffe400u, 0xff0079d5u},
    {colour_ids::formulaLine3, 0xffff00ffu, 0xff800080u},
    {colour_ids::formulaLine4, 0xff00ff00u, 0xff505050u},
    {colour_ids::formulaLine5, 0xff00ffffu, 0xff008000u},
    {colour_ids::formulaLine6, 0xfffff0c8u, 0xff20c8d2u},
    {colour_ids::formulaLine7, 0xff0065ffu, 0xffaa500fu},
    {colour_ids::formulaLine8, 0xffa9a9a9u, 0xffffaa19u},
    {colour_ids::formulaLine9, 0xff1e9dffu, 0xff00ffffu},
    {colour_ids::learnButtonBackground, 0x00000000u, 0x00000000u},
    {colour_ids::learnButtonBackgroundOn, 0xffff6600u, 0xffff6600u},
    {colour_ids::learnButtonBackgroundOver, 0xffff6600u, 0xffff6600u},
    {colour_ids::learnButtonText, 0xffff6600u, 0xffff6600u},
    {colour_ids::learnButtonTextOver, 0xffffffffu, 0xffffffffu},
    {colour_ids::learnButtonTextOn, 0xffffffffu, 0xffffffffu},
    {colour_ids::learnButtonFrame, 0xffff6600u, 0xffff6600u},
    {colour_ids::klineRangeDragFrame, 0xffffffffu, 0xff333333u},
    {colour_ids::klineRangeBand, 0xff0000ffu, 0xff0000ffu},
    {colour_ids::klineSelectionMark, 0xffffffffu, 0xff000000u},
    {colour_ids::klinePriceAxisSelectedFrame, 0xff169dffu, 0xff0078ffu},
    {colour_ids::drawingAnchor, 0xffffff00u, 0xffff0000u},
    {colour_ids::titleButtonBackground, 0x00000000u, 0x00000000u},
    {colour_ids::titleButtonBackgroundOver, 0x00000000u, 0x00000000u},
    {colour_ids::titleButtonTextOver, 0xfffafafau, 0xff505050u},
    {colour_ids::titleButtonText, 0xff169dffu, 0xff0078ffu},
    {colour_ids::watchButtonBackground, 0xff169dffu, 0xff0078ffu},
    {colour_ids::watchButtonBackgroundOver, 0xff127eccu, 0xff0060ccu},
    {colour_ids::watchButtonText, 0xffffffffu, 0xffffffffu},
    {colour_ids::watchButtonTextOver, 0xffffffffu, 0xffffffffu},
    {colour_ids::titleButtonFrame, 0xff282d39u, 0xff0078ffu},
    {colour_ids::toolboxTitleBackground, 0xff3a486du, 0xffe6e6e6u},
    {colour_ids::toolboxTitleText, 0xfffafafau, 0xff333333u},
    {colour_ids::toolboxBackground, 0xff1c2234u, 0xffffffffu},
    {colour_ids::toolboxBorder, 0xff282d39u, 0xff999999u},
    {colour_ids::bubbleBorder, 0xff3a486du, 0xff0078ffu},
    {colour_ids::bubbleBackground, 0xff3a486du, 0xfffafafau},
    {colour_ids::bubbleText, 0xfffafafau, 0xff0078ffu},
    {colour_ids::trapezoidBackground, 0xff252b34u, 0xffdededeu},
    {colour_ids::trapezoidShade, 0xff252b34u, 0x00000000u},
    {colour_ids::trapezoidBackgroundSelected, 0xff169dffu, 0xff0078ffu},
    {colour_ids::trapezoidText, 0xfff0f0f0u, 0xff333333u},
    {colour_ids::trapezoidTextOver, 0xff169dffu, 0xff0078ffu},
    {colour_ids::trapezoidTextSelected, 0xfffafafau, 0xffffffffu},
    {colour_ids::subTabShade, 0x00000000u, 0x00000000u},
    {colour_ids::subTabBackground, 0x00000000u, 0x00000000u},
    {colour_ids::subTabBackgroundOver, 0x00000000u, 0x00000000u},
    {colour_ids::subTabBackgroundOn, 0x00000000u, 0x00000000u},
    {colour_ids::subTabText, 0xfff0f0f0u, 0xff333333u},
    {colour_ids::subTabTextOver, 0xff169dffu, 0xff0078ffu},
    {colour_ids::subTabTextOn, 0xff169dffu, 0xff0078ffu},
    {colour_ids::subTabFrameOn, 0xff169dffu, 0xff0078ffu},
    {colour_ids::subTabContentBorder, 0xff282d39u, 0xffdcdcdcu},
    {colour_ids::hintBackground, 0xff1c2234u, 0xfff5faffu},
    {colour_ids::hintSelectedRow, 0xff169dffu, 0xff0078ffu},
    {colour_ids::hintText, 0xffffffffu, 0xff505050u},
    {colour_ids::hintSelectedText, 0xffffffffu, 0xffffffffu},
    {colour_ids::hintBorder, 0xff282d39u, 0xff0078ffu},
    {colour_ids::arrowButtonBackground, 0x00000000u, 0xffdededeu},
    {colour_ids::arrowButtonBackgroundOver, 0xff169dffu, 0xff0078ffu},
    {colour_ids::arrowButtonArrow, 0xffffffffu, 0xff0078ffu},
    {colour_ids::arrowButtonArrowOver, 0xffffffffu, 0xffffffffu},
    {colour_ids::chartLabelText, 0xffffffffu, 0xff333333u},
    {colour_ids::chartLabelTextOver, 0xff169dffu, 0xff0078ffu},
    {colour_ids::detailHighlight, 0xffffe400u, 0xff0078ffu},
    {colour_ids::detailLabel, 0xfff0f0f0u, 0xff505050u},
    {colour_ids::detailBorder, 0xff1c1f28u, 0xffdcdcdcu},
    {colour_ids::detailTitleFrame, 0xff1c1f28u, 0xffdcdcdcu},
    {colour_ids::detailTitleShade, 0x00ff2d4bu, 0xffffffffu},
    {colour_ids::detailTitleName, 0xffffffffu, 0xff333333u},
    {colour_ids::detailTitleGlowRise, 0x59ff2d4bu, 0x00000000u},
    {colour_ids::detailTitleGlowFall, 0x5901d56au, 0x00000000u},
    {colour_ids::detailTitleGlowUnchanged, 0x59ffffffu, 0x00000000u},
    {colour_ids::detailSeparator, 0xff282d39u, 0xffdcdcdcu},
    {colour_ids::tickListTitleBackground, 0xff252b34u, 0xffdededeu},
    {colour_ids::tickListTitleText, 0xfff0f0f0u, 0xff333333u},
    {colour_ids::tickListHeaderBackground, 0xff000000u, 0xffffffffu},
    {colour_ids::tickListHeaderText, 0xfff0f0f0u, 0xff505050u},
    {colour_ids::tickListShareText, 0xfff0f0f0u, 0xff505050u},
    {colour_ids::tickListBorder, 0xff1c1f28u, 0xffdcdcdcu},
    {colour_ids::tickListRowLine, 0xff1c1f28u, 0xffdcdcdcu},
    {colour_ids::tickListHeaderLine, 0xff313544u, 0xff999999u},
    {colour_ids::tickListColumnLine, 0xff313544u, 0xff999999u},
    {colour_ids::tickViewRise, 0xffff2d4bu, 0xffff2242u},
    {colour_ids::tickViewCountText, 0xffffe400u, 0xff0078ffu},
    {colour_ids::tickViewTimeText, 0xfff0f0f0u, 0xff505050u},
    {colour_ids::tickViewBorder, 0xff1c1f28u, 0xffdcdcdcu},
    {colour_ids::tickViewHourLine, 0xff1c1f28u, 0xff282d39u},
    {colour_ids::tickGraphBorder, 0xff1c1f28u, 0xffdcdcdcu},
    {colour_ids::tickGraphTotalText, 0xffffffffu, 0xff333333u},
    {colour_ids::tickGraphBuy, 0xffff2d4bu, 0xffff4141u},
    {colour_ids::tickGraphSell, 0xff01d56au, 0xff379637u},
    {colour_ids::liteItemText, 0xffffffffu, 0xff333333u},
    {colour_ids::liteItemWatchMark, 0xff169dffu, 0xff0078ffu},
    {colour_ids::liteItemSelected, 0xff282d39u, 0xffe6e6e6u},
    {colour_ids::liteItemSelectedAlt, 0xff282d39u, 0xffe6e6e6u},
    {colour_ids::liteListBorder, 0xff1c1f28u, 0xffdcdcdcu},
    {colour_ids::liteItemSeparator, 0xff1c1f28u, 0xffdcdcdcu},
    {colour_ids::financialLabel, 0xfff0f0f0u, 0xff505050u},
    {colour_ids::financialValue, 0xffffe400u, 0xff0078ffu},
    {colour_ids::financialBorder, 0xff1c1f28u, 0xffdcdcdcu},
    {colour_ids::editorPanelBackground, 0xffa9b0c4u, 0xffffffffu},
    {colour_ids::editorHeaderBand, 0xff3a486du, 0xffffffffu},
    {colour_ids::editorHeaderLine, 0xffffffffu, 0xffccccccu},
    {colour_ids::editorHeaderText, 0xffffffffu, 0xff505050u},
    {colour_ids::editorHeaderSeparator, 0xffffffffu, 0xffdededeu},
    {colour_ids::editorButtonFace, 0xff2289e7u, 0xff2289e7u},
    {colour_ids::editorButtonFaceDisabled, 0xffa9b0c4u, 0xffccccccu},
    {colour_ids::editorButtonFaceSecondary, 0xff3a4053u, 0xff999999u},
    {colour_ids::editorButtonText, 0xffffffffu, 0xffffffffu},
    {colour_ids::editorButtonTextSecondary, 0xffa0a7b9u, 0xffffffffu},
    {colour_ids::editorButtonTextDisabled, 0xffe0edf9u, 0xffffffffu},
    {colour_ids::editorTextBackground, 0xffedededu, 0xffffffffu},
    {colour_ids::keywordTipOutline, 0xff3a486du, 0xffccccccu},
    {colour_ids::keywordTipText, 0xffffffffu, 0xff333333u},
    {colour_ids::buttonSecondaryText, 0xffffffffu, 0xffffffffu},
    {colour_ids::buttonSecondaryTextOver, 0xffffffffu, 0xffffffffu},
};

// Formats a colour or an id for comparison and for failure messages. The cast keeps the bit
// pattern, so 0xff333333 prints as "ff333333" although the int is negative. Leading zeros are not
// printed: 0x00ffffff gives "ffffff" and 0 gives "0". That does no harm in a comparison, as both
// sides are formatted the same way. The result is a std::string so that it can be joined to a
// literal for SCOPED_TRACE.
std::string hex(juce::uint32 value) { return juce::String::toHexString(static_cast<int>(value)).toStdString(); }

// Goes through the table once with both skins side by side, so a new colour id needs a single row
// to be checked in each. An id without a row is not noticed here; the row has to be added together
// with the id.
TEST(SkinColours, EveryIdHasItsValueInBothSkins) {
    // Both skins are plain local objects and neither is made the default look-and-feel: the
    // lookups below ask them directly, so no component or default can lend a colour that a skin
    // lacks.
    LookAndFeel_S1 black;
    LookAndFeel_S2 white;
    for (const auto& expected : expectedColours) {
        // The failure message would otherwise show only the expression expected.id, which is the
        // same text for each row. The id is printed in hexadecimal, to be matched against the
        // definitions of the ids.
        SCOPED_TRACE("colour id 0x" + hex(static_cast<juce::uint32>(expected.id)));
        // Has to come before findColour, which for an unknown id hands back opaque black,
        // 0xff000000. That equals the black skin's expected value for componentBackground or
        // quoteRowBackground, so a missing definition could pass as a right one. ASSERT leaves the
        // whole test at the first missing id, while the value checks below carry on to the next
        // row.
        ASSERT_TRUE(black.isColourSpecified(expected.id));
        ASSERT_TRUE(white.isColourSpecified(expected.id));
        // Compared as text so that a mismatch reads "ff333333" and not 4281545523, which makes the
        // wrong channel visible at once. The comparison is exact and includes alpha.
        EXPECT_EQ(hex(black.findColour(expected.id).getARGB()), hex(expected.black));
        EXPECT_EQ(hex(white.findColour(expected.id).getARGB()), hex(expected.white));
    }
    // Set by the white skin only; the black one keeps JUCE's own value.
    EXPECT_EQ(white.findColour(juce::Slider::trackColourId).getARGB(), 0xff000000u);
}

// Two names with the same number would be one colour to a look-and-feel: the value set last would
// win for both. The rows include JUCE ids, so an id of the application that runs into one of those
// is found as well. The values play no part; many rows rightly share a colour.
TEST(SkinColours, NamesAreDistinct) {
    // Holds the ids met so far. insert gives false in second for a repeated id, so the failure is
    // reported at the later of the two rows, and the loop goes on to find further ones.
    std::set<int> ids;
    for (const auto& expected : expectedColours)
        EXPECT_TRUE(ids.insert(expected.id).second) << "0x" << hex(static_cast<juce::uint32>(expected.id));
}

// Checks the path a component takes to its colour, where the tests above ask the skins themselves.
// One id is enough for that, provided the skins differ in it: componentBackground is 0xff000000 in
// the black skin and 0xffffffff in the white one.
TEST(SkinColours, ComponentsFollowTheDefaultSkin) {
    // The skins are declared ahead of the scopes that make them the default, so they are still
    // alive when each scope ends. JUCE does not own the default look-and-feel it is given.
    LookAndFeel_S1 black;
    LookAndFeel_S2 white;
    // Has no parent, no look-and-feel and no colours of its own, so Component::findColour has
    // nowhere to look but the default look-and-feel. Setting any of these would hide what is
    // tested.
    juce::Component page;
    {
        // The inner block limits how long the white skin is the default; it ends before the black
        // one is put in place, so the two scopes never overlap.
        ScopedDefaultLookAndFeel scope(white);
        EXPECT_EQ(page.findColour(colour_ids::componentBackground).getARGB(), 0xffffffffu);
    }
    {
        // The same component is asked again, with no call in between to tell it of the change. It
        // must give the new colour, which shows that the colour is looked up at the time of the
        // call and not kept from the first one.
        ScopedDefaultLookAndFeel scope(black);
        EXPECT_EQ(page.findColour(colour_ids::componentBackground).getARGB(), 0xff000000u);
    }
}

// Look-and-feels derived straight from the base start from its colours.
TEST(SkinColours, BaseLookAndFeelStartsFromItsOwnTable) {
    // Built directly and not through a skin, so the values seen are those of the base alone.
    CMainPopupMenuLookAndFeel base;
    // The first three rows tell the base from both skins: popupMenuBorder is 3a4053 here, against
    // 1c1f28 in the black skin and 999999 in the white one, and popupMenuBackground and
    // popupMenuText differ from both too. The last three have the same value in the base and in
    // both skins, so for them the test shows only that the base defines them.
    const std::pair<int, juce::uint32> cases[] = {
        {colour_ids::popupMenuBorder, 0xff3a4053u},     {colour_ids::popupMenuBackground, 0xff069dffu},
        {colour_ids::popupMenuText, 0xff000000u},       {colour_ids::popupMenuInactiveText, 0xffa0a7b9u},
        {colour_ids::buttonBackgroundOver, 0xff1b6db8u}, {colour_ids::buttonBackgroundOn, 0xff1861a5u},
    };
    // Each pair is taken apart into the colour id and its expected ARGB value.
    for (const auto& [id, argb] : cases) {
        SCOPED_TRACE("colour id 0x" + hex(static_cast<juce::uint32>(id)));
        // Needed ahead of the lookup for the same reason as with the skins: popupMenuText is
        // expected to be 0xff000000 here, just what findColour returns for an id that nobody has
        // set.
        ASSERT_TRUE(base.isColourSpecified(id));
        EXPECT_EQ(hex(base.findColour(id).getARGB()), hex(argb));
    }
}

// Adds nothing to the fixture; it gives the tests their own suite name, as TEST_F takes that from
// the class. The directory dir used below comes from the base class.
class SkinFolders : public ScratchDirectoryTest {};

// The two skins are told apart by folder and by index. The black skin uses the res folder itself
// and the white one a folder inside it, so the white folder's path begins with the black one's,
// and comparing beginnings would not tell them apart.
TEST_F(SkinFolders, EachSkinNamesItsFolderAndStyle) {
    LookAndFeel_S1 black;
    LookAndFeel_S2 white;
    // The expected path is built with getChildFile from the scratch directory of this test, so it
    // holds wherever that directory lies and whichever separator the platform uses.
    EXPECT_EQ(black.getResourceFolder(), dir.getChildFile("res").getFullPathName());
    EXPECT_EQ(white.getResourceFolder(), dir.getChildFile("res").getChildFile("white").getFullPathName());
    // juce::File keeps no separator at the end of a path, so the equality above already implies
    // this. It is stated by itself because it is a rule for callers: they have to put the
    // separator in before a file name.
    EXPECT_FALSE(black.getResourceFolder().endsWith("/"));
    EXPECT_FALSE(white.getResourceFolder().endsWith("/"));
    // The numbers are fixed here, 0 for black and 1 for white, so swapping them or putting another
    // skin in between breaks the test.
    EXPECT_EQ(black.getStyleIndex(), 0);
    EXPECT_EQ(white.getStyleIndex(), 1);
}

}  // namespace
