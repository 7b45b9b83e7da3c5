#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "look/desktop/queued_x_events.h"
#include "look/skin/colour_ids.h"
#include "test_support/outside_x_events.h"
#include "test_support/real_input.h"
#include "run_until.h"
#include "test_support/shell_test.h"

namespace {

using namespace shell_test;
using run_until::runUntil;

// A window manager beside a loaded machine's other work may take seconds to give a new window the
// X server's keys; the waits for them end as soon as it has.
constexpr int windowManagerMs = 20000;

unsigned long nativeWindowOf(juce::Component& component) {
    auto* peer = component.getPeer();
    return peer != nullptr ? reinterpret_cast<unsigned long>(peer->getNativeHandle()) : 0;
}

// Menu ids as the account service numbers them: not the entries' places in the menu.
const char* const menuJson = R"([
    {"menu_id": 5, "menu_name": "自选", "pic_name": "mystock", "page_name": "mystock.json"},
    {"menu_id": 7, "menu_name": "行情", "pic_name": "quotation", "child": [
        {"menu_id": 1, "menu_name": "沪深排名", "menu_shortcut": "60", "child": [
            {"menu_id": 1, "menu_name": "上证A股", "page_name": "increase_ranks.json", "page_block": "市场/沪深市场/上证A股"},
            {"menu_id": 2, "menu_name": "上证B股"},
            {"menu_id": 3, "menu_name": "深证A股"},
            {"menu_id": 4, "menu_name": "深证B股"}]}]},
    {"menu_id": 8, "menu_name": "工具", "pic_name": "tool", "child": [
        {"menu_id": 1, "menu_name": "公式管理器"},
        {"menu_id": 2, "menu_name": "系统设置"}]},
    {"menu_id": 9, "menu_name": "无图", "pic_name": "no_such_picture"}
])";

class MenuListener : public MainMenuComponent::Listener {
public:
    void menuItemChosen(const MenuPropery::Item& entry) override { chosen.push_back(entry); }
    bool isBackQueueEmpty() override { return backQueueEmpty; }
    void menuButtonClicked(int code) override { codes.push_back(code); }

    std::vector<MenuPropery::Item> chosen;
    std::vector<int> codes;
    bool backQueueEmpty = true;
};

// A main window of the strip over a page that takes keys, made the active window with the keys on
// the page.
struct MenuWindow {
    explicit MenuWindow(MainMenuComponent& strip) : menu(strip) {
        window.setBounds(20, 20, 1280, 400);
        page.setWantsKeyboardFocus(true);
        page.setBounds(0, 40, 1280, 300);
        window.addAndMakeVisible(menu);
        window.addAndMakeVisible(page);
        window.addToDesktop(0);
        window.setVisible(true);
        window.toFront(true);
    }
    ~MenuWindow() { window.removeChildComponent(&menu); }
    bool pageHasTheKeys() {
        if (!runUntil([&] { return real_input::hasInputFocus(nativeWindowOf(window)); }, windowManagerMs))
            return false;
        page.grabKeyboardFocus();
        return runUntil([&] { return page.hasKeyboardFocus(false); });
    }

    MainMenuComponent& menu;
    juce::Component window, page;
};

class MainMenuTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Fixed buttons, the entries' pictures (lists 10 to 15) and the user's pictures.
        writeSkinPictures({8, 9, 10, 12, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}, 24, 24);
        writeSolidPng(dir.getChildFile("res/head_portraits/default.png"), juce::Colours::grey, 24, 24);
        writeSolidPng(dir.getChildFile("res/head_portraits/boy.png"), juce::Colours::blue, 24, 24);
        MenuPropery::getInstance()->loadMenu(juce::JSON::parse(utf8(menuJson)));
        account.record.name = "13812345678";
        makeMenu();
    }
    void TearDown() override {
        menu.reset();
        ShellTest::TearDown();
    }

    void makeMenu() {
        menu.reset();
        menu = std::make_unique<MainMenuComponent>(account);
        menu->setListener(&listener);
        menu->setBounds(0, 0, 1280, MainMenuComponent::preferredHeight);
    }

    juce::Point<int> centreOf(juce::Component& component) const {
        return component.getScreenBounds().getCentre();
    }

    static juce::Image listImage(int list, size_t index) {
        std::vector<juce::Image> images;
        CSkinImageMgr::getInstance()->getImages(list, images);
        return index < images.size() ? images[index] : juce::Image();
    }

    TestAccount account;
    MenuListener listener;
    std::unique_ptr<MainMenuComponent> menu;
};

