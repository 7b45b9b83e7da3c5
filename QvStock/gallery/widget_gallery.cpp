// Panels of buttons, arrows and tab bars.
#include "gallery/gallery.h"

#include "look/images/skin_image_mgr.h"
#include "look/skin/colour_ids.h"
#include "look/text/utf8.h"
#include "look/widgets/arrow_buttons.h"
#include "look/widgets/group_tab_bar.h"
#include "look/widgets/hv_button.h"
#include "look/widgets/popup_menu_tab_bar.h"
#include "look/widgets/tab_bar.h"

namespace {

// Each value stands for a mix of three button settings made in render(): enabled, toggled and the
// mouse state. toggledOver sets two of them at once.
enum class State { normal, over, down, toggled, toggledOver, disabled };

const char* captionOf(State state) {
    switch (state) {
        case State::normal: return "normal";
        case State::over: return "mouse over";
        case State::down: return "pressed";
        case State::toggled: return "toggled on";
        case State::toggledOver: return "on, mouse over";
        case State::disabled: return "disabled";
    }
    // None of the listed states gets here. The switch has no default, so a compiler can warn when
    // a new state lacks a caption.
    return "";
}

// The button as it paints in that state.
juce::Image render(juce::Button& button, State state) {
    // All three settings are written on each call, so nothing is left over from the state drawn
    // before. The mouse state goes last because JUCE works it out afresh from the real pointer
    // when a button is enabled or disabled.
    button.setEnabled(state != State::disabled);
    button.setToggleState(state == State::toggled || state == State::toggledOver, juce::dontSendNotification);
    // toggled and disabled end up as buttonNormal: what sets them apart is the other two settings.
    button.setState(state == State::over || state == State::toggledOver ? juce::Button::buttonOver
                    : state == State::down                              ? juce::Button::buttonDown
                                                                        : juce::Button::buttonNormal);
    return snapshot(button);
}

// Puts one and the same button through the listed states in order; each snapshot is finished
// before the next state is set, and the button is left in the last one. The prefix goes before the
// caption: "grey, " with State::over gives "grey, mouse over".
std::vector<Tile> states(juce::Button& button, std::initializer_list<State> list, const juce::String& prefix = {}) {
    std::vector<Tile> row;
    for (auto state : list)
        row.push_back({prefix + captionOf(state), render(button, state)});
    return row;
}

// Copies skin colours into a button's colour ids.
void copyColours(juce::Component& button, std::initializer_list<std::pair<int, int>> pairs) {
    // The first id of a pair is the button's, the second the skin's. The colour is looked up now
    // and stored on the button, so it overrides the look-and-feel and does not follow a later
    // change of skin; the panels are built anew for each skin.
    auto& skin = juce::LookAndFeel::getDefaultLookAndFeel();
    for (const auto& [buttonColour, skinColour] : pairs)
        button.setColour(buttonColour, skin.findColour(skinColour));
}

// Needs the skin's pictures loaded, which Gallery::renderSkin does before it draws the panels. A
// failed lookup gives a null image; the index has to lie within the pictures of that id.
juce::Image tableImage(int id, int index) {
    std::vector<juce::Image> images;
    if (!CSkinImageMgr::getInstance()->getImages(id, images))
        return {};
    return images[static_cast<size_t>(index)];
}

// A tab bar owner that offers fixed tabs.
class Owner : public TabBarListener {
public:
    // The bars get a pointer to their owner, so each Owner below is declared before its bar and
    // destroyed after it.
    Owner(std::vector<juce::String> names_, juce::String selected_, bool extension_ = false)
        : names(std::move(names_)), selected(std::move(selected_)), extension(extension_) {}

