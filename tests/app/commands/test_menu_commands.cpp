/*
 * Sends menu entries and strip button codes into MenuCommands and checks what comes out. The
 * commands work on a TestShell, which records opened pages, logins and quits instead of performing
 * them, and on a recording main content that receives posted messages. Popup menus never appear: a
 * runner installed by the fixture notes their rows and answers with the item id the test has put
 * in choice. A test therefore sets the shell's state and the answers first, then clicks, then
 * delivers posted messages where it expects some, and finally compares the records.
 */
#include <memory>
#include <vector>

#include "shell/commands/menu_commands.h"
#include "look/constants/app_constants.h"
#include "look/dialogs/message_components.h"
#include "look/widgets/popup_menus.h"
#include "look/widgets/qv_bubble.h"
#include "run_until.h"
#include "test_support/shell_test.h"
#include "web/dialog/web_dialog.h"
#include "web/web_services.h"

namespace {

using namespace shell_test;

// The page name is assigned raw, which a juce::String accepts only as plain ASCII; the block goes
// through utf8 because callers pass Chinese names.
MenuPropery::Item pageEntry(const char* page, const char* presetCode = "", const char* block = "") {
    MenuPropery::Item entry;
    entry.page_name = page;
    entry.page_stock = presetCode;
    entry.page_block = utf8(block);
    return entry;
}

// Leaves the page name unset, so the text is all that menuItemChosen has to choose a command by.
MenuPropery::Item commandEntry(const char* text) {
    MenuPropery::Item entry;
    entry.menu_name = utf8(text);
    return entry;
}

// A popup menu as the user would see it: its items, and the item the user takes.
struct ShownMenu {
    // Values copied out of the menu item, because tests read the rows after the click has returned
    // and the runner has the menu just by reference.
    struct Row {
        int id;
        juce::String text;
        bool ticked;
        bool enabled;
        bool hasImage;
    };
    std::vector<Row> rows;
    // Where the menu was asked to open, in screen coordinates: tests compare it with screen bounds
    // of the strip and its buttons.
    juce::Rectangle<int> target;
};

class CommandsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The first two layouts hold a main module and can show a security. ranklist.json has
        // none, which gives the cases where no code can be taken over.
        shell.layouts = {
            {"min.json", mainModulePage("MinuteView")},
            {"kline.json", mainModulePage("KChart_main")},
            {"ranklist.json", R"({"CONTENTNAME": "ReportList"})"},
        };
        // The lower-case key resolves to SZ000001, so a page shown with sz000001 must pass on the
        // upper-case code. SZ999999 is left out on purpose: a case needs an unknown security.
        knowSecurities({{"SH600000", {"SH600000", false}}, {"sz000001", {"SZ000001", false}}});
        mainContent = std::make_unique<RecordingComponent>("MAINCOMPONENT");
        commands = std::make_unique<MenuCommands>(shell);
        // Takes the place of showing the menu and waiting for the user. It captures the fixture,
        // so choice is read at the click and a test may change it between two clicks.
        commands->setPopupRunner([this](const juce::PopupMenu& menu, juce::Rectangle<int> target) {
            ShownMenu shown;
            shown.target = target;
            // The iterator stays on the top level by default; a submenu would count as one row.
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
                const auto& item = it.getItem();
                shown.rows.push_back({item.itemID, item.text, item.isTicked, item.isEnabled, item.image != nullptr});
            }
            menus.push_back(shown);
            return choice;
        });
    }
    // The commands go first, as they were built on the shell and their runner captures this
    // fixture. The strip and the main content follow once neither commands nor page is left to use
    // them.
    void TearDown() override {
        commands.reset();
        shell.page.reset();
        menu.reset();
        mainContent.reset();
        ShellTest::TearDown();
    }

    // For tests whose command needs the strip, for instance to place a menu under a button. The
    // shell gets a plain pointer and the fixture keeps ownership.
    void addMenuStrip() {
        menu = std::make_unique<MainMenuComponent>(shell.account);
        menu->setBounds(0, 0, 1280, MainMenuComponent::preferredHeight);
        shell.mainMenu = menu.get();
    }

    // Messages to the main content are posted, not delivered on the spot. Without the delivery
    // here, a test expecting an empty list would pass even though a message was waiting.
    std::vector<juce::String> mainContentMessages() {
        deliverPostedMessages();
        return mainContent->summary();
    }

    TestShell shell;
    std::unique_ptr<RecordingComponent> mainContent;
    std::unique_ptr<MenuCommands> commands;
    std::unique_ptr<MainMenuComponent> menu;
    std::vector<ShownMenu> menus;
    // Id of the item the runner reports as taken; 0 is the popup menu's answer for a menu
    // dismissed without a choice.
    int choice = 0;
};