TEST_F(MainMenuTest, ShowsOneButtonPerTopLevelEntryThatHasItsPictures) {
    ASSERT_EQ(menu->getNumItemButtons(), 4);
    const char* names[] = {"自选", "行情", "工具", "无图"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(menu->getItemButton(i)->getName(), utf8(names[i]));

    const auto backRight = menu->getFixedButton(backCode)->getRight();
    EXPECT_EQ(menu->getItemButton(0)->getBounds(), juce::Rectangle<int>(backRight, 0, 24, 30));
    EXPECT_EQ(menu->getItemButton(1)->getX(), backRight + 24);
    EXPECT_TRUE(menu->getItemButton(3)->getBounds().isEmpty()) << "an entry without its pictures is not shown";
}

// Buttons used to find their entry at (command id - 1), which names another entry, or none,
// when the account service's menu ids are not 1, 2, 3 ... in menu order.
TEST_F(MainMenuTest, APressOnAnEntryWithoutChildrenReportsThatEntryAtOnce) {
    menu->pointerPressed(centreOf(*menu->getItemButton(0)));

    ASSERT_EQ(listener.chosen.size(), 1u);
    EXPECT_EQ(listener.chosen[0].menu_name, utf8("自选"));
    EXPECT_EQ(listener.chosen[0].page_name, "mystock.json");
    EXPECT_EQ(menu->getPopup(), nullptr);
}

TEST_F(MainMenuTest, AnEntrysPanelOpensUnderThePointerAndStaysWhileItIsIn) {
    menu->pointerMoved(centreOf(*menu->getItemButton(1)));
    auto* quotes = menu->getPopup();
    ASSERT_NE(quotes, nullptr);
    // One entry with four children: three, then one, in rows.
    EXPECT_EQ(quotes->getScreenBounds(),
              juce::Rectangle<int>(menu->getItemButton(1)->getScreenX(), menu->getScreenY() + 30, 305, 91));
    EXPECT_TRUE(quotes->isOnDesktop());

    menu->pointerMoved(quotes->getScreenBounds().getCentre());
    EXPECT_EQ(menu->getPopup(), quotes) << "moving into the panel keeps it";

    menu->pointerMoved(centreOf(*menu->getItemButton(2)));
    ASSERT_NE(menu->getPopup(), nullptr);
    int width = 0, height = 0;
    menu->getPopup()->getIdealSize(width, height);
    EXPECT_EQ(juce::Rectangle<int>(width, height), juce::Rectangle<int>(110, 72)) << "two entries, no children";

    menu->pointerMoved(menu->getScreenBounds().getBottomRight() + juce::Point<int>(400, 400));
    EXPECT_EQ(menu->getPopup(), nullptr);

    menu->pointerMoved(centreOf(*menu->getItemButton(0)));
    EXPECT_EQ(menu->getPopup(), nullptr) << "an entry without children opens no panel";
    EXPECT_TRUE(listener.chosen.empty());
}

TEST_F(MainMenuTest, ThePanelReportsEntriesWithoutChildrenAndClosesFirst) {
    menu->pointerMoved(centreOf(*menu->getItemButton(1)));
    auto* panel = menu->getPopup();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->getNumButtons(), 5);

    panel->getButton(0)->triggerClick();
    deliverPostedMessages();
    EXPECT_TRUE(listener.chosen.empty()) << "an entry with children only heads its row";

    // The panel goes with the click; the entry runs after it (a dialog it opens used to find the
    // panel still drawn beside it).
    panel->buttonClicked(panel->getButton(1));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(listener.chosen.empty());
    deliverPostedMessages();
    ASSERT_EQ(listener.chosen.size(), 1u);
    EXPECT_EQ(listener.chosen[0].menu_name, utf8("上证A股"));
    EXPECT_EQ(listener.chosen[0].page_name, "increase_ranks.json");
    EXPECT_EQ(listener.chosen[0].page_block, utf8("市场/沪深市场/上证A股"));
    EXPECT_EQ(menu->getPopup(), nullptr);
}