    void getTabNames(std::vector<juce::String>& out, juce::String& selectedName) override {
        out = names;
        selectedName = selected;
    }
    void getGroupItems(std::vector<GroupTabItem>& out, juce::String& selectedName, int) override {
        // Numbers the names from 1 and gives the first two 0 and the rest 1 as second value: four
        // names yield (1, 0), (2, 0), (3, 1), (4, 1). The unnamed last argument plays no part.
        out.clear();
        for (size_t i = 0; i < names.size(); ++i)
            out.push_back({static_cast<juce::int32>(i + 1), i >= 2 ? 1 : 0, names[i]});
        selectedName = selected;
    }
    bool wantsExtensionButton() override { return extension; }

private:
    std::vector<juce::String> names;
    juce::String selected;
    bool extension;
};

// Looks at direct children only and returns the first that has the type and, if a name is given,
// that name. The parent keeps the child; callers have to check for null.
template <typename ChildType>
ChildType* findChild(juce::Component& parent, const juce::String& name = {}) {
    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<ChildType*>(child); typed != nullptr && (name.isEmpty() || child->getName() == name))
            return typed;
    return nullptr;
}

// tabBarPanel hovers tab 3, counted from 0, and calls it "成交明细" in its caption, so a change of
// order here has to be made there too.
std::vector<juce::String> pageTabs() {
    return {utf8("分时"), utf8("K线"), utf8("F10"), utf8("成交明细"), utf8("分价表"), utf8("资金流向"), utf8("相关板块")};
}

}  // namespace

// A snapshot covers the button's bounds at that moment, so each button gets its size and colours
// before states() or render() draws it.
juce::Image hvButtonPanel(SheetColours colours) {
    TileSheet sheet(colours);

    CHvButton plain(utf8("确 定"));
    plain.setFont(juce::Font(18.0f));
    plain.setSize(100, 32);
    sheet.addRow(states(plain, {State::normal, State::over, State::down, State::toggled, State::disabled}));

    CHvButton rounded(utf8("登 录"));
    rounded.setFont(juce::Font(18.0f));
    rounded.setCornerSize(4);
    rounded.setSize(120, 36);
    CHvButton cancel(utf8("取 消"));
    cancel.setFont(juce::Font(16.0f));
    cancel.setCornerSize(3);
    cancel.setSize(100, 32);
    const juce::Colour grey(0xff999999);
    cancel.setColour(colour_ids::buttonBackground, grey);
    // darker() divides each channel by 1 + 0.4: 153 becomes about 109.
    cancel.setColour(colour_ids::buttonBackgroundOver, grey.darker(0.4f));
    cancel.setColour(colour_ids::buttonText, juce::Colours::white);
    cancel.setColour(colour_ids::buttonTextOn, juce::Colours::white);
    auto row = states(rounded, {State::normal, State::over}, "rounded, ");
    // Both buttons share a row, so the second one's tiles are appended to the first one's.
    for (auto& tile : states(cancel, {State::normal, State::over}, "grey, "))
        row.push_back(tile);
    sheet.addRow(row);

    // A menu entry with its shortcut at the right end, in the main menu's panel colours.
    CHvButton entry(utf8("K线图"));
    entry.setFont(juce::Font(16.0f));
    entry.setJustification(juce::Justification::centredLeft);
    entry.setSecondaryText("F5");
    entry.setSize(180, 30);
    // Normal and hover backgrounds come from the same skin colour, so of the colours set here only
    // those of the two texts can change under the mouse.
    copyColours(entry, {{colour_ids::buttonBackground, colour_ids::menuPanelBackground},
                        {colour_ids::buttonBackgroundOver, colour_ids::menuPanelBackground},
                        {colour_ids::buttonText, colour_ids::menuPanelLeafText},
                        {colour_ids::buttonTextOver, colour_ids::menuPanelLeafTextOver},
                        {colour_ids::buttonSecondaryText, colour_ids::menuPanelShortcutText},
                        {colour_ids::buttonSecondaryTextOver, colour_ids::menuPanelShortcutTextOver}});
    row = states(entry, {State::normal, State::over}, "shortcut, ");

    // Side bar buttons: one character under the other.
    CHvButton side(utf8("分时"), 1);
    side.setFont(juce::Font(19.0f));
    side.setSize(26, side.getPreferredHeight());
    copyColours(side, {{colour_ids::buttonBackground, colour_ids::sideBarButtonBackground},
                       {colour_ids::buttonBackgroundOver, colour_ids::sideBarButtonBackground},
                       {colour_ids::buttonBackgroundOn, colour_ids::sideBarButtonBackgroundOn},
                       {colour_ids::buttonText, colour_ids::sideBarButtonText},
                       {colour_ids::buttonTextOver, colour_ids::sideBarButtonTextOver},
                       {colour_ids::buttonTextOn, colour_ids::sideBarButtonTextOn}});
    // Appends straight to the shortcut entry's row, so the two buttons share a line on the sheet.
    for (auto state : {State::normal, State::over, State::toggled})
        row.push_back({juce::String("side ") + captionOf(state), render(side, state)});
    sheet.addRow(row);
    return sheet.render();
}