// The expected strings begin with page, code and block, parted by bars. With SH600000 shown and
// SZ000002 preset, pricedetail.json opens as "pricedetail.json|SZ000002||0|", but min4.json drops
// the preset and gives "min4.json|SH600000||0|".
TEST_F(CommandsTest, PageEntriesOpenForTheirSecurityOrTheOneShownNow) {
    const struct {
        const char* name;
        const char* shownPage;
        const char* shownCode;
        MenuPropery::Item entry;
        const char* expected;
    } cases[] = {
        {"security page takes the shown security", "min.json", "SH600000", pageEntry("f10.json"),
         "f10.json|SH600000||0|"},
        {"the data module's code", "kline.json", "sz000001", pageEntry("timedetail.json"), "timedetail.json|SZ000001||0|"},
        {"an unknown security gives the default", "min.json", "SZ999999", pageEntry("f10.json"),
         "f10.json|SH600000||0|"},
        {"a preset code wins", "min.json", "SH600000", pageEntry("pricedetail.json", "SZ000002"),
         "pricedetail.json|SZ000002||0|"},
        {"no main module, no code", "ranklist.json", "", pageEntry("f10.json"), "f10.json|||0|"},
        {"the grids follow the shown security", "min.json", "SH600000", pageEntry("min4.json", "SZ000002"),
         "min4.json|SH600000||0|"},
        {"ordinary pages keep their block", "min.json", "SH600000",
         pageEntry("increase_ranks.json", "", "市场/沪深市场/上证A股"),
         "increase_ranks.json||市场/沪深市场/上证A股|0|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shell.showPage(c.shownPage, c.shownCode, {}, 0, {}, false);
        // Showing the starting page is recorded too; left in, it would stand before the one page
        // that the entry is to open.
        shell.shown.clear();
        commands->menuItemChosen(c.entry);
        EXPECT_EQ(shell.shown, (std::vector<juce::String>{utf8(c.expected)}));
    }
}

TEST_F(CommandsTest, ChartEntriesOpenTheirPageStraightAndWithoutBlock) {
    shell.showPage("ranklist.json", {}, {}, 0, {}, false);
    shell.shown.clear();
    commands->menuItemChosen(pageEntry("min.json", "", "市场/沪深市场/上证A股"));
    // This call leaves a record of its own, the middle one of the three expected below. It also
    // gives the next entry a security: kline.json opens for SH600000, while min.json, chosen from
    // the rank list, had no code to take.
    shell.showPage("min.json", "SH600000", {}, 0, {}, false);
    commands->menuItemChosen(pageEntry("kline.json"));

    EXPECT_EQ(shell.shown, (std::vector<juce::String>{"min.json|||0|", "min.json|SH600000||0|",
                                                      "kline.json|SH600000||0|"}));
    EXPECT_TRUE(mainContentMessages().empty()) << "no message to the main content and back";
}

TEST_F(CommandsTest, CommandEntriesRunTheirDialogs) {
    const struct {
        const char* text;
        std::vector<juce::String> dialogs;
    } cases[] = {
        {"系统设置", {utf8("系统设置")}},   {"关于我们", {utf8("关于我们")}}, {"关于Tobrin终端", {utf8("关于我们")}},
        {"客服", {utf8("客服")}},           {"客服服务", {utf8("客服")}},
        {"公式管理器", {}},                 {"没有的命令", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Answers the dialogs with 1 and collects their titles. A new one for each case keeps
        // titles of earlier cases out of the comparison.
        ModalDialogs dialogs(1);
        commands->menuItemChosen(commandEntry(c.text));
        EXPECT_EQ(dialogs.titles, c.dialogs);
    }
    EXPECT_TRUE(shell.quits.empty());
    EXPECT_TRUE(shell.shown.empty());
    // Counted over the whole loop, so exactly one of the seven texts may reach the formula
    // manager.
    EXPECT_EQ(shell.formulaManagers, 1) << "the main content runs the formula manager";
}

// Result 1 alone counts as done. The row with 2 guards against a test for "not zero", which would
// log in again after a dialog that was not completed.
TEST_F(CommandsTest, APasswordChangeOrARegistrationLogsInAgainOnlyWhenDone) {
    shell.loginSucceeds = true;
    const struct {
        const char* text;
        int dialogResult;
        int logins;
    } cases[] = {
        {"修改密码", 1, 1}, {"修改密码", 0, 0}, {"修改密码", 2, 0}, {"注册", 1, 1}, {"注册", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(juce::String(c.text) + " " + juce::String(c.dialogResult));
        shell.logins = 0;
        ModalDialogs dialogs(c.dialogResult);
        commands->menuItemChosen(commandEntry(c.text));
        EXPECT_EQ(dialogs.titles, std::vector<juce::String>{utf8(c.text)});
        EXPECT_EQ(shell.logins, c.logins);
    }
}

// Answers 0 and 2 both leave the program running. With answer 1 the recorded flag tells the
// entries apart: false for the two that exit, true for the one that logs out.
TEST_F(CommandsTest, LeavingAsksFirstAndQuitsOnlyOnConfirmation) {
    const struct {
        const char* text;
        int answer;
        std::vector<bool> quits;
    } cases[] = {
        {"退出系统", 2, {}}, {"退出系统", 0, {}}, {"退出系统", 1, {false}}, {"退出", 1, {false}}, {"退出登录", 1, {true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(juce::String(c.text) + " " + juce::String(c.answer));
        shell.quits.clear();
        ModalDialogs dialogs(c.answer);
        commands->menuItemChosen(commandEntry(c.text));
        EXPECT_EQ(dialogs.titles, (std::vector<juce::String>{utf8("提示")}));
        EXPECT_EQ(shell.quits, c.quits);
    }
}

TEST_F(CommandsTest, ALoginRefreshesThePageAndTellsTheMainContentOnSuccess) {
    // The refresh is counted on the page's main module, so a page that has one must be shown
    // before the login.
    shell.showPage("min.json", "SH600000", {}, 0, {}, false);

    shell.loginSucceeds = false;
    commands->menuItemChosen(commandEntry("登录"));
    EXPECT_EQ(shell.mainModule()->refreshed, 0);
    EXPECT_TRUE(mainContentMessages().empty());

    shell.loginSucceeds = true;
    commands->menuItemChosen(commandEntry("登录"));
    // Attempts are counted, not successes: the failed login and the good one make 2, while the
    // refresh count is 1.
    EXPECT_EQ(shell.logins, 2);
    EXPECT_EQ(shell.mainModule()->refreshed, 1);
    EXPECT_EQ(mainContentMessages(), (std::vector<juce::String>{"209::"}));
    EXPECT_EQ(mainContent->texts,
              std::vector<juce::String>{messageText({"{", R"(  "TO_COMPONENT_NAME": "MAINCOMPONENT",)", R"(  "FunctionNo": 209)", "}"})});
}

TEST_F(CommandsTest, TheAccountMenuOffersAGuestOtherItemsThanAnAccount) {
    // Two rows of the guest's menu are expected to carry a picture, and the loop below checks that
    // the other two have none.
    writeSkinPictures({26, 28});
    addMenuStrip();

    shell.account.guest = true;
    commands->menuButtonClicked(photoCode);
    ASSERT_EQ(menus.size(), 1u);
    std::vector<juce::String> texts;
    for (const auto& row : menus[0].rows) {
        texts.push_back(row.text);
        // Ids run from 1 without gaps, in row order: the text just added makes the size equal to
        // this row's id. Since 0 means dismissed, no row may use it.
        EXPECT_EQ(row.id, static_cast<int>(texts.size()));
        EXPECT_TRUE(row.enabled);
        EXPECT_FALSE(row.ticked);
        EXPECT_EQ(row.hasImage, row.text == utf8("系统设置") || row.text == utf8("关于我们")) << row.text;
    }
    EXPECT_EQ(texts, (std::vector<juce::String>{utf8("登录"), utf8("系统设置"), utf8("关于我们"), utf8("退出系统")}));
    // A one-pixel target at the button's left edge and the strip's bottom edge, so the menu is
    // placed from below the strip and not from the button's own bottom.
    EXPECT_EQ(menus[0].target, juce::Rectangle<int>(menu->getButtonScreenBounds(photoCode).getX(),
                                                    menu->getScreenBounds().getBottom(), 1, 1));
    EXPECT_TRUE(shell.shown.empty()) << "a dismissed menu does nothing";

    shell.account.guest = false;
    choice = 1;
    // The user name opens the same kind of menu as the photo. Of the account's five rows, id 1
    // leads to mine_setting.json and id 3 to mine_service.json.
    commands->menuButtonClicked(userNameCode);
    choice = 3;
    commands->menuButtonClicked(userNameCode);
    deliverPostedMessages();
    ASSERT_EQ(menus.size(), 3u);
    EXPECT_EQ(menus[1].rows.size(), 5u);
    EXPECT_EQ(shell.shown, (std::vector<juce::String>{"mine_setting.json|||0|", "mine_service.json|||0|"}));
}

TEST_F(CommandsTest, TheStyleMenuTicksTheStyleInForceAndAppliesTheChosenOne) {
    addMenuStrip();
    auto* skins = CLookAndFeelMgr::getInstance();
    // The style lives in a singleton shared with other tests, so the starting value is set here
    // and not assumed.
    skins->applyStyle(0);

    // Menu ids are one above the style numbers, as 0 is kept for a dismissed menu: choice 2
    // applies style 1. The second menu must then tick rows[1], and the dismissed third one must
    // leave style 1 in force.
    choice = 2;
    commands->menuButtonClicked(styleCode);
    EXPECT_EQ(skins->getStyle(), 1);
    commands->menuButtonClicked(styleCode);
    EXPECT_EQ(skins->getStyle(), 1) << "the ticked style is applied again";
    choice = 0;
    commands->menuButtonClicked(styleCode);
    EXPECT_EQ(skins->getStyle(), 1);

    ASSERT_EQ(menus.size(), 3u);
    EXPECT_TRUE(menus[0].rows[0].ticked);
    EXPECT_FALSE(menus[0].rows[1].ticked);
    EXPECT_FALSE(menus[1].rows[0].ticked);
    EXPECT_TRUE(menus[1].rows[1].ticked);
    EXPECT_EQ(menus[0].rows[1].text, utf8("白色风格"));
    EXPECT_EQ(menus[0].target.getX(), menu->getButtonScreenBounds(styleCode).getX());
}

// The web site used to be opened by a shell command line; the opener gets the address as one
// argument of its own, whatever characters it holds.
TEST_F(CommandsTest, TheLogoOpensTheSiteWithTheAddressAsOnlyArgument) {
    const auto record = dir.getChildFile("opened.txt");
    const auto opener = dir.getChildFile("opener.sh");
    // The script prints every argument on a line of its own, so an address split in two would show
    // as two lines. It writes to a .part file and renames it, so that once the record exists it is
    // complete and the wait below cannot read half of it.
    ASSERT_TRUE(opener.replaceWithText("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                       record.getFullPathName() + ".part\"\nmv \"" + record.getFullPathName() +
                                       ".part\" \"" + record.getFullPathName() + "\"\n",
                                       false, false, "\n"));
    ASSERT_TRUE(opener.setExecutePermission(true));
    commands->setBrowserOpener(opener.getFullPathName().toStdString());

    commands->menuButtonClicked(logoCode);
    // The opener runs as a process of its own and may finish after the click has returned, hence
    // the wait.
    ASSERT_TRUE(run_until::runUntil([&] { return record.existsAsFile(); }));
    EXPECT_EQ(record.loadFileAsString(),
              juce::String(AppConstants::webPageAddress(AppConstants::WebPage::mainSite)) + "\n");

}

// Without a browser the logo's click used to fail unseen, and then be told only once xdg-open
// had given up, seconds later. The click is answered at once: an opener that cannot be started
// brings the notice that no browser is found; one that starts brings a bubble over the window
// saying the browser is being opened, while it still runs; one that then fails (xdg-open finding
// no browser) brings the notice as well.
TEST_F(CommandsTest, TheLogoAnswersAtOnceAndTellsWhenNoBrowserOpensTheSite) {
    addMenuStrip();
    // The bubble is a singleton; one left from before could be taken for the answer to this click.
    QvBubble::deleteInstance();
    const auto release = dir.getChildFile("release");
    const auto slow = dir.getChildFile("slow_failing_opener.sh");
    // The script loops until the release file exists and then exits with 3. The test thus decides
    // when the opener fails and can look at the bubble while it is surely still running.
    ASSERT_TRUE(slow.replaceWithText("#!/bin/sh\nwhile [ ! -f \"" + release.getFullPathName() +
                                         "\" ]; do sleep 0.05; done\nexit 3\n",
                                     false, false, "\n"));
    ASSERT_TRUE(slow.setExecutePermission(true));
    const struct {
        const char* name;
        juce::File opener;
        bool starts;
    } cases[] = {
        {"an opener that cannot start", dir.getChildFile("no_such_opener"), false},
        {"an opener that fails later", slow, true},
    };
    const auto opening = utf8("正在打开浏览器…");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Holds the slow opener back from the start of the case. deleteFile also returns true when
        // there is no such file, as on the first pass.
        ASSERT_TRUE(release.deleteFile());
        ModalDialogs dialogs(1);
        std::vector<juce::String> notices;
        dialogs.onShown = [&](CQvCommonDialog& dialog) {
            if (auto* box = dynamic_cast<CQvMessageBox*>(dialog.getContentComponent()))
                notices.push_back(box->getText());
        };
        commands->setBrowserOpener(c.opener.getFullPathName().toStdString());
        commands->menuButtonClicked(logoCode);
        auto* bubble = QvBubble::getInstanceWithoutCreating();
        const bool bubbleShown = bubble != nullptr && bubble->getTarget() != nullptr && bubble->getText() == opening;
        EXPECT_EQ(bubbleShown, c.starts);
        if (c.starts) {
            // Posted messages are delivered before the check, so a notice that was already queued
            // would be caught here.
            ASSERT_TRUE(run_until::deliverPosted());
            EXPECT_TRUE(notices.empty()) << "nothing more is said while the opener runs";
            ASSERT_TRUE(release.create());
        }
        // The result of the wait is not looked at: if no notice comes, the comparison below fails
        // and shows the empty list.
        run_until::runUntil([&] { return !notices.empty(); });
        EXPECT_EQ(notices, (std::vector<juce::String>{utf8("未找到可用的浏览器，无法打开官网")}));
    }
    QvBubble::deleteInstance();
}

// Two pages are shown first so that the back button has somewhere to go: from kline.json it
// returns to news.json. The record then ends in noHistory, a mark that pages opened in the
// ordinary way do not carry.
TEST_F(CommandsTest, TheStripsButtonsReachTheirTargets) {
    shell.showPage("news.json", {}, {}, 0, {}, false);
    shell.showPage("kline.json", "SH600000", {}, 0, {}, false);
    shell.shown.clear();

    commands->menuButtonClicked(backCode);
    EXPECT_EQ(shell.shown, (std::vector<juce::String>{"news.json|||0||noHistory"}));
    EXPECT_FALSE(commands->isBackQueueEmpty());

    commands->menuButtonClicked(noticeCode);
    deliverPostedMessages();
    ASSERT_EQ(mainContent->received.size(), 1u);
    const auto& notice = mainContent->received[0];
    EXPECT_EQ(static_cast<int>(notice["FunctionNo"]), 202);
    EXPECT_EQ(notice["Page"].toString(), "web_blank.json");
    // The #token# and #style# placeholders are expected just as they stand; they are not yet
    // filled in when the message reaches the main content.
    EXPECT_EQ(notice["URL"].toString(),
              juce::String(AppConstants::webPageAddress(AppConstants::WebPage::messageCentre)) +
                  "1/0/#token#/?style=#style#")
        << "the page follows the skin";
    EXPECT_EQ(notice["PageTitle"].toString(), utf8("通知中心"));

    {
        ModalDialogs dialogs(1);
        commands->menuButtonClicked(closeCode);
        EXPECT_EQ(dialogs.titles, (std::vector<juce::String>{utf8("提示")}));
    }
    // Checked after the back and notice buttons have run too: a quit from either would add a
    // second value.
    EXPECT_EQ(shell.quits, (std::vector<bool>{false})) << "only the close button quits";

    // No strip was added in this test, so minimising finds no window. The single page still on
    // record is the one the back button opened.
    commands->menuButtonClicked(7);
    commands->menuButtonClicked(minimiseCode);
    EXPECT_EQ(shell.shown.size(), 1u) << "codes without a command, and no window, do nothing";
}

TEST_F(CommandsTest, TheOnlineServiceOpensInThePopUpWebWindow) {
    addMenuStrip();
    web_services::start();
    // A guest logs in first; a login given up opens nothing.
    shell.account.guest = true;
    commands->menuButtonClicked(serviceCode);
    EXPECT_EQ(shell.logins, 1);
    // Asks without creating, since the check itself must not bring the window into being.
    EXPECT_EQ(WebDialog::getInstanceWithoutCreating(), nullptr);

    shell.account.guest = false;
    // A waiting message count, which opening the service window must clear.
    shell.account.record.pendingServiceMessages = "3";
    commands->menuButtonClicked(serviceCode);
    auto* window = WebDialog::getInstanceWithoutCreating();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->getName(), utf8("在线客服"));
    // No maker host is configured here, so no login token goes into the address.
    EXPECT_EQ(window->getAddress(), juce::String(AppConstants::webPageAddress(AppConstants::WebPage::onlineHelp)));
    EXPECT_TRUE(shell.account.record.pendingServiceMessages.isEmpty());
    // The window is closed while the web services still run, and they are ended last. The window
    // pointer must not be used from here on.
    web_services::closeWindows();
    web_services::end();
}

TEST_F(CommandsTest, MaximiseTogglesBetweenFullScreenAndTheRestoredSize) {
    addMenuStrip();
    juce::DocumentWindow window("main", juce::Colours::black, 0, false);
    window.setUsingNativeTitleBar(false);
    // Non-owned, because the fixture's unique_ptr already owns the strip; an owning window would
    // delete it a second time.
    window.setContentNonOwned(menu.get(), false);
    window.setBounds(50, 50, 900, 600);
    window.addToDesktop();
    window.setVisible(true);

    commands->menuButtonClicked(maximiseCode);
    EXPECT_TRUE(window.isFullScreen());
    commands->menuButtonClicked(maximiseCode);
    EXPECT_FALSE(window.isFullScreen());
    // The second click does not bring back the 900 by 600 set above: leaving full screen gives the
    // fixed size 1280 by 768.
    EXPECT_EQ(window.getWidth(), 1280);
    EXPECT_EQ(window.getHeight(), 768);
    // Detaches the strip before the local window is destroyed, as the strip lives on until
    // TearDown.
    window.clearContentComponent();
}

// The valid ids are 1 to 5 for an account and 1 to 4 for a guest, so 5 is refused for the guest
// and 6 for the account. Id 0, a dismissed menu, gives no entry.
TEST(AccountMenuEntries, ItemsBecomeMenuEntriesByTheirIds) {
    MenuPropery::Item entry;
    EXPECT_FALSE(accountMenuEntry(false, 0, entry));
    EXPECT_FALSE(accountMenuEntry(false, 6, entry));
    EXPECT_FALSE(accountMenuEntry(true, 5, entry));
    ASSERT_TRUE(accountMenuEntry(false, 1, entry));
    EXPECT_EQ(entry.menu_name, utf8("资料设置"));
    EXPECT_EQ(entry.page_name, "mine_setting.json");
    // The entry still holds mine_setting.json from the call before. The guest's login item has no
    // page, so the function has to clear the old name and not merely leave it alone.
    ASSERT_TRUE(accountMenuEntry(true, 1, entry));
    EXPECT_EQ(entry.menu_name, utf8("登录"));
    EXPECT_TRUE(entry.page_name.isEmpty());
}

}  // namespace