// An open panel takes the keys from the page: the arrows walk the entries that can be chosen,
// Right and Left go to the neighbouring panels (past either end, the other end's), Return
// chooses and Escape closes, the keys going back to the page.
TEST_F(MainMenuTest, AnOpenPanelWorksByKeys) {
    MenuWindow main(*menu);
    auto& page = main.page;
    ASSERT_TRUE(main.pageHasTheKeys());

    const auto press = [&](int keyCode) {
        if (auto* panel = menu->getPopup())
            panel->getPeer()->handleKeyPress(juce::KeyPress(keyCode));
        deliverPostedMessages();
    };
    const auto keysAt = [&]() -> juce::String {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        if (focused == &page)
            return "page";
        auto* button = dynamic_cast<juce::Button*>(focused);
        return button != nullptr && button->hasFocusOutline() ? button->getButtonText() : juce::String("elsewhere");
    };
    menu->pointerMoved(centreOf(*menu->getItemButton(1)));
    ASSERT_NE(menu->getPopup(), nullptr);
    EXPECT_TRUE(menu->getPopup()->hasKeyboardFocus(false)) << "the page behind no longer hears the arrows";
    const struct {
        int key;
        const char* keysAt;
    } steps[] = {
        {juce::KeyPress::downKey, "上证A股"},  // the row's heading is passed over
        {juce::KeyPress::upKey, "深证B股"},    // and the walk wraps
        {juce::KeyPress::downKey, "上证A股"},
        {juce::KeyPress::rightKey, "公式管理器"},
        {juce::KeyPress::downKey, "系统设置"},
        {juce::KeyPress::leftKey, "上证A股"},
        {juce::KeyPress::leftKey, "公式管理器"},  // the strip wraps both ways
        {juce::KeyPress::rightKey, "上证A股"},
        {juce::KeyPress::escapeKey, "page"},
    };
    for (const auto& step : steps) {
        press(step.key);
        EXPECT_EQ(keysAt(), utf8(step.keysAt)) << juce::KeyPress(step.key).getTextDescription();
    }
    EXPECT_EQ(menu->getPopup(), nullptr);

    menu->pointerMoved(centreOf(*menu->getItemButton(2)));
    press(juce::KeyPress::downKey);
    press(juce::KeyPress::downKey);
    press(juce::KeyPress::returnKey);
    deliverPostedMessages();
    ASSERT_EQ(listener.chosen.size(), 1u);
    EXPECT_EQ(listener.chosen[0].menu_name, utf8("系统设置"));
    EXPECT_EQ(menu->getPopup(), nullptr);
    EXPECT_EQ(keysAt(), "page");
}

// The same with the user's own keys through the X server: the panel's window takes them.
TEST_F(MainMenuTest, AnOpenPanelTakesTheUsersOwnKeys) {
    ASSERT_TRUE(real_input::available()) << "the X server has no test extension";
    const QueuedXEventsWatch queuedEvents;
    MenuWindow main(*menu);
    auto& page = main.page;
    ASSERT_TRUE(main.pageHasTheKeys());

    menu->pointerMoved(centreOf(*menu->getItemButton(2)));
    ASSERT_NE(menu->getPopup(), nullptr);
    ASSERT_TRUE(runUntil([&] { return real_input::hasInputFocus(nativeWindowOf(*menu->getPopup())); }, windowManagerMs))
        << "the panel's window has not the keys";
    real_input::pressKey("Down");
    real_input::pressKey("Down");
    ASSERT_TRUE(runUntil([&] {
        auto* button = dynamic_cast<juce::Button*>(juce::Component::getCurrentlyFocusedComponent());
        return button != nullptr && button->getButtonText() == utf8("系统设置");
    }));
    real_input::pressKey("Return");
    ASSERT_TRUE(runUntil([&] { return !listener.chosen.empty(); }));
    EXPECT_EQ(listener.chosen[0].menu_name, utf8("系统设置"));
    EXPECT_TRUE(runUntil([&] { return menu->getPopup() == nullptr && page.hasKeyboardFocus(false); }))
        << "the keys went back to the page";
}