juce::Image subHvButtonPanel(SheetColours colours) {
    TileSheet sheet(colours);

    // On a bar, as the status bar shows it: no background of its own.
    const auto onBar = [](CHvButton& button) {
        for (int id : {colour_ids::buttonBackground, colour_ids::buttonBackgroundOver, colour_ids::buttonBackgroundOn})
            button.setColour(id, juce::Colours::transparentBlack);
        // Toggled text takes the hover colour of the tabs, not one of its own.
        copyColours(button, {{colour_ids::buttonText, colour_ids::tabText},
                             {colour_ids::buttonTextOver, colour_ids::tabTextOver},
                             {colour_ids::buttonTextOn, colour_ids::tabTextOver}});
    };
    SubHvButton help(utf8("帮助"), SubHvButton::standardBackground);
    help.setFont(juce::Font(16.0f));
    // Pictures 0 and 1 of table entry 36; both are null images if that entry cannot be fetched.
    help.setImages(tableImage(36, 0), tableImage(36, 1), SubHvButton::imageLeft);
    help.setSize(90, 30);
    onBar(help);
    sheet.addRow(states(help, {State::normal, State::over}, "picture left, "));

    SubHvButton learn(utf8("学指标"), SubHvButton::pill);
    learn.setFont(juce::Font(16.0f));
    learn.setSize(84, 26);
    copyColours(learn, {{colour_ids::buttonBackground, colour_ids::learnButtonBackground},
                        {colour_ids::buttonBackgroundOver, colour_ids::learnButtonBackgroundOver},
                        {colour_ids::buttonBackgroundOn, colour_ids::learnButtonBackgroundOn},
                        {colour_ids::buttonText, colour_ids::learnButtonText},
                        {colour_ids::buttonTextOver, colour_ids::learnButtonTextOver},
                        {colour_ids::buttonTextOn, colour_ids::learnButtonTextOn},
                        {colour_ids::buttonFrame, colour_ids::learnButtonFrame}});
    auto row = states(learn, {State::normal, State::over}, "pill, ");

    SubHvButton more(utf8("更多"), SubHvButton::roundedBottom);
    more.setFont(juce::Font(16.0f));
    more.setImages(tableImage(36, 0), tableImage(36, 1), SubHvButton::imageRight);
    more.setSize(90, 30);
    onBar(more);
    // Has to follow onBar(), which made all three backgrounds transparent: these two then get the
    // tab bar's ground, while the toggled one stays transparent.
    copyColours(more, {{colour_ids::buttonBackground, colour_ids::tabBarBackground},
                       {colour_ids::buttonBackgroundOver, colour_ids::tabBarBackground}});
    for (auto& tile : states(more, {State::normal, State::over}, "rounded bottom, picture right, "))
        row.push_back(tile);
    sheet.addRow(row);

    SubHvButton detail(utf8("成交明细"), SubHvButton::underline);
    detail.setFont(juce::Font(16.0f));
    detail.setSize(100, 30);
    copyColours(detail, {{colour_ids::buttonBackground, colour_ids::subTabBackground},
                         {colour_ids::buttonBackgroundOver, colour_ids::subTabBackgroundOver},
                         {colour_ids::buttonBackgroundOn, colour_ids::subTabBackgroundOn},
                         {colour_ids::buttonText, colour_ids::subTabText},
                         {colour_ids::buttonTextOver, colour_ids::subTabTextOver},
                         {colour_ids::buttonTextOn, colour_ids::subTabTextOn},
                         {colour_ids::buttonFrameOn, colour_ids::subTabFrameOn}});
    row = states(detail, {State::normal, State::over, State::toggled}, "underline, ");

    SubHvButton add("+", SubHvButton::ellipse);
    add.setFont(juce::Font(22.0f, juce::Font::bold));
    add.setSize(32, 32);
    for (auto& tile : states(add, {State::normal, State::over}, "ellipse, "))
        row.push_back(tile);
    sheet.addRow(row);
    return sheet.render();
}

