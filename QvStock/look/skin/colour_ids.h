// The program's colour ids. Components ask the look-and-feel for a colour by one of these
// names (findColour), never by number and never with a colour of their own for these roles, so
// that a skin switch recolours everything at once. Both skins define every id listed here.
#pragma once

namespace colour_ids {

// Colours of the program's text buttons; owners may set them on a single button.
constexpr int buttonBackground = static_cast<int>(0x0a000010u);
// Each id needs a number of its own, because JUCE's look-and-feel keeps one colour per number: two
// names with one number would share a colour, and the one set last would win for both. The
// compiler reports a repeated name but accepts a repeated number.
constexpr int buttonBackgroundOver = static_cast<int>(0x0a000011u);
// A colour set on one component with setColour is found before the look-and-feel's, and it stays
// through a skin switch until it is removed or set again.
constexpr int buttonBackgroundOn = static_cast<int>(0x0a000012u);
// In this group a text id is the matching background id plus 3: 0x0a000010 + 3 is buttonText and
// 0x0a000012 + 3 is buttonTextOn. Several groups below order their states differently, so the step
// does not carry over to them.
constexpr int buttonText = static_cast<int>(0x0a000013u);
constexpr int buttonTextOver = static_cast<int>(0x0a000014u);
constexpr int buttonTextOn = static_cast<int>(0x0a000015u);
constexpr int buttonSecondaryText = static_cast<int>(0x0a000016u);
constexpr int buttonSecondaryTextOver = static_cast<int>(0x0a000017u);
constexpr int buttonFrame = static_cast<int>(0x0a000018u);
constexpr int buttonFrameOn = static_cast<int>(0x0a000019u);
// The program's own: the text of a disabled button, readable on buttonBackgroundDisabled.
constexpr int buttonTextDisabled = static_cast<int>(0x0a00001au);

// Shared roles: window frame, page background, tick boxes, popup menus, price moves.
constexpr int windowTitleBackground = static_cast<int>(0xa0000000u);
// Values from 0xa0000000 up do not fit a 32-bit signed int, so the cast wraps them to negative
// numbers: 0xa0000001 is 2684354561 and becomes 2684354561 - 4294967296 = -1610612735. JUCE takes
// ids as int, and setting and finding agree as long as both use the same constant.
constexpr int windowTitleText = static_cast<int>(0xa0000001u);
constexpr int componentBackground = static_cast<int>(0xa0000002u);
constexpr int tickBoxFill = static_cast<int>(0xa0000003u);
// The disabled background sits in the 0xa0 range while its text, buttonTextDisabled, is in the
// 0x0a range. Swapping the two prefixes can hit another valid id: 0x0a000010 is buttonBackground,
// 0xa0000010 is focusMark.
constexpr int buttonBackgroundDisabled = static_cast<int>(0xa0000004u);
constexpr int tickMark = static_cast<int>(0xa0000005u);
constexpr int popupMenuBorder = static_cast<int>(0xa0000006u);
constexpr int popupMenuBackground = static_cast<int>(0xa0000007u);
constexpr int popupMenuHighlight = static_cast<int>(0xa0000008u);
constexpr int popupMenuText = static_cast<int>(0xa0000009u);
constexpr int popupMenuHighlightedText = static_cast<int>(0xa000000au);
constexpr int popupMenuInactiveText = static_cast<int>(0xa000000bu);
constexpr int windowBorder = static_cast<int>(0xa000000cu);
// These three are consecutive, so rise + 1 is fall and rise + 2 is unchanged. klineRise and
// detailTitleGlowRise start triples in the same order, but minuteRise has only a fall beside it:
// minuteRise + 2 is minuteMiddleTick.
constexpr int rise = static_cast<int>(0xa000000du);
constexpr int fall = static_cast<int>(0xa000000eu);
constexpr int unchanged = static_cast<int>(0xa000000fu);
// The ring around the control that has the keys (every control, in every window).
constexpr int focusMark = static_cast<int>(0xa0000010u);

// Login page and progress bars.
constexpr int loginShade = static_cast<int>(0xa1000100u);
// From the login ids on, the last two hex digits count inside a group and the digits before them
// name it: 0xa1000101 is entry 1 of group 0xa10001. A group has room for 256 ids, 00 to ff.
constexpr int loginProgress = static_cast<int>(0xa1000101u);
constexpr int loginVeil = static_cast<int>(0xa1000102u);
constexpr int loginAccent = static_cast<int>(0xa1000103u);
constexpr int progressBarText = static_cast<int>(0xa1000104u);

// Main menu bar.
constexpr int mainMenuBackground = static_cast<int>(0xa1000200u);
constexpr int mainMenuButtonBackground = static_cast<int>(0xa1000201u);
constexpr int mainMenuButtonBackgroundOver = static_cast<int>(0xa1000202u);
constexpr int mainMenuDivider = static_cast<int>(0xa1000203u);
constexpr int mainMenuButtonText = static_cast<int>(0xa1000204u);
constexpr int mainMenuButtonTextOver = static_cast<int>(0xa1000205u);
constexpr int mainMenuBrightText = static_cast<int>(0xa1000206u);
constexpr int mainMenuUserText = static_cast<int>(0xa1000207u);

// Quote table rows and table headers.
constexpr int quoteRowBackground = static_cast<int>(0xa1010100u);
constexpr int quoteListBackground = static_cast<int>(0xa1010101u);
constexpr int quoteRowAlternate = static_cast<int>(0xa1010102u);
constexpr int quoteRowText = static_cast<int>(0xa1010103u);
// The numbers skip 0104 here. The title's other id, tableHeaderTitle, is 0xa1010200 in the next
// group, so neither can be reached from the other by a small step.
constexpr int tableHeaderActiveTitle = static_cast<int>(0xa1010105u);
constexpr int tableHeaderLine = static_cast<int>(0xa1010106u);
constexpr int tableViewBackground = static_cast<int>(0xa1010107u);
constexpr int quoteListPanel = static_cast<int>(0xa1010108u);

// Quote cells.
constexpr int tableHeaderTitle = static_cast<int>(0xa1010200u);
constexpr int quoteCellText = static_cast<int>(0xa1010201u);
constexpr int quoteCellEmphasis = static_cast<int>(0xa1010202u);
constexpr int quoteCellAccent = static_cast<int>(0xa1010203u);

// Labels and page tabs.
constexpr int labelBackground = static_cast<int>(0xa1010300u);
constexpr int pageTabBackground = static_cast<int>(0xa1010301u);
// The backgrounds run normal, selected, over, but the texts run normal, over, selected. Adding 3
// to pageTabSelected (0302) gives 0305, which is pageTabTextOver, so background and text have to
// be paired by name.
constexpr int pageTabSelected = static_cast<int>(0xa1010302u);
constexpr int pageTabBackgroundOver = static_cast<int>(0xa1010303u);
constexpr int pageTabText = static_cast<int>(0xa1010304u);
constexpr int pageTabTextOver = static_cast<int>(0xa1010305u);
constexpr int pageTabTextSelected = static_cast<int>(0xa1010306u);

// Status bar.
constexpr int statusBarBackground = static_cast<int>(0xa1010400u);
constexpr int statusQuoteText = static_cast<int>(0xa1010401u);
constexpr int statusBarText = static_cast<int>(0xa1010402u);
constexpr int statusEditorBackground = static_cast<int>(0xa1010403u);
constexpr int statusEditorText = static_cast<int>(0xa1010404u);
// The mark that says the market data connection is down.
constexpr int statusConnectionDown = static_cast<int>(0xa1010405u);

// Side bar.
constexpr int sideBarBackground = static_cast<int>(0xa1010500u);
// The text states run backwards here: On, Over, normal at 0501, 0502, 0503. Adding 1 to the normal
// text id leads to sideBarButtonBackground, not to the Over text.
constexpr int sideBarButtonTextOn = static_cast<int>(0xa1010501u);
constexpr int sideBarButtonTextOver = static_cast<int>(0xa1010502u);
constexpr int sideBarButtonText = static_cast<int>(0xa1010503u);
constexpr int sideBarButtonBackground = static_cast<int>(0xa1010504u);
constexpr int sideBarAccent = static_cast<int>(0xa1010505u);
// The On background does not follow the normal one directly: sideBarAccent at 0505 lies between
// 0504 and 0506. The group has no Over background.
constexpr int sideBarButtonBackgroundOn = static_cast<int>(0xa1010506u);

// Multi-security chart grid.
constexpr int chartGridBackground = static_cast<int>(0xa1010600u);
// Group numbers have gaps too: 0xa10107, 0xa1010d and 0xa10110 are not used in this header, so
// neighbouring groups are not always one apart.
constexpr int chartGridSelectedFrame = static_cast<int>(0xa1010601u);

// Shell panels.
constexpr int shellPanelBackground = static_cast<int>(0xa1010800u);
constexpr int shellPanelText = static_cast<int>(0xa1010801u);

// Drop-down arrow buttons.
constexpr int dropDownArrow = static_cast<int>(0xa1010903u);
// This group starts at 03 rather than 00, so its first id cannot be had by adding zero to the
// group number.
constexpr int dropDownArrowOver = static_cast<int>(0xa1010904u);
constexpr int dropDownArrowBackground = static_cast<int>(0xa1010905u);

// Link buttons.
constexpr int linkButtonAccent = static_cast<int>(0xa1010a00u);
constexpr int linkButtonText = static_cast<int>(0xa1010a01u);

// Tip bubbles.
constexpr int tipBackground = static_cast<int>(0xa1010b00u);

// Tab bars.
constexpr int tabBarBackground = static_cast<int>(0xa1010c00u);
// The texts run selected, over, normal while the backgrounds run normal, over, selected. The last
// digits of a state's text and background add up to 7: selected 1 and 6, over 2 and 5, normal 3
// and 4. A fixed step from text to background would therefore mix states.
constexpr int tabTextSelected = static_cast<int>(0xa1010c01u);
constexpr int tabTextOver = static_cast<int>(0xa1010c02u);
constexpr int tabText = static_cast<int>(0xa1010c03u);
constexpr int tabBackground = static_cast<int>(0xa1010c04u);
constexpr int tabBackgroundOver = static_cast<int>(0xa1010c05u);
constexpr int tabBackgroundSelected = static_cast<int>(0xa1010c06u);

// Ranking board.
constexpr int rankBackground = static_cast<int>(0xa1010e00u);
constexpr int rankTitleText = static_cast<int>(0xa1010e01u);
constexpr int rankText = static_cast<int>(0xa1010e02u);

// A-Z searchable menu.
constexpr int azMenuBackground = static_cast<int>(0xa1010f00u);
constexpr int azMenuOutline = static_cast<int>(0xa1010f01u);
constexpr int azMenuAccent = static_cast<int>(0xa1010f02u);
constexpr int azMenuText = static_cast<int>(0xa1010f03u);
constexpr int azMenuTextSelected = static_cast<int>(0xa1010f04u);

// Keyboard search popup.
constexpr int searchPopupBackground = static_cast<int>(0xa1011100u);
constexpr int searchPopupOutline = static_cast<int>(0xa1011101u);
constexpr int searchPopupTitleBackground = static_cast<int>(0xa1011102u);
constexpr int searchPopupText = static_cast<int>(0xa1011103u);

// Drop-down arrows of tabs.
constexpr int tabDropDownArrow = static_cast<int>(0xa1011200u);
// 0xa1011201 is left out, so the selected id is two above the normal one. For a number that has no
// colour set, JUCE's findColour asserts in debug builds and returns black.
constexpr int tabDropDownArrowSelected = static_cast<int>(0xa1011202u);

// Popup panel of the main menu.
constexpr int menuPanelBackground = static_cast<int>(0xa1011300u);
// The numbers jump from 1300 to 1303. From here three pairs follow, each Over id one above its
// normal id: 1303 and 1304, 1305 and 1306, 1307 and 1308.
constexpr int menuPanelText = static_cast<int>(0xa1011303u);
constexpr int menuPanelTextOver = static_cast<int>(0xa1011304u);
constexpr int menuPanelLeafText = static_cast<int>(0xa1011305u);
constexpr int menuPanelLeafTextOver = static_cast<int>(0xa1011306u);
constexpr int menuPanelShortcutText = static_cast<int>(0xa1011307u);
constexpr int menuPanelShortcutTextOver = static_cast<int>(0xa1011308u);

// Intraday chart.
constexpr int minuteRise = static_cast<int>(0xa2000100u);
// Separate from fall and klineFall: the ids here are plain numbers with no link between them, so a
// skin that sets one of these leaves the others as they were.
constexpr int minuteFall = static_cast<int>(0xa2000101u);
constexpr int minuteMiddleTick = static_cast<int>(0xa2000102u);
constexpr int minutePriceLine = static_cast<int>(0xa2000103u);
constexpr int minuteFormulaLine = static_cast<int>(0xa2000104u);
constexpr int minuteAxisLabel = static_cast<int>(0xa2000105u);
constexpr int minuteLegendName = static_cast<int>(0xa2000106u);
constexpr int minuteLegendCaption = static_cast<int>(0xa2000107u);
constexpr int minuteCrosshair = static_cast<int>(0xa2000108u);
constexpr int minuteGrid = static_cast<int>(0xa2000109u);
constexpr int minuteTipText = static_cast<int>(0xa200010au);
constexpr int minuteTipVolume = static_cast<int>(0xa200010bu);
constexpr int minuteTipBackground = static_cast<int>(0xa200010cu);
constexpr int minuteTipOutline = static_cast<int>(0xa200010du);
constexpr int minutePriceShade = static_cast<int>(0xa200010eu);
// The overlay ids are consecutive across a hex carry: 010f, 0110, 0111. minuteOverlay1 + n stays
// in the series for n from 0 to 2; n = 3 gives 0112, which is minuteLowerLine1.
constexpr int minuteOverlay1 = static_cast<int>(0xa200010fu);
constexpr int minuteOverlay2 = static_cast<int>(0xa2000110u);
constexpr int minuteOverlay3 = static_cast<int>(0xa2000111u);
constexpr int minuteLowerLine1 = static_cast<int>(0xa2000112u);
constexpr int minuteLowerLine2 = static_cast<int>(0xa2000113u);
constexpr int minuteLowerLine3 = static_cast<int>(0xa2000114u);

// K-line chart, formula panes and drawn objects.
constexpr int klineRisingCandle = static_cast<int>(0xa2000200u);
constexpr int klineFallingCandle = static_cast<int>(0xa2000201u);
constexpr int klinePriceMarkText = static_cast<int>(0xa2000202u);
constexpr int klineRise = static_cast<int>(0xa2000203u);
constexpr int klineFall = static_cast<int>(0xa2000204u);
constexpr int klineUnchanged = static_cast<int>(0xa2000205u);
constexpr int klineGrid = static_cast<int>(0xa2000206u);
constexpr int klineTimeTick = static_cast<int>(0xa2000207u);
constexpr int klineAxisLabel = static_cast<int>(0xa2000208u);
constexpr int klineLegendName = static_cast<int>(0xa2000209u);
constexpr int klineLegendPeriod = static_cast<int>(0xa200020au);
constexpr int klineCrosshair = static_cast<int>(0xa200020bu);
constexpr int klineInfoCaption = static_cast<int>(0xa200020cu);
constexpr int klineInfoValue = static_cast<int>(0xa200020du);
constexpr int klineInfoBackground = static_cast<int>(0xa200020eu);
constexpr int klineInfoBorder = static_cast<int>(0xa200020fu);
// The third overlay, 0212, is followed directly by formulaLine1 at 0213, so an index one too high
// picks a formula line's colour instead of failing.
constexpr int klineOverlay1 = static_cast<int>(0xa2000210u);
constexpr int klineOverlay2 = static_cast<int>(0xa2000211u);
constexpr int klineOverlay3 = static_cast<int>(0xa2000212u);
constexpr int formulaLine1 = static_cast<int>(0xa2000213u);
constexpr int formulaLine2 = static_cast<int>(0xa2000214u);
constexpr int formulaLine3 = static_cast<int>(0xa2000215u);
constexpr int formulaLine4 = static_cast<int>(0xa2000216u);
constexpr int formulaLine5 = static_cast<int>(0xa2000217u);
constexpr int formulaLine6 = static_cast<int>(0xa2000218u);
constexpr int formulaLine7 = static_cast<int>(0xa2000219u);
constexpr int formulaLine8 = static_cast<int>(0xa200021au);
constexpr int formulaLine9 = static_cast<int>(0xa200021bu);
constexpr int learnButtonBackground = static_cast<int>(0xa200021cu);
// The backgrounds run normal, On, Over, but the texts run normal, Over, On. Adding 3 to this id
// (021d) gives 0220, which is learnButtonTextOver.
constexpr int learnButtonBackgroundOn = static_cast<int>(0xa200021du);
constexpr int learnButtonBackgroundOver = static_cast<int>(0xa200021eu);
constexpr int learnButtonText = static_cast<int>(0xa200021fu);
constexpr int learnButtonTextOver = static_cast<int>(0xa2000220u);
constexpr int learnButtonTextOn = static_cast<int>(0xa2000221u);
constexpr int learnButtonFrame = static_cast<int>(0xa2000222u);
constexpr int klineRangeDragFrame = static_cast<int>(0xa2000223u);
constexpr int klineRangeBand = static_cast<int>(0xa2000224u);
constexpr int klineSelectionMark = static_cast<int>(0xa2000225u);
constexpr int klinePriceAxisSelectedFrame = static_cast<int>(0xa2000226u);
// Ends the largest group here: 0200 to 0227 without a gap, which is hex 28, or 40 ids. The next
// number in it is 0228.
constexpr int drawingAnchor = static_cast<int>(0xa2000227u);

// Title buttons of the intraday chart.
constexpr int titleButtonBackground = static_cast<int>(0xa2000300u);
constexpr int titleButtonBackgroundOver = static_cast<int>(0xa2000301u);
// The texts run Over, then normal, the reverse of the two backgrounds above: titleButtonBackground
// + 2 is the Over text, not the normal one.
constexpr int titleButtonTextOver = static_cast<int>(0xa2000302u);
constexpr int titleButtonText = static_cast<int>(0xa2000303u);
// Here both pairs run normal, then Over, so a text is its background plus 2: 0304 gives 0306 and
// 0305 gives 0307.
constexpr int watchButtonBackground = static_cast<int>(0xa2000304u);
constexpr int watchButtonBackgroundOver = static_cast<int>(0xa2000305u);
constexpr int watchButtonText = static_cast<int>(0xa2000306u);
constexpr int watchButtonTextOver = static_cast<int>(0xa2000307u);
constexpr int titleButtonFrame = static_cast<int>(0xa2000308u);

// Drawing toolbox.
constexpr int toolboxTitleBackground = static_cast<int>(0xa2000400u);
constexpr int toolboxTitleText = static_cast<int>(0xa2000401u);
constexpr int toolboxBackground = static_cast<int>(0xa2000402u);
constexpr int toolboxBorder = static_cast<int>(0xa2000403u);

// Notice bubble.
constexpr int bubbleBorder = static_cast<int>(0xa2000500u);
constexpr int bubbleBackground = static_cast<int>(0xa2000501u);
constexpr int bubbleText = static_cast<int>(0xa2000502u);

// Trapezoid and sub tab buttons.
constexpr int trapezoidBackground = static_cast<int>(0xa2000600u);
constexpr int trapezoidShade = static_cast<int>(0xa2000601u);
// The background has no Over id, although the text has one at 0604; only the normal and the
// selected state have a background.
constexpr int trapezoidBackgroundSelected = static_cast<int>(0xa2000602u);
constexpr int trapezoidText = static_cast<int>(0xa2000603u);
constexpr int trapezoidTextOver = static_cast<int>(0xa2000604u);
constexpr int trapezoidTextSelected = static_cast<int>(0xa2000605u);
constexpr int subTabShade = static_cast<int>(0xa2000606u);
// These follow the order of the button ids at the top: for all three states the text is the
// background plus 3, 0607 to 060a, 0608 to 060b and 0609 to 060c.
constexpr int subTabBackground = static_cast<int>(0xa2000607u);
constexpr int subTabBackgroundOver = static_cast<int>(0xa2000608u);
constexpr int subTabBackgroundOn = static_cast<int>(0xa2000609u);
constexpr int subTabText = static_cast<int>(0xa200060au);
constexpr int subTabTextOver = static_cast<int>(0xa200060bu);
constexpr int subTabTextOn = static_cast<int>(0xa200060cu);
constexpr int subTabFrameOn = static_cast<int>(0xa200060du);
constexpr int subTabContentBorder = static_cast<int>(0xa200060eu);

// Hint box and news list of the K-line chart.
constexpr int hintBackground = static_cast<int>(0xa2000700u);
constexpr int hintSelectedRow = static_cast<int>(0xa2000701u);
constexpr int hintText = static_cast<int>(0xa2000702u);
constexpr int hintSelectedText = static_cast<int>(0xa2000703u);
constexpr int hintBorder = static_cast<int>(0xa2000704u);

// Scroll arrow buttons.
constexpr int arrowButtonBackground = static_cast<int>(0xa2000800u);
constexpr int arrowButtonBackgroundOver = static_cast<int>(0xa2000801u);
constexpr int arrowButtonArrow = static_cast<int>(0xa2000802u);
constexpr int arrowButtonArrowOver = static_cast<int>(0xa2000803u);

// Chart labels.
constexpr int chartLabelText = static_cast<int>(0xa2000901u);
// The chart label group has no id at 0900; it starts at 0901.
constexpr int chartLabelTextOver = static_cast<int>(0xa2000902u);

// Security detail panel.
constexpr int detailHighlight = static_cast<int>(0xa3000200u);
constexpr int detailLabel = static_cast<int>(0xa3000201u);
constexpr int detailBorder = static_cast<int>(0xa3000202u);

// Security title strip.
constexpr int detailTitleFrame = static_cast<int>(0xa3000300u);
constexpr int detailTitleShade = static_cast<int>(0xa3000301u);
constexpr int detailTitleName = static_cast<int>(0xa3000302u);
// The same order as rise, fall and unchanged, so one offset of 0, 1 or 2 picks matching entries
// from both triples.
constexpr int detailTitleGlowRise = static_cast<int>(0xa3000303u);
constexpr int detailTitleGlowFall = static_cast<int>(0xa3000304u);
constexpr int detailTitleGlowUnchanged = static_cast<int>(0xa3000305u);

// Five-level book.
constexpr int detailSeparator = static_cast<int>(0xa3000400u);

// Full tick and volume-by-price tables.
constexpr int tickListTitleBackground = static_cast<int>(0xa3000500u);
constexpr int tickListTitleText = static_cast<int>(0xa3000501u);
constexpr int tickListHeaderBackground = static_cast<int>(0xa3000502u);
constexpr int tickListHeaderText = static_cast<int>(0xa3000503u);
constexpr int tickListShareText = static_cast<int>(0xa3000504u);
constexpr int tickListBorder = static_cast<int>(0xa3000505u);
constexpr int tickListRowLine = static_cast<int>(0xa3000506u);
constexpr int tickListHeaderLine = static_cast<int>(0xa3000507u);
constexpr int tickListColumnLine = static_cast<int>(0xa3000508u);

// Compact tick list.
constexpr int tickViewRise = static_cast<int>(0xa3000600u);
// The group has a rise id but no fall or unchanged one. The number after tickViewRise is this text
// colour, so the step of 1 from rise to fall does not apply.
constexpr int tickViewCountText = static_cast<int>(0xa3000601u);
constexpr int tickViewTimeText = static_cast<int>(0xa3000602u);
constexpr int tickViewBorder = static_cast<int>(0xa3000603u);
constexpr int tickViewHourLine = static_cast<int>(0xa3000604u);

// Volume-by-price graph.
constexpr int tickGraphBorder = static_cast<int>(0xa3000700u);
constexpr int tickGraphTotalText = static_cast<int>(0xa3000701u);
constexpr int tickGraphBuy = static_cast<int>(0xa3000702u);
constexpr int tickGraphSell = static_cast<int>(0xa3000703u);

// Lite quotation items.
constexpr int liteItemText = static_cast<int>(0xa3000800u);
constexpr int liteItemWatchMark = static_cast<int>(0xa3000801u);
constexpr int liteItemSelected = static_cast<int>(0xa3000802u);
constexpr int liteItemSelectedAlt = static_cast<int>(0xa3000803u);
constexpr int liteListBorder = static_cast<int>(0xa3000804u);
constexpr int liteItemSeparator = static_cast<int>(0xa3000805u);

// Financial view.
constexpr int financialLabel = static_cast<int>(0xa4000001u);
constexpr int financialValue = static_cast<int>(0xa4000002u);
constexpr int financialBorder = static_cast<int>(0xa4000003u);

// Formula editor.
constexpr int editorPanelBackground = static_cast<int>(0xa5000000u);
constexpr int editorHeaderBand = static_cast<int>(0xa5000001u);
constexpr int editorHeaderLine = static_cast<int>(0xa5000002u);
constexpr int editorHeaderText = static_cast<int>(0xa5000003u);
constexpr int editorHeaderSeparator = static_cast<int>(0xa5000004u);
constexpr int editorButtonFace = static_cast<int>(0xa5000005u);
// The faces run normal, disabled, secondary, but the texts run normal, secondary, disabled. Adding
// 3 to this id (06) gives 09, which is editorButtonTextSecondary; only the normal pair, 05 and 08,
// is 3 apart.
constexpr int editorButtonFaceDisabled = static_cast<int>(0xa5000006u);
constexpr int editorButtonFaceSecondary = static_cast<int>(0xa5000007u);
constexpr int editorButtonText = static_cast<int>(0xa5000008u);
constexpr int editorButtonTextSecondary = static_cast<int>(0xa5000009u);
constexpr int editorButtonTextDisabled = static_cast<int>(0xa500000au);
constexpr int editorTextBackground = static_cast<int>(0xa500000bu);
constexpr int keywordTipOutline = static_cast<int>(0xa500000cu);
// The next number in this group is 0xa500000e. dialog_colour_ids.h puts 0x0a000100 to 0x0a000103
// into the same namespace, so a new id has to avoid its names and numbers as well.
constexpr int keywordTipText = static_cast<int>(0xa500000du);

}  // namespace colour_ids