// The pointer opens a panel and rests on its entry's button; Left and Right then go to the panel
// beside it and it stays, with the keys on its entries, until the pointer moves (the panel of the
// button under the resting pointer once came back at once, the keys on no entry).
TEST_F(MainMenuTest, AnOpenPanelLeftByKeysStaysWhileThePointerRests) {
    ASSERT_TRUE(real_input::available()) << "the X server has no test extension";
    const QueuedXEventsWatch queuedEvents;
    MenuWindow main(*menu);
    ASSERT_TRUE(main.pageHasTheKeys());
    const auto keysOn = [](const char* entry) {
        return runUntil([entry] {
            auto* button = dynamic_cast<juce::Button*>(juce::Component::getCurrentlyFocusedComponent());
            return button != nullptr && button->getButtonText() == utf8(entry);
        });
    };

    // A panel opened by a key is a new window: the user's next key reaches it once the X server
    // has given it the keys, as the user sees it drop.
    const auto panelHasTheKeys = [&] {
        return runUntil(
            [&] { return menu->getPopup() != nullptr && real_input::hasInputFocus(nativeWindowOf(*menu->getPopup())); },
            windowManagerMs);
    };

    const auto resting = centreOf(*menu->getItemButton(1));
    real_input::moveTo(resting.x, resting.y);
    ASSERT_TRUE(panelHasTheKeys()) << "the panel of 行情 under the pointer";
    real_input::pressKey("Down");
    ASSERT_TRUE(keysOn("上证A股"));
    real_input::pressKey("Right");
    ASSERT_TRUE(keysOn("公式管理器"));
    ASSERT_TRUE(panelHasTheKeys()) << "the panel of 工具";
    real_input::pressKey("Down");
    EXPECT_TRUE(keysOn("系统设置")) << "the panel of 工具 stays while the pointer rests on 行情";
    real_input::pressKey("Left");
    EXPECT_TRUE(keysOn("上证A股"));
}