// These buttons take their gradients and white text from constants, not from the skin, so those
// values are the same in both skins.
juce::Image gradientButtonPanel(SheetColours colours) {
    TileSheet sheet(colours);
    const auto whiteText = [](CHvButton& button) {
        for (int id : {colour_ids::buttonText, colour_ids::buttonTextOver, colour_ids::buttonTextOn})
            button.setColour(id, juce::Colours::white);
    };

    GradientHvButton open(utf8("立即开户"));
    open.setFont(juce::Font(18.0f, juce::Font::bold));
    open.setCornerSize(18);
    open.setSize(150, 36);
    open.setColours({juce::Colour(0xffff7a3c), juce::Colour(0xffff2d4b)},
                    {juce::Colour(0xffff8f57), juce::Colour(0xffff4a63)},
                    {juce::Colour(0xffe0602a), juce::Colour(0xffd9223d)});
    whiteText(open);
    sheet.addRow(states(open, {State::normal, State::over, State::down}));

    GradientHvButton login(utf8("登 录"));
    login.setFont(juce::Font(18.0f));
    login.setSize(240, 40);
    login.setColours({juce::Colour(0xff1f8fff), juce::Colour(0xff0066e0)},
                     {juce::Colour(0xff44a3ff), juce::Colour(0xff1a7bf0)},
                     {juce::Colour(0xff1676d9), juce::Colour(0xff0052b8)});
    whiteText(login);
    sheet.addRow(states(login, {State::normal, State::over, State::down}));
    return sheet.render();
}

juce::Image arrowButtonPanel(SheetColours colours) {
    TileSheet sheet(colours);
    std::vector<Tile> row;
    // A new button for each direction, as it goes in through the constructor. The exact comparison
    // of floats below works because direction is a copy of one of the two constants.
    for (float direction : {CArrowButton::pointingDown, CArrowButton::pointingUp}) {
        CArrowButton arrow("menu", direction);
        arrow.setSize(20, 26);
        const juce::String name = direction == CArrowButton::pointingDown ? "down, " : "up, ";
        for (auto& tile : states(arrow, {State::normal, State::over}, name))
            row.push_back(tile);
    }
    sheet.addRow(row);

    const std::pair<int, const char*> directions[] = {
        {QvArrowButton::left, "left"}, {QvArrowButton::right, "right"}, {QvArrowButton::up, "up"}, {QvArrowButton::down, "down"}};
    row.clear();
    for (const auto& [direction, name] : directions) {
        QvArrowButton arrow(name, direction);
        arrow.setSize(26, 26);
        for (auto& tile : states(arrow, {State::normal, State::over}, juce::String(name) + ", "))
            row.push_back(tile);
    }
    sheet.addRow(row);

    QvArrowButton disabled("N", QvArrowButton::right);
    disabled.setSize(26, 26);
    row = {{"disabled", render(disabled, State::disabled)}};
    // render() would set a disabled button's mouse state back to normal, so hover is set by hand
    // and the snapshot taken directly. The button is still disabled from the call above.
    disabled.setState(juce::Button::buttonOver);
    row.push_back({"disabled, mouse over", snapshot(disabled)});
    sheet.addRow(row);
    return sheet.render();
}