// Under a window manager, Right now and then lost the keys of the panel it opened: the panel before
// went with the keys, they fell back to the screen, and the manager gave them to the main window
// after the next panel had taken them; a key already on its way to the panel before went with it.
// The panel stayed open with no key reaching it and the strip's button stayed marked once it
// closed. Arrows typed at once and arrows typed each after the last one's panel took the keys.
TEST_F(MainMenuTest, AnOpenPanelKeepsTheKeysThroughQuickArrows) {
    ASSERT_TRUE(real_input::available()) << "the X server has no test extension";
    const QueuedXEventsWatch queuedEvents;
    // The pointer rests below the strip's window, away from the panels.
    real_input::moveTo(700, 800);
    MenuWindow main(*menu);
    ASSERT_TRUE(main.pageHasTheKeys());
    const auto keysAt = [&]() -> juce::String {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        auto* button = dynamic_cast<juce::Button*>(focused);
        if (focused == &main.page)
            return "page";
        if (focused == nullptr)
            return "none";
        return button != nullptr ? button->getButtonText() : juce::String("elsewhere");
    };
    // The entry has the keys in the program, the panel's window has them in the X server and the
    // program has handled whatever the server sent it on the way.
    const auto panelHasTheKeysOn = [&](const char* entry) {
        const bool settled = runUntil(
            [&] {
                auto* panel = menu->getPopup();
                return panel != nullptr && keysAt() == utf8(entry) &&
                       real_input::hasInputFocus(nativeWindowOf(*panel)) && programHandledTheServersEvents();
            },
            windowManagerMs);
        return settled ? ::testing::AssertionSuccess()
                       : ::testing::AssertionFailure()
                             << "the keys on " << keysAt() << " instead of " << entry << " (the main window has the X "
                             << "server's keys: " << real_input::hasInputFocus(nativeWindowOf(main.window)) << ")";
    };
    for (const bool waitForEach : {false, true}) {
        SCOPED_TRACE(waitForEach ? "each arrow after the last one's panel" : "arrows at once");
        menu->windowModifiersChanged(juce::ModifierKeys(juce::ModifierKeys::altModifier));
        menu->windowModifiersChanged(juce::ModifierKeys());
        ASSERT_TRUE(panelHasTheKeysOn("上证A股"));
        const char* const firstEntries[] = {"公式管理器", "上证A股"};
        for (int right = 0; right < 8; ++right) {
            real_input::pressKey("Right");
            if (waitForEach) {
                ASSERT_TRUE(panelHasTheKeysOn(firstEntries[right % 2])) << "after Right " << right + 1;
            }
        }
        real_input::pressKey("Down");
        EXPECT_TRUE(panelHasTheKeysOn("上证B股"));
        real_input::pressKey("Escape");
        EXPECT_TRUE(runUntil([&] { return menu->getPopup() == nullptr && keysAt() == "page"; }, windowManagerMs))
            << "the keys on " << keysAt();
        for (int i = 0; i < menu->getNumItemButtons(); ++i)
            EXPECT_EQ(menu->getItemButton(i)->getState(), juce::Button::buttonNormal) << "the button of entry " << i;
    }
}

// A key that reached the main window before the panel opened by Alt had the keys of the X server
// moved the keys in the panel; the panel's window then took them and gave them to the panel
// itself, and the next key started again from the first entry.
TEST_F(MainMenuTest, AnOpenPanelKeepsAKeyThatReachedTheMainWindowFirst) {
    const QueuedXEventsWatch queuedEvents;
    MenuWindow main(*menu);
    ASSERT_TRUE(main.pageHasTheKeys());
    menu->windowModifiersChanged(juce::ModifierKeys(juce::ModifierKeys::altModifier));
    menu->windowModifiersChanged(juce::ModifierKeys());
    ASSERT_NE(menu->getPopup(), nullptr);
    main.window.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::downKey));
    ASSERT_TRUE(runUntil([] { return programHandledTheServersEvents(); }, windowManagerMs));
    auto* button = dynamic_cast<juce::Button*>(juce::Component::getCurrentlyFocusedComponent());
    ASSERT_NE(button, nullptr) << "the keys on no entry";
    EXPECT_EQ(button->getButtonText(), utf8("上证B股"));
}