juce::Image tabBarPanel(SheetColours colours) {
    TileSheet sheet(colours);

    Owner owner(pageTabs(), utf8("K线"));
    CTabBarComponent bar(&owner);
    bar.setSize(640, bar.getBarHeight());
    // Tabs count from 0, so 3 is the fourth name in pageTabs(). If that tab is not a button the
    // cast gives null and the hover is left out.
    if (auto* hovered = dynamic_cast<juce::Button*>(bar.getTab(3)))
        hovered->setState(juce::Button::buttonOver);
    sheet.addRow({{utf8("tabs that fit, \"K线\" selected, \"成交明细\" under the mouse"), snapshot(bar)}});

    CTabBarComponent narrow(&owner);
    narrow.setSize(300, narrow.getBarHeight());
    sheet.addRow({{"tabs that overflow: scroll arrows", snapshot(narrow)}});
    // Finds the arrow by its component name and calls the click handler itself, as no message loop
    // runs here. Without such a child the picture below is taken unscrolled.
    if (auto* next = findChild<juce::Button>(narrow, "N")) {
        narrow.buttonClicked(next);
        narrow.buttonClicked(next);
    }
    sheet.addRow({{"scrolled twice", snapshot(narrow)}});

    // The last argument makes wantsExtensionButton() answer true; the other owners leave it false.
    Owner collapsible({utf8("自选股"), utf8("最近浏览")}, utf8("自选股"), true);
    CTabBarComponent extended(&collapsible);
    extended.setSize(640, extended.getBarHeight());
    sheet.addRow({{"extension button", snapshot(extended)}});
    if (auto* extension = findChild<juce::ImageButton>(extended)) {
        extension->setState(juce::Button::buttonOver);
        sheet.addRow({{"extension button, mouse over", snapshot(extended)}});
        // Order matters: the hover picture is taken before this click, and the hover is then taken
        // off so that the minimized picture shows the button at rest.
        extended.buttonClicked(extension);
        extension->setState(juce::Button::buttonNormal);
        sheet.addRow({{"extension button, minimized", snapshot(extended)}});
    }
    return sheet.render();
}

juce::Image groupTabBarPanel(SheetColours colours) {
    TileSheet sheet(colours);
    // getGroupItems() gives the first two names 0 and "4图" and "9图" 1.
    Owner owner({utf8("选择股票"), utf8("切换周期"), utf8("4图"), utf8("9图")}, utf8("4图"));
    CGroupTabBarComponent bar(&owner);
    bar.setSize(640, bar.getBarHeight());
    sheet.addRow({{utf8("group tabs, \"4图\" selected"), snapshot(bar)}});
    return sheet.render();
}

juce::Image popupMenuTabBarPanel(SheetColours colours) {
    TileSheet sheet(colours);
    const std::vector<TabMenuItem> items = {
        {utf8("自选股"), true}, {utf8("沪深A股"), false}, {utf8("板块"), true}, {utf8("指数"), false}};

    for (int position : {CTabBarButtonWithPopupMenu::menuBelow, CTabBarButtonWithPopupMenu::menuAbove}) {
        // The owner offers no names: the tabs are handed over by addTabs() instead.
        Owner owner({}, {});
        CTabBarButtonWithPopupMenu bar(&owner);
        bar.setMenuPosition(position);
        bar.addTabs(items, position == CTabBarButtonWithPopupMenu::menuBelow ? utf8("自选股") : utf8("板块"));
        bar.setSize(640, bar.getBarHeight());
        // Tab 4, counted from 0, depends on the items above and their order, so check it when they
        // change.
        if (auto* arrow = dynamic_cast<juce::Button*>(bar.getTab(4)))
            arrow->setState(juce::Button::buttonOver);
        const char* caption = position == CTabBarButtonWithPopupMenu::menuBelow
                                  ? "drop-down tabs, menus below, an arrow under the mouse"
                                  : "drop-down tabs, menus above";
        sheet.addRow({{caption, snapshot(bar)}});
    }
    return sheet.render();
}