// A panel whose keys another window of the program or another program took stayed open, every key
// going past it, until the pointer crossed the strip; Alt then opened nothing.
TEST_F(MainMenuTest, AnOpenPanelClosesWhenItsKeysGoElsewhere) {
    const QueuedXEventsWatch queuedEvents;
    const struct {
        const char* name;
        std::function<void(MenuWindow&)> takeKeys;
    } cases[] = {
        {"the page behind", [](MenuWindow& main) { main.page.grabKeyboardFocus(); }},
        {"another program", [](MenuWindow&) { real_input::takeKeysAway(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuWindow main(*menu);
        ASSERT_TRUE(main.pageHasTheKeys());
        menu->windowModifiersChanged(juce::ModifierKeys(juce::ModifierKeys::altModifier));
        menu->windowModifiersChanged(juce::ModifierKeys());
        // The panel's window has the keys of the X server, and the program knows.
        ASSERT_TRUE(runUntil(
            [&] {
                auto* panel = menu->getPopup();
                return panel != nullptr && panel->hasKeyboardFocus(true) &&
                       real_input::hasInputFocus(nativeWindowOf(*panel)) && programHandledTheServersEvents();
            },
            windowManagerMs));
        c.takeKeys(main);
        EXPECT_TRUE(runUntil([&] { return menu->getPopup() == nullptr; }, windowManagerMs))
            << "the panel stayed without the keys";
        for (int i = 0; i < menu->getNumItemButtons(); ++i)
            EXPECT_EQ(menu->getItemButton(i)->getState(), juce::Button::buttonNormal) << "the button of entry " << i;
    }
}

// "公式管理器 Ctrl+F" filled the 工具 panel: its key stood 4 pixels after the name and 9 from the
// panel's right edge. A key keeps clear of its name and keeps its margin from the edge.
TEST_F(MainMenuTest, AnEntrysKeyKeepsClearOfItsNameAndOfThePanelsEdge) {
    const std::vector<std::vector<std::pair<const char*, const char*>>> panels = {
        {{"公式管理器", "Ctrl+F"}},
        {{"分时走势图", "F5"}, {"K线图", "F5"}, {"个股资料", "F10"}, {"四股同列", ""}},
    };
    for (const auto& entries : panels) {
        MenuPropery::Item top;
        top.menu_name = utf8("菜单");
        for (const auto& [name, key] : entries) {
            MenuPropery::Item item;
            item.menu_name = utf8(name);
            item.menu_shortcut = key;
            top.child.push_back(item);
        }
        CMenuItemComponent panel(top, nullptr);
        int width = 0, height = 0;
        panel.getIdealSize(width, height);
        panel.setSize(width, height);
        const auto image = panel.createComponentSnapshot(panel.getLocalBounds());
        const auto background = panel.findColour(colour_ids::menuPanelBackground);
        for (int i = 0; i < panel.getNumButtons(); ++i) {
            const auto* button = panel.getButton(i);
            SCOPED_TRACE(button->getButtonText());
            // The columns of the entry's row that hold ink, inside the panel's border.
            std::vector<int> inked;
            for (int x = 1; x < width - 1; ++x)
                for (int y = button->getY() + 2; y < button->getBottom() - 2; ++y)
                    if (image.getPixelAt(x, y) != background) {
                        inked.push_back(x);
                        break;
                    }
            ASSERT_FALSE(inked.empty());
            int widestGap = 0;
            for (size_t c = 1; c < inked.size(); ++c)
                widestGap = std::max(widestGap, inked[c] - inked[c - 1] - 1);
            const int rightMargin = width - 1 - inked.back();
            if (juce::String(entries[static_cast<size_t>(i)].second).isEmpty())
                continue;
            EXPECT_GE(widestGap, 16) << "between the name and its key";
            EXPECT_GE(rightMargin, 14) << "from the key to the panel's edge";
        }
    }
}

TEST_F(MainMenuTest, RegisteringIsOfferedToTheGuestOnly) {
    MenuPropery::getInstance()->loadMenu(juce::JSON::parse(utf8(R"([
        {"menu_id": 1, "menu_name": "系统", "pic_name": "quotation", "child": [
            {"menu_id": 1, "menu_name": "系统设置"}, {"menu_id": 2, "menu_name": "注册"},
            {"menu_id": 3, "menu_name": "关于我们"}]}])")));
    for (const bool guest : {false, true}) {
        account.guest = guest;
        makeMenu();
        menu->pointerMoved(centreOf(*menu->getItemButton(0)));
        auto* panel = menu->getPopup();
        ASSERT_NE(panel, nullptr);
        juce::StringArray texts;
        for (int i = 0; i < panel->getNumButtons(); ++i)
            texts.add(panel->getButton(i)->getButtonText());
        const juce::StringArray expected = guest ? juce::StringArray{utf8("系统设置"), utf8("注册"), utf8("关于我们")}
                                                 : juce::StringArray{utf8("系统设置"), utf8("关于我们")};
        EXPECT_EQ(texts, expected) << (guest ? "guest" : "account");
    }
}

// The strip shows icons only; each used to leave the user guessing.
TEST_F(MainMenuTest, EveryIconSaysWhatItDoesUnderARestingPointer) {
    for (int code : {logoCode, backCode, serviceCode, noticeCode, photoCode, userNameCode, styleCode, minimiseCode,
                     maximiseCode, closeCode})
        EXPECT_TRUE(menu->getFixedButton(code)->getTooltip().isNotEmpty()) << code;
    for (int i = 0; i < menu->getNumItemButtons(); ++i)
        EXPECT_EQ(menu->getItemButton(i)->getTooltip(), menu->getItemButton(i)->getName());
}

TEST_F(MainMenuTest, FixedButtonsReportTheirCodes) {
    const int codes[] = {logoCode,  backCode,  serviceCode,  noticeCode,  photoCode,
                         userNameCode, styleCode, minimiseCode, maximiseCode, closeCode};
    for (int code : codes)
        menu->getFixedButton(code)->triggerClick();
    deliverPostedMessages();
    EXPECT_EQ(listener.codes, std::vector<int>(std::begin(codes), std::end(codes)));
    EXPECT_EQ(menu->getFixedButton(closeCode)->getState(), juce::Button::buttonNormal);
}

TEST_F(MainMenuTest, UserNamesShowMobileNumbersPartlyHiddenAndKeepTheWholeName) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"13812345678", "138****5678"}, {"1381234567", "1381234567"},   {"138123456789", "138123456789"},
        {"23812345678", "23812345678"}, {"1381234567a", "1381234567a"}, {"小明", "小明"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        menu->setUserName(utf8(c.name));
        EXPECT_EQ(menu->getShownUserName(), utf8(c.shown));
        EXPECT_EQ(account.record.nickName, utf8(c.name));
    }

    account.record.nickName.clear();
    menu->setUserName({});
    EXPECT_EQ(menu->getShownUserName(), "138****5678") << "without a nick name the account's name";

    account.guest = true;
    account.record.nickName = utf8("游客");
    menu->setUserName("someone");
    EXPECT_EQ(menu->getShownUserName(), utf8("游客")) << "a guest is always named by the guest record";
}

// A nick name of any length is kept at the length a nick name is kept, and shown in the name's
// own space between the entries and the buttons, over none of them, on a strip as crowded as
// the smallest window's is with the skins' own pictures.
TEST_F(MainMenuTest, AHugeNickNameIsCutAndShownInItsOwnSpace) {
    const auto huge = juce::String::repeatedString(utf8("长"), 200000);
    menu->setBounds(0, 0, 640, MainMenuComponent::preferredHeight);
    menu->setUserName(huge);
    EXPECT_EQ(account.record.nickName, huge.substring(0, AccountRecord::maxNickNameLength));

    const auto name = menu->getFixedButton(userNameCode)->getBounds();
    EXPECT_FALSE(name.isEmpty());
    EXPECT_GE(name.getX(), menu->getItemButton(menu->getNumItemButtons() - 1)->getRight());
    for (int code : {logoCode, backCode, serviceCode, noticeCode, photoCode, styleCode, minimiseCode, maximiseCode,
                     closeCode}) {
        const auto other = menu->getFixedButton(code)->getBounds();
        EXPECT_FALSE(other.intersects(name)) << code << ": " << other.toString() << " under " << name.toString();
    }
    EXPECT_GE(menu->getFixedButton(serviceCode)->getX(), menu->getItemButton(menu->getNumItemButtons() - 1)->getRight());
}

TEST_F(MainMenuTest, PhotosFallBackInTurnAndAMissingPictureChangesNothing) {
    menu->setUserPhoto("boy");
    EXPECT_EQ(account.record.headPortrait, "boy");
    menu->setUserPhoto("nobody");
    EXPECT_EQ(account.record.headPortrait, "boy");
    account.record.headPortrait.clear();
    menu->setUserPhoto({});
    EXPECT_EQ(account.record.headPortrait, "default");
    EXPECT_TRUE(menu->getFixedButton(photoCode)->isVisible());
}

TEST_F(MainMenuTest, WithoutACurrentUserTheStripShowsNoNameAndNoMarks) {
    account.loggedIn = false;
    makeMenu();
    EXPECT_EQ(menu->getShownUserName(), "");
    menu->setUserPhoto("boy");
    menu->setUserName(utf8("小明"));
    EXPECT_EQ(menu->getShownUserName(), utf8("小明"));
    auto* notice = dynamic_cast<juce::ImageButton*>(menu->getFixedButton(noticeCode));
    auto* service = dynamic_cast<juce::ImageButton*>(menu->getFixedButton(serviceCode));
    EXPECT_EQ(notice->getNormalImage(), listImage(23, 0));
    EXPECT_EQ(service->getNormalImage(), listImage(21, 0));
}

TEST_F(MainMenuTest, MarksAndTheBackButtonTakeTheirPictures) {
    auto* notice = dynamic_cast<juce::ImageButton*>(menu->getFixedButton(noticeCode));
    auto* service = dynamic_cast<juce::ImageButton*>(menu->getFixedButton(serviceCode));
    auto* back = dynamic_cast<juce::ImageButton*>(menu->getFixedButton(backCode));

    menu->setNoticeButtonState(true);
    menu->setServiceButtonState(true);
    EXPECT_EQ(notice->getNormalImage(), listImage(24, 0));
    EXPECT_EQ(notice->getOverImage(), listImage(24, 1));
    EXPECT_EQ(service->getNormalImage(), listImage(22, 0));
    menu->setNoticeButtonState(false);
    menu->setServiceButtonState(false);
    EXPECT_EQ(notice->getNormalImage(), listImage(23, 0));
    EXPECT_EQ(service->getNormalImage(), listImage(21, 0));

    // The account's marks are read again with the skin.
    account.record.hasUnread = true;
    account.record.pendingServiceMessages = "3";
    menu->refreshSkin();
    EXPECT_EQ(notice->getNormalImage(), listImage(24, 0));
    EXPECT_EQ(service->getNormalImage(), listImage(22, 0));

    listener.backQueueEmpty = true;
    menu->updateBackButton();
    EXPECT_EQ(back->getNormalImage(), listImage(9, 0));
    EXPECT_EQ(back->getOverImage(), listImage(9, 0));
    listener.backQueueEmpty = false;
    menu->updateBackButton();
    EXPECT_EQ(back->getNormalImage(), listImage(9, 1));
    EXPECT_EQ(back->getDownImage(), listImage(9, 1));
}

}  // namespace

// Alt pressed and released alone opens the first panel with the keys on its first entry, as a
// desktop's menu bar does; Alt with another modifier, a key or a mouse button between does not.
TEST_F(MainMenuTest, AltAloneOpensTheFirstPanel) {
    using Mods = juce::ModifierKeys;
    const struct {
        const char* name;
        std::vector<int> modifiers;
        bool keyBetween;
        bool opens;
    } cases[] = {
        {"Alt alone", {Mods::altModifier, 0}, false, true},
        {"Alt with a key between", {Mods::altModifier, 0}, true, false},
        {"Ctrl+Alt", {Mods::altModifier, Mods::altModifier | Mods::ctrlModifier, 0}, false, false},
        {"Shift alone", {Mods::shiftModifier, 0}, false, false},
        {"Alt with a click", {Mods::altModifier, Mods::altModifier | Mods::leftButtonModifier, 0}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuWindow main(*menu);
        ASSERT_TRUE(main.pageHasTheKeys());
        for (std::size_t i = 0; i < c.modifiers.size(); ++i) {
            if (c.keyBetween && i + 1 == c.modifiers.size())
                menu->windowKeyPressed();
            menu->windowModifiersChanged(Mods(c.modifiers[i]));
        }
        deliverPostedMessages();
        if (!c.opens) {
            EXPECT_EQ(menu->getPopup(), nullptr);
            continue;
        }
        ASSERT_NE(menu->getPopup(), nullptr);
        auto* button = dynamic_cast<juce::Button*>(juce::Component::getCurrentlyFocusedComponent());
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getButtonText(), utf8("上证A股")) << "the keys on the first entry of the first panel";
        menu->panelLeftByKey(0);
        EXPECT_TRUE(main.page.hasKeyboardFocus(false)) << "Escape gives the keys back";
    }
}
