// Sessions live: the whole program in a laid-out run folder (the current directory) against the
// local account service, gateway and push server. Run modes:
//   accounts  the demo account logs in (typed in), makes a watch-list group and renames it
//             "波段", puts a security in it and in 自选股, views SH600000 on the K-line page,
//             draws a segment there, adds an RSI pane and sets its first parameter to 9 in the
//             parameter dialog; logs out through "退出登录" (the login page comes back); the guest
//             logs in and has none of it (groups, recently viewed, the line, RSI's 9); logs out;
//             the guest logs in again and chooses "登录" in its menu: its window goes and the
//             login page comes back; the account logs in and has all of it, none of the guest's;
//             then "退出系统" ends the program.
//   altf4     the remembered account logs in by itself (or the guest logs in); the account has
//             its RSI parameter after the restart; the window manager's close (what Alt+F4
//             sends) and "确定".
//   sigterm   the same login; SIGTERM.
//   click-still, click-outside, click-dialog
//             the same login; the 公告 page opens (its browser host runs); "退出系统" is chosen and
//             its 确定 clicked by a press and release that come from the X server as a user's do,
//             the pointer left where it was, first moved outside the windows, or first moved over
//             the button.
//   menu-clicks
//             the guest (in a run folder that remembers no account); the account menu opened by a click on the photo, "退出系统" chosen
//             in it by keys (Up, Return) and its 确定 clicked, all through the X server as a
//             user's are, and nothing after that.
//   sigterm-dialog
//             the same login; "退出系统" chosen and SIGTERM sent while its question is open.
//   sigterm-logout
//             the remembered account logs in by itself; the account service stops answering
//             (its test control "stall"), "退出登录" is confirmed and SIGTERM comes while the
//             logout's request waits for its answer: the request ends as cancelled, not timed
//             out, and the program quits.
//   stalled-logout
//             the demo account logs in (typed in); the account service stops answering and
//             "退出登录" is confirmed: the main window shows the logout's progress and answers keys
//             while the request waits; after the client's time-out the login page comes back
//             with the failure told; SIGTERM.
//   silent-push
//             the push server of the run's settings replaced by one that takes every connection
//             and never answers its handshake (the data module gives such a handshake up after
//             5 s and tries again); the guest logs in, then three times chooses "登录" and logs in
//             again right after that server took a connection: each main window comes before
//             that connection's handshake would have timed out, and answers keys typed through
//             the X server; then SIGTERM.
//   formula   the same login; on SH600000's K-line page a user indicator that never ends
//             (WHILE 1 DO) is placed: its run is stopped, its pane says "公式运行超时" (pictures
//             session_formula_timeout in both skins), and so does the title row for such an
//             indicator over the candles (session_main_formula_timeout); then another is placed and
//             SIGTERM comes while it runs: the run ends and the program quits.
//   damaged   the same login, against a gateway that answers every series request with damaged
//             rows (started with --test-controls --hostile KIND): SH600000's intraday page, then
//             its K-line page in three periods, each while the damaged replies keep coming; the
//             program answers a posted message after each and keys typed through the X server
//             while the replies come (the keyboard search opens on a digit and goes on Escape),
//             grows by less than 1 GB, its chart holds its bars in rising time, each once, about
//             10,000 at most, and it quits by SIGTERM while they come.
// Each way of quitting must end the message loop as the program's does: the quitting runs inside
// the loop the program runs (JUCE's, at the top), which must return once asked, whatever the
// pointer does, and the shutdown must follow; the time from the quit asked to the loop's end and
// to the end of the shutdown is said on standard output.
// Pictures of each step in both skins into the output folder: session_<step>.png.
// Run under an X server (Xvfb does):
//
//     qv_session_run <output folder> accounts|altf4|sigterm|formula|damaged|click-still|click-outside|click-dialog|
//                    menu-clicks|sigterm-dialog|sigterm-logout|stalled-logout|silent-push
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include <juce_gui_basics/juce_gui_basics.h>

#include "QvData2/Qvdata.h"

#include "account/login/login_qva.h"
#include "account/panels/msg_component.h"
#include "account/widgets/non_modal_dialog.h"
#include "account/users/user_mgr.h"
#include "shell/commands/menu_commands.h"
#include "frame/components/component_mgr.h"
#include "frame/components/recent_browse.h"
#include "frame/menu/main_menu_component.h"
#include "look/constants/app_constants.h"
#include "look/dialogs/common_dialog.h"
#include "look/dialogs/message_components.h"
#include "shell/main/main_content.h"
#include "shell/main/main_window.h"
#include "shell/main/program_hooks.h"
#include "shell/main/startup.h"
#include "frame/security/security_lookup.h"
#include "look/skin/look_and_feel_mgr.h"
#include "look/skin/menu_property.h"
#include "formula/formula.h"
#include "formula/formula_store.h"
#include "formula/run_stop.h"
#include "kline/chart/k_chart.h"
#include "kline/dialogs/formula_set_component.h"
#include "kline/indicator/formula_block.h"
#include "kline/indicator/formula_data.h"
#include "kline/indicator/legend.h"
#include "kline/menus/chart_menus.h"
#include "kline/model/bar_periods.h"
#include "quotes/status/status_component.h"
#include "quotes/store/my_stock_local_data.h"
#include "web/browser/web_component_mgr.h"
#include "web/page/web_component.h"
#include "../../../drawing/live/live_chart.h"
#include "../../test_support/demo_login.h"
#include "../../test_support/live_shooter.h"
#include "../../test_support/outside_x_events.h"
#include "../../test_support/pointer_script.h"
#include "../../test_support/real_input.h"
#include "../../test_support/screenshot_program.h"
#include "silent_server.h"
#include "look/text/utf8.h"
#include "platform/http_form_post.h"
#include "platform/settings.h"

namespace {

using drawing_live::check;
using drawing_live::LiveChart;

constexpr int loginTimeoutMs = 60000;
constexpr int quitTimeoutMs = 20000;
// Generous for a loaded machine: a program that no longer reads its keys never answers at all.
constexpr int keyTimeoutMs = 20000;
constexpr int autoLoginStartMs = 10000;
constexpr int segmentTool = 1;
const char* const stock = "SH600000";
const juce::String bandGroup = juce::String::fromUTF8("波段");
constexpr float accountsRsi = 9.0f;
constexpr float defaultRsi = 6.0f;

// The program as its main runs it: the quit request is recorded and stops the dispatch loop, as
// the application's quit does.
struct Program {
    std::atomic<bool> quitAsked{false};
    std::chrono::steady_clock::time_point askedAt;
    StartupSequence startup{[this] {
        askedAt = std::chrono::steady_clock::now();
        quitAsked = true;
        juce::MessageManager::getInstance()->stopDispatchLoop();
    }};

    Program() {
        const auto run = juce::File::getCurrentWorkingDirectory();
        CUserMgr::useFiles({run.getChildFile("set.xml"), run.getChildFile("private").getChildFile("install")});
        startup.setHooks(programHooks());
        startup.initialise(AppConstants::productTitle());
    }
    ~Program() {
        if (!shutDown)
            startup.shutdown();
    }
    void shutdown() {
        startup.shutdown();
        shutDown = true;
    }
    bool shutDown = false;

    bool awaitLoginPage() {
        return waitFor([&] { return startup.getLoginPage() != nullptr && startup.getLoginWindow() != nullptr; },
                       loginTimeoutMs) ||
               fail("the login page did not come");
    }
    bool awaitMainWindow() {
        return (waitFor([&] { return startup.getMainWindow() != nullptr || quitAsked; }, loginTimeoutMs) &&
                startup.getMainWindow() != nullptr) ||
               fail("the main window did not open");
    }
    MainWindow& window() { return *startup.getMainWindow(); }
    MainContentComponent& content() { return window().getContent(); }
};

// Runs act, which opens a modal question, and answers it with 确定.
bool confirm(const std::function<void()>& act) {
    bool asked = false;
    CQvCommonDialog::setModalLoopHook([&asked](CQvCommonDialog& dialog) {
        asked = true;
        dialog.exitModalState(1);
    });
    act();
    CQvCommonDialog::setModalLoopHook(nullptr);
    return asked || fail("no question came");
}

bool logInAccount(Program& program) {
    if (!program.awaitLoginPage() || !letMessagesCatchUp())
        return false;
    auto* page = dynamic_cast<CLoginQva*>(program.startup.getLoginPage());
    if (page == nullptr || !demo_login::typeIn(program.startup, *page) || !program.awaitMainWindow())
        return false;
    const auto* user = CUserMgr::getInstance()->currentUser();
    return check(user != nullptr && user->name == demo_login::phone && !CUserMgr::getInstance()->isGuest(),
                 "the demo account is the current user");
}

bool logInGuest(Program& program) {
    if (!program.awaitLoginPage() || !letMessagesCatchUp())
        return false;
    program.startup.getLoginPage()->getGuestLink().triggerClick();
    return program.awaitMainWindow() && check(CUserMgr::getInstance()->isGuest(), "the guest is the current user");
}

bool loginPageBack(Program& program) {
    return program.startup.getMainWindow() == nullptr && program.startup.getLoginPage() != nullptr;
}

// The login card shows again, in the step's picture.
bool loginCardBack(Program& program, const juce::File& output, const juce::String& step) {
    const auto shows = [&program] {
        auto* card = program.startup.getLoginWindow();
        return card != nullptr && card->isShowing();
    };
    return check(waitFor(shows, loginTimeoutMs) && letMessagesCatchUp(), "the login card shows") &&
           writeScreenshot(*program.startup.getLoginWindow(),
                           output.getChildFile("session_" + step + "_login_card.png"));
}

// "退出登录" (or, for the guest, the same command) confirmed: the main window goes and the login
// page comes back.
bool logOut(Program& program, const juce::File& output, const juce::String& step) {
    auto& commands = program.content().getMenuCommands();
    if (!confirm([&commands] { commands.confirmExit(true); }))
        return false;
    if (!waitFor([&] { return loginPageBack(program); }, loginTimeoutMs) || program.quitAsked)
        return fail("the logout did not bring the login page back");
    return loginCardBack(program, output, step);
}

// "登录" chosen in the guest's account menu is a change of user: the guest's main window and its
// pages go, as at its logout, and the login page comes back; no login dialog opens over the
// guest's pages.
bool guestChoosesLogin(Program& program) {
    bool dialogCame = false;
    CQvCommonDialog::setModalLoopHook([&dialogCame](CQvCommonDialog& dialog) {
        dialogCame = true;
        dialog.exitModalState(0);
    });
    MenuPropery::Item entry;
    entry.menu_name = utf8("登录");
    auto& commands = program.content().getMenuCommands();
    juce::MessageManager::callAsync([&commands, entry] { commands.menuItemChosen(entry); });
    waitFor([&] { return dialogCame || loginPageBack(program); }, loginTimeoutMs);
    CQvCommonDialog::setModalLoopHook(nullptr);
    if (dialogCame)
        return fail("a login dialog opened over the guest's pages");
    if (!loginPageBack(program) || program.quitAsked)
        return fail("the guest's 登录 did not bring the login page back");
    return true;
}

bool chooseLogin(Program& program, const juce::File& output, const juce::String& step) {
    return guestChoosesLogin(program) && loginCardBack(program, output, step);
}

// The step's pictures in both skins: the home page, the watch-list page and the K-line page of
// SH600000 with what is drawn on it.
bool shootStep(Program& program, const juce::File& output, const juce::String& step) {
    bool ok = true;
    for (const int style : {0, 1}) {
        LiveShooter shooter(program.content(), output);
        shooter.useSkin(style);
        const auto name = [&](const char* page) { return "session_" + step + "_" + page; };
        ok = shooter.open(MainContentComponent::kHomePage, MainContentComponent::kHomeCode) &&
             shooter.awaitPageData(name("home")) && ok;
        ok = shooter.shoot(&program.window(), name("home")) && ok;
        ok = shooter.open("mystock.json", {}) && shooter.awaitPageData(name("mystock")) && ok;
        ok = shooter.shoot(&program.window(), name("mystock")) && ok;
        LiveChart live(shooter);
        ok = live.open(stock) && live.shoot(name("kline")) && ok;
    }
    CLookAndFeelMgr::getInstance()->applyStyle(0);
    return ok;
}

juce::StringArray groupNames() {
    juce::StringArray names;
    MyStockLocalData::getInstance()->getGroupNames(names);
    return names;
}

juce::String recentCodes() {
    std::vector<ObjInfo> records;
    if (auto* list = RecentBrowseList::installed())
        list->copyRecords(records);
    juce::StringArray codes;
    for (const auto& record : records)
        codes.add(juce::String::fromUTF8(record.Code));
    return codes.joinIntoString(" ");
}

int linesOn(Program& program, const juce::File& output) {
    LiveShooter shooter(program.content(), output);
    shooter.useSkin(0);
    LiveChart live(shooter);
    return live.open(stock) ? static_cast<int>(live.linesInView().size()) : -1;
}

// RSI's first parameter as the formula store holds it for the logged-in user, once a chart has
// opened (a chart gives the store the user's parameters); 0 without RSI.
float firstRsiParameter(Program& program, const juce::File& output) {
    LiveShooter shooter(program.content(), output);
    shooter.useSkin(0);
    LiveChart live(shooter);
    const auto rsi = formula::CFormulaMgr::getInstance()->findFormula("RSI");
    return live.open(stock) && rsi != nullptr && !rsi->params().empty() ? rsi->params().front().getValue() : 0.0f;
}

// An RSI pane added to the chart, and its first parameter set to 9 in the parameter dialog (typed
// into the spin box as a user does); the dialog in a picture.
bool setRsiParameter(LiveChart& live, const juce::File& output) {
    auto& chart = live.chart();
    chart.addSubPane("RSI");
    CFormulaBlock* pane = nullptr;
    for (int i = 0; i < chart.getSubPaneCount(); ++i)
        if (chart.getSubPane(i)->getFormulaName() == "RSI")
            pane = chart.getSubPane(i);
    if (pane == nullptr)
        return fail("no RSI pane on the chart");
    bool typed = false;
    CQvCommonDialog::setModalLoopHook([&](CQvCommonDialog& dialog) {
        auto* content = dynamic_cast<FormulaSetComponent*>(dialog.getContentComponent());
        auto* editor = content != nullptr ? content->getEditor() : nullptr;
        if (editor != nullptr && !editor->getRows().empty()) {
            editor->getRows().front().spin->getEditor().setText(juce::String(static_cast<int>(accountsRsi)), true);
            typed = letMessagesCatchUp() &&
                    writeScreenshot(dialog, output.getChildFile("session_1_account_rsi_parameters.png"));
        }
        dialog.exitModalState(1);
    });
    chart.getMenus().showParameterDialog({pane});
    CQvCommonDialog::setModalLoopHook(nullptr);
    return check(typed, "the parameter dialog showed RSI's parameters") &&
           check(pane->getData()->getFormula()->params().front().getValue() == accountsRsi, "RSI's first parameter is 9");
}

// The account's own things: a group made and renamed, a security in it and in 自选股, SH600000
// viewed, a segment drawn on its chart, RSI's parameter set.
// The file the segment is saved to (when the chart goes) into linesFile.
bool workAsAccount(Program& program, const juce::File& output, juce::File& linesFile) {
    auto* store = MyStockLocalData::getInstance();
    const auto security = security_lookup::findExact(stock);
    bool ok = check(security.has_value(), "SH600000 is known") &&
              check(store->addGroup(utf8("新建分组1")) == WatchListStore::groupCreated, "a group is made") &&
              check(store->renameGroup(utf8("新建分组1"), bandGroup) == WatchListStore::done, "it is renamed 波段");
    if (!ok)
        return false;
    store->addStock(*security, bandGroup);
    store->addStock(*security, store->defaultGroupKey);

    LiveShooter shooter(program.content(), output);
    shooter.useSkin(0);
    LiveChart live(shooter);
    if (!live.open(stock))
        return false;
    if (!live.showToolbox() || !live.pickTool(segmentTool))
        return false;
    live.drag(live.plotPoint(0.3f, 0.3f), live.plotPoint(0.7f, 0.6f));
    ok = check(live.linesInView().size() == 1, "a segment is drawn") &&
         setRsiParameter(live, output);
    linesFile = live.linesFile(stock);
    return ok && check(recentCodes().contains(stock), "SH600000 is recently viewed");
}

bool seesAccountsThings(Program& program, const juce::File& output) {
    return check(groupNames().contains(bandGroup), "the group 波段 is back") &&
           check(MyStockLocalData::getInstance()->isMyStock(stock), "SH600000 is in the watch lists") &&
           check(recentCodes().contains(stock), "SH600000 is in the recently viewed list") &&
           check(linesOn(program, output) == 1, "the segment is on the chart") &&
           check(firstRsiParameter(program, output) == accountsRsi, "RSI's first parameter is the account's 9");
}

bool seesNoneOfIt(Program& program, const juce::File& output) {
    return check(!groupNames().contains(bandGroup), "the guest has no group 波段") &&
           check(!MyStockLocalData::getInstance()->isMyStock(stock), "the guest's watch lists hold nothing of the account's") &&
           check(!recentCodes().contains(stock), "the guest has not viewed SH600000 (its list: " + recentCodes() + ")") &&
           check(linesOn(program, output) == 0, "no segment on the guest's chart") &&
           check(firstRsiParameter(program, output) == defaultRsi, "the guest's RSI has its default 6");
}

// Fails the run when the program was not asked to quit within loginTimeoutMs, or its loop had not
// returned within quitTimeoutMs of that: a loop that does not return cannot say so itself.
class QuitWatch {
public:
    QuitWatch(const char* way, const std::atomic<bool>& asked) : watcher([this, way, &asked] {
        std::unique_lock<std::mutex> lock(mutex);
        const auto check = std::chrono::milliseconds(50);
        for (auto waited = std::chrono::milliseconds(0); !over && !asked; waited += check) {
            if (waited.count() >= loginTimeoutMs) {
                std::cerr << "the program was not asked to quit by " << way << " within " << loginTimeoutMs << " ms\n";
                std::_Exit(1);
            }
            ended.wait_for(lock, check);
        }
        if (!ended.wait_for(lock, std::chrono::milliseconds(quitTimeoutMs), [this] { return over; })) {
            std::cerr << "the program did not end within " << quitTimeoutMs << " ms of quitting by " << way << "\n";
            std::_Exit(1);
        }
    }) {}
    ~QuitWatch() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            over = true;
        }
        ended.notify_all();
        watcher.join();
    }

private:
    std::mutex mutex;
    std::condition_variable ended;
    bool over = false;
    std::thread watcher;
};

// Quits the way given: act starts the quitting, which goes on inside the program's loop; the loop
// must return once the quit is asked, with nothing more from the pointer or the keys, and the
// shutdown run. Says how long that took.
bool quitBy(Program& program, const char* way, const std::function<void()>& act) {
    const auto started = std::chrono::steady_clock::now();
    act();
    std::chrono::steady_clock::time_point loopEnded;
    {
        const QuitWatch watch(way, program.quitAsked);
        juce::MessageManager::getInstance()->runDispatchLoop();
        loopEnded = std::chrono::steady_clock::now();
    }
    CQvCommonDialog::setModalLoopHook(nullptr);
    if (!program.quitAsked)
        return fail(juce::String("the program's loop ended without a quit by ") + way);
    program.shutdown();
    const auto ms = [](auto from, auto to) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
    };
    const auto ended = std::chrono::steady_clock::now();
    std::cout << "quit by " << way << " in " << ms(started, ended) << " ms (asked after " << ms(started, program.askedAt)
              << " ms, the loop ended " << ms(program.askedAt, loopEnded) << " ms later, the shutdown took "
              << ms(loopEnded, ended) << " ms)\n";
    return true;
}

// "退出系统" chosen in the account menu, carried out once the menu's click is over (as the menu
// does), and the question answered by answer (by default "确定" given straight to the dialog) from
// the program's loop.
void quitThroughMenu(Program& program,
                     CQvCommonDialog::ModalLoopHook answer = [](CQvCommonDialog& dialog) { dialog.exitModalState(1); }) {
    CQvCommonDialog::setModalLoopHook(std::move(answer));
    MenuPropery::Item entry;
    entry.menu_name = utf8("退出系统");
    auto& commands = program.content().getMenuCommands();
    juce::MessageManager::callAsync([&commands, entry] { commands.menuItemChosen(entry); });
}

enum class Pointer { still, outside, overButton };

// "退出系统" chosen in the account menu, and its 确定 clicked from outside the program, as the X
// server brings a user's click, with the pointer placed first as asked.
void quitThroughMenuByClick(Program& program, Pointer pointer) {
    if (pointer == Pointer::outside) {
        program.window().setFullScreen(false);
        program.window().setBounds(100, 100, 900, 600);
        const auto native = reinterpret_cast<unsigned long>(program.window().getPeer()->getNativeHandle());
        waitFor([native] { return real_input::settledAt(native, 100, 100) && real_input::sizedAs(native, 900, 600); },
                loginTimeoutMs);
        movePointerTo({1500, 950});
    }
    quitThroughMenu(program, [pointer](CQvCommonDialog& dialog) {
        auto* content = dynamic_cast<CBaseMessageComponent*>(dialog.getContentComponent());
        if (content == nullptr) {
            dialog.exitModalState(0);
            return;
        }
        auto& ok = content->getOkButton();
        if (pointer == Pointer::overButton)
            movePointerTo(ok.getScreenBounds().getCentre());
        sendFromAnotherClient(dialog, OutsideEvent::clickAt, dialog.getLocalArea(&ok, ok.getLocalBounds()).getCentre());
    });
}

bool accounts(const juce::File& output) {
    Program program;
    bool ok = logInAccount(program);
    juce::File linesFile;
    ok = ok && workAsAccount(program, output, linesFile);
    ok = ok && shootStep(program, output, "1_account");
    ok = ok && logOut(program, output, "2_account_out") &&
         check(linesFile.existsAsFile(), "the segment is in the account's file once its chart has gone");
    ok = ok && logInGuest(program) && seesNoneOfIt(program, output);
    ok = ok && shootStep(program, output, "3_guest");
    ok = ok && logOut(program, output, "4_guest_out");
    // The guest again, with its own chart open, then the account straight from the guest's window.
    ok = ok && logInGuest(program) &&
         check(firstRsiParameter(program, output) == defaultRsi, "the guest's RSI has its default 6");
    ok = ok && chooseLogin(program, output, "5_guest_login");
    ok = ok && logInAccount(program) && seesAccountsThings(program, output);
    ok = ok && shootStep(program, output, "6_account_again");
    return ok && quitBy(program, "退出系统", [&program] { quitThroughMenu(program); });
}

// The remembered account logs in by itself after the first run (its login page comes with the
// auto-login box ticked and starts the login once the box's delay is over); otherwise, or when
// that login never starts, the guest does.
bool logInAsBefore(Program& program) {
    if (!program.awaitLoginPage())
        return false;
    auto* page = program.startup.getLoginPage();
    const bool byItself =
        page->getAutoLoginBox().getToggleState() &&
        waitFor([&] { return program.startup.getLoginPage() != page || page->isBusy(); }, autoLoginStartMs);
    if (!byItself)
        page->getGuestLink().triggerClick();
    return program.awaitMainWindow() && letMessagesCatchUp();
}

// A user indicator of the name whose loop never ends, in the formula store.
bool storeEndlessIndicator(const std::string& name, bool mainChart = false) {
    formula::FormulaPtr endless(formula::makeFormula(formula::kIndicatorType).release());
    endless->setName(name);
    endless->setMainChart(mainChart);
    endless->setSource("VARIABLE: I:=0; WHILE 1 DO I:=I+1; X:I;");
    int column = 0, reserved = 0, line = 0;
    return check(endless->compile(column, reserved, line) == 0, "the endless indicator compiles") &&
           check(formula::CFormulaMgr::getInstance()->addFormula(endless), "the endless indicator is stored");
}

// The chart's pane that shows the indicator; null for none.
CFormulaBlock* paneOf(Qv_KChart& chart, const std::string& name) {
    for (int i = 0; i < chart.getSubPaneCount(); ++i)
        if (auto* pane = chart.getSubPane(i); pane != nullptr && pane->getData()->getFormulaName() == name)
            return pane;
    return nullptr;
}

bool endlessFormulas(const juce::File& output) {
    Program program;
    if (!logInAsBefore(program) || !storeEndlessIndicator("ENDLESS") || !storeEndlessIndicator("ENDLESS2") ||
        !storeEndlessIndicator("ENDLESSMAIN", true))
        return false;
    bool ok = true;
    for (const int style : {0, 1}) {
        LiveShooter shooter(program.content(), output);
        shooter.useSkin(style);
        LiveChart live(shooter);
        if (!live.open(stock))
            return false;
        live.chart().placeIndicator("ENDLESS");
        auto* pane = paneOf(live.chart(), "ENDLESS");
        ok = check(pane != nullptr, "the endless indicator has a pane") && ok;
        if (pane == nullptr)
            continue;
        pane->getLegend()->refreshValues();
        const auto& said = pane->getLegend()->getValueLabel(0);
        ok = check(pane->getData()->runTimedOut(), "its run was stopped") &&
             check(said.isVisible() && said.getText() == utf8("公式运行超时"), "its pane says the run took too long") &&
             live.shoot("session_formula_timeout") && ok;

        // The same over the candles: the title row says it in place of the values.
        live.chart().getPricePane().showMainFormula("ENDLESSMAIN");
        auto& legend = live.chart().getLegend();
        legend.refreshValues();
        ok = check(legend.getValueLabelCount() == 1 && legend.getValueLabel(0).isVisible() &&
                       legend.getValueLabel(0).getText() == utf8("公式运行超时"),
                   "the price pane's legend says the run took too long") &&
             live.shoot("session_main_formula_timeout") && ok;
    }
    CLookAndFeelMgr::getInstance()->applyStyle(0);

    // SIGTERM while a run is under way on the message thread: the run ends and the program quits.
    LiveShooter shooter(program.content(), output);
    LiveChart live(shooter);
    if (!ok || !live.open(stock))
        return false;
    std::atomic<bool> placing{false};
    std::chrono::steady_clock::time_point signalled;
    std::thread signaller([&] {
        while (!placing.load())
            std::this_thread::yield();
        signalled = std::chrono::steady_clock::now();
        std::raise(SIGTERM);
    });
    placing = true;
    live.chart().placeIndicator("ENDLESS2");
    const auto placed = std::chrono::steady_clock::now();
    signaller.join();
    auto* pane = paneOf(live.chart(), "ENDLESS2");
    ok = check(pane != nullptr && pane->getData()->runTimedOut(), "the run under way was stopped") &&
         check(formula::runsStopped(), "the signal stopped the formula runs");
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(placed - signalled);
    std::cout << "the formula run ended " << took.count() << " ms after SIGTERM\n";
    return (waitFor([&] { return program.quitAsked.load(); }, quitTimeoutMs) ||
            fail("the program did not quit by SIGTERM while a formula ran")) &&
           ok;
}

// Counts the replies with records that reach a receiver of the data module (on its threads).
class ReplyCounter : public Quote_recv_callback {
public:
    void recv(int, unsigned short, int, const char*, int bytes) override {
        if (bytes > 0)
            ++count;
    }
    std::atomic<int> count{0};
};

// The program's resident size in bytes, from /proc/self/status; 0 when it cannot be read.
std::int64_t residentBytes() {
    const auto lines = juce::StringArray::fromLines(juce::File("/proc/self/status").loadFileAsString());
    for (const auto& line : lines)
        if (line.startsWith("VmRSS:"))
            return line.fromFirstOccurrenceOf(":", false, false).trim().getLargeIntValue() * 1024;
    return 0;
}

// Keys typed as a user types them, through the X server into the main window, while replies come:
// a digit opens the keyboard search and Escape closes it again, each awaited. The time each took
// is said on standard output; how fast a key read ahead into Xlib's queue is handled is held by
// QueuedXEvents, which counts rounds of the message loop rather than milliseconds.
bool answersKeys(Program& program, const juce::String& where) {
    auto* statusBar = dynamic_cast<StatusComponent*>(program.content().getStatusBar());
    if (statusBar == nullptr)
        return fail(where + ": the status bar is not the quote lists'");
    auto& search = statusBar->getSearchPopup();
    // The keys go where the X server's input focus is: the main window's, given by a click on the
    // code box when it went elsewhere.
    auto* peer = program.window().getPeer();
    const auto native = peer != nullptr ? reinterpret_cast<unsigned long>(peer->getNativeHandle()) : 0ul;
    if (!real_input::hasInputFocus(native)) {
        const auto box = statusBar->getCodeInputBox().getScreenBounds().getCentre();
        real_input::clickAt(box.x, box.y);
        if (!waitFor([native] { return real_input::hasInputFocus(native); }, keyTimeoutMs))
            return fail(where + ": the main window did not get the keyboard");
    }
    // The milliseconds the key took to show its effect; -1 when it did not show it.
    const auto keyAnswered = [&](const char* key, const char* effect, auto press, auto seen) {
        const auto start = juce::Time::getMillisecondCounter();
        press();
        if (!waitFor(seen, keyTimeoutMs)) {
            fail(where + ": " + key + " was not answered: " + effect);
            return -1;
        }
        const int took = static_cast<int>(juce::Time::getMillisecondCounter() - start);
        std::cout << where << ": " << key << " answered in " << took << " ms\n";
        return took;
    };
    return keyAnswered("6", "the keyboard search did not open", [] { real_input::type("6"); },
                       [&search] { return search.isShowing(); }) >= 0 &&
           keyAnswered("Escape", "the keyboard search stayed open", [] { real_input::pressKey("Escape"); },
                       [&search] { return !search.isShowing(); }) >= 0;
}

// Damaged replies to every series request while SH600000's intraday page and its K-line page in
// three periods are shown: after each, more replies have come and been taken, the program answers
// a posted message and keys typed through the X server, and has grown by less than 1 GB; then
// SIGTERM ends it while they still come.
bool underDamagedReplies(const juce::File& output) {
    Program program;
    if (!logInAsBefore(program))
        return false;
    if (!real_input::available())
        return fail("the X server has no test extension");
    // Receivers of our own on the same series count the replies as they come.
    auto counter = std::make_shared<ReplyCounter>();
    const int requests[] = {Qvdata_subscribeMin(stock, 0, 1, counter), Qvdata_subscribeTick(stock, counter, 100),
                            Qvdata_subscribeKline(stock, 5, 0, counter, 300)};
    const std::int64_t before = residentBytes();
    constexpr std::int64_t mostGrowth = std::int64_t{1} << 30;
    bool ok = true;
    const auto takesReplies = [&](const juce::String& where) {
        const int seen = counter->count.load();
        const bool came = waitFor([&] { return counter->count.load() >= seen + 3; }, loginTimeoutMs) &&
                          letMessagesCatchUp();
        const bool keysAnswered = answersKeys(program, where);
        const std::int64_t grown = residentBytes() - before;
        std::cout << where << ": " << counter->count.load() << " damaged replies so far, grown by " << grown / (1 << 20)
                  << " MB\n";
        return (came || fail(where + ": the program did not take the damaged replies and answer")) && keysAnswered &&
               (grown < mostGrowth || fail(where + ": the program grew by 1 GB or more"));
    };
    LiveShooter shooter(program.content(), output);
    ok = shooter.open("min.json", stock) && takesReplies("the intraday page") && ok;
    LiveChart live(shooter);
    // The chart holds its bars in rising time, each once, and no more than one reply may bring (the
    // damaged rows come a minute apart up to the current minute: a minute that passes meanwhile
    // adds its bar).
    const auto barsAreFit = [&live](const juce::String& where) {
        BarSequence bars;
        live.chart().getData().copyBars(bars);
        const bool rising = std::adjacent_find(bars.begin(), bars.end(), [](const _KLINEDATA& a, const _KLINEDATA& b) {
                                return a.ShiJian >= b.ShiJian;
                            }) == bars.end();
        return check(rising, where + ": the bars stand in rising time, each once") &&
               check(bars.size() <= 10000 + 10, where + ": the chart holds at most about 10,000 bars");
    };
    if (live.open(stock)) {
        ok = takesReplies("the K-line page") && barsAreFit("the K-line page") && ok;
        for (const int period : {kline::kWeekPeriod, kline::kMonthPeriod}) {
            live.chart().changePeriod(period);
            const juce::String where = "the K-line page, period " + juce::String(period);
            ok = takesReplies(where) && barsAreFit(where) && ok;
        }
    } else {
        ok = false;
    }
    for (const int id : requests)
        Qvdata_unsubscribe(id, counter);
    return quitBy(program, "SIGTERM while damaged replies come", [] { std::raise(SIGTERM); }) && ok;
}

// Whether the page's browser host runs.
bool webPageHostRuns() {
    auto* page = dynamic_cast<Web_Component*>(CComponentMgr::getInstance()->findComponent("WebBrowser_news"));
    return page != nullptr && page->getBrowser() != nullptr && page->getBrowser()->findHostWindow();
}

bool quitByClick(Pointer pointer) {
    // The browser host lies in the run folder, beside the program it stands in for.
    CWebComponentMgr::getInstance()->setHostPlace(
        {juce::File::getCurrentWorkingDirectory().getChildFile("qv_browser_host").getFullPathName().toStdString(), {}});
    Program program;
    if (!logInAsBefore(program))
        return false;
    program.content().showPage("announcemt.json", {}, {}, 0, {}, false);
    if (!waitFor(webPageHostRuns, loginTimeoutMs))
        return fail("the 公告 page's browser host did not start");
    if (!letMessagesCatchUp())
        return false;
    return quitBy(program, "a click on 确定", [&program, pointer] { quitThroughMenuByClick(program, pointer); });
}

// The showing dialog frame of that title; null when none shows.
CQvCommonDialog* dialogTitled(const juce::String& title) {
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* dialog = dynamic_cast<CQvCommonDialog*>(juce::TopLevelWindow::getTopLevelWindow(i)))
            if (dialog->getName() == title && dialog->isShowing())
                return dialog;
    return nullptr;
}

// The quit question's 确定 once it shows with the keys; null before.
juce::Button* quitQuestionsOk() {
    auto* dialog = dialogTitled(utf8("提示"));
    auto* content = dialog != nullptr ? dynamic_cast<CBaseMessageComponent*>(dialog->getContentComponent()) : nullptr;
    return content != nullptr && dialog->isCurrentlyModal(false) && dialog->hasKeyboardFocus(true)
               ? &content->getOkButton()
               : nullptr;
}

// "退出系统" through the account menu by the user's own pointer and keys (the X server's), the
// steps going on inside the program's loop; nothing comes from the pointer or the keys after 确定.
bool quitByMenuClicks() {
    if (!real_input::available())
        return fail("the X server has no test extension");
    Program program;
    if (!logInAsBefore(program))
        return false;
    // The guest's account menu ends with "退出系统" (an account's with "退出登录").
    if (!CUserMgr::getInstance()->isGuest())
        return fail("the run folder remembers an account: quitting through the menu needs the guest");
    PointerScript script;
    script.then("the photo is clicked",
                [&] { return program.window().isShowing(); },
                [&] {
                    const auto photo = program.content().getMainMenu()->getButtonScreenBounds(photoCode).getCentre();
                    real_input::clickAt(photo.x, photo.y);
                });
    script.then("退出系统 is chosen by keys in the account menu",
                [] { return PointerScript::modalPeer() != nullptr; },
                [] {
                    real_input::pressKey("Up");
                    real_input::pressKey("Return");
                });
    script.then("确定 is clicked", [] { return quitQuestionsOk() != nullptr; },
                [] {
                    const auto ok = quitQuestionsOk()->getScreenBounds().getCentre();
                    real_input::clickAt(ok.x, ok.y);
                });
    return quitBy(program, "clicks through the account menu", [&script] { script.start(loginTimeoutMs); }) &&
           (script.finishedAll() || fail(juce::String("the quitting stopped at: ") + script.stuckAt()));
}

// SIGTERM while the quit question of "退出系统" is open: the dialog's loop and the program's end.
bool quitBySignalInDialog() {
    Program program;
    if (!logInAsBefore(program))
        return false;
    return quitBy(program, "SIGTERM while a dialog is open",
                  [&program] { quitThroughMenu(program, [](CQvCommonDialog&) { std::raise(SIGTERM); }); });
}

// Posts a test control to the run's account service.
bool controlAccountService(const char* body) {
    const auto& settings = platform::Settings::current();
    std::string reply;
    return platform::httpFormPost(settings.getString("account.host"),
                                  std::to_string(settings.getInt("account.port", 0)), "/test/controls", body,
                                  reply) == 0 ||
           fail("the account service took no test control: " + juce::String(reply));
}

// Connections of this process's network namespace that are open to port: the program's requests
// under way to a local service (the service's own ends have the port as their local one).
int connectionsOpenTo(int port) {
    int open = 0;
    for (const char* table : {"/proc/self/net/tcp", "/proc/self/net/tcp6"}) {
        std::ifstream lines(table);
        std::string line;
        std::getline(lines, line);  // the head
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            const auto colon = remote.rfind(':');
            constexpr const char* established = "01";
            if (colon != std::string::npos && state == established &&
                std::stoi(remote.substr(colon + 1), nullptr, 16) == port)
                ++open;
        }
    }
    return open;
}

// The request lines of the run's account failure log.
juce::String requestLog() {
    juce::String text;
    for (const auto& file : juce::File::getCurrentWorkingDirectory().getChildFile("log").findChildFiles(
             juce::File::findFiles, false, "*.txt"))
        if (file.getFileNameWithoutExtension().containsOnly("0123456789-"))
            text << file.loadFileAsString();
    return text;
}

// SIGTERM while the account's logout waits for an account service that does not answer: the
// signal ends the request under way instead of leaving the message loop to its time-out.
bool quitBySignalInLogout() {
    Program program;
    if (!logInAsBefore(program))
        return false;
    if (CUserMgr::getInstance()->isGuest())
        return fail("the remembered account did not log in by itself");
    const int port = platform::Settings::current().getInt("account.port", 0);
    if (!controlAccountService("stall=1"))
        return false;
    const int openBefore = connectionsOpenTo(port);
    std::atomic<bool> logoutAsked{false};
    std::thread signaller([&] {
        while (!logoutAsked || connectionsOpenTo(port) <= openBefore)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::cout << "the logout's request waits for its answer: SIGTERM\n";
        std::raise(SIGTERM);
    });
    const bool quit = quitBy(program, "SIGTERM during the logout", [&] {
        juce::MessageManager::callAsync([&] {
            logoutAsked = true;
            confirm([&] { program.content().getMenuCommands().confirmExit(true); });
        });
    });
    signaller.join();
    const auto log = requestLog();
    return quit && check(log.contains("Request cancelled"), "the logout's request ended as cancelled") &&
           check(!log.contains("Request timed out"), "no request ran to its time-out");
}

// "退出登录" while the account service does not answer: the main window stays with the logout's
// progress over it (pictures session_logout_waits_<skin>) and answers keys typed through the X
// server while the request waits; once the client's time-out ended the request, the login page
// comes back with the failure told; then SIGTERM.
bool logoutWhileServiceStalls(const juce::File& output) {
    // The service answers again (a run before may have left it stalled), and the account types
    // its login: no login of its own is left after a logout.
    if (!controlAccountService("stall=0"))
        return false;
    Program program;
    if (!logInAccount(program))
        return false;
    if (!real_input::available())
        return fail("the X server has no test extension");
    if (!controlAccountService("stall=1"))
        return false;
    auto& users = *CUserMgr::getInstance();
    bool ok = confirm([&] { program.content().getMenuCommands().confirmExit(true); });
    const auto* progress = users.logoutUnderWay() != nullptr ? users.logoutUnderWay()->getProgress() : nullptr;
    ok = check(progress != nullptr && progress->isShowing(), "the logout's progress shows while its request waits") && ok;
    // A logout that did not wait (it held the message thread instead) has nothing more to show.
    if (progress == nullptr) {
        controlAccountService("stall=0");
        return quitBy(program, "SIGTERM", [] { std::raise(SIGTERM); }) && false;
    }
    for (const int style : {0, 1}) {
        CLookAndFeelMgr::getInstance()->applyStyle(style);
        letMessagesCatchUp();
        writeScreenshot(program.window(), output.getChildFile(juce::String("session_logout_waits_") +
                                                              (style == 0 ? "black" : "white") + ".png"));
    }
    CLookAndFeelMgr::getInstance()->applyStyle(0);
    ok = ok && answersKeys(program, "while the logout waits") &&
         check(users.logoutUnderWay() != nullptr && program.startup.getMainWindow() != nullptr,
               "the keys were answered while the logout's request still waited");
    juce::String told;
    CQvCommonDialog::setModalLoopHook([&told](CQvCommonDialog& dialog) {
        auto* message = dynamic_cast<MsgComponent*>(dialog.getContentComponent());
        told = message != nullptr ? message->getMessage() : dialog.getName();
        dialog.exitModalState(1);
    });
    waitFor([&] { return told.isNotEmpty(); }, loginTimeoutMs);
    CQvCommonDialog::setModalLoopHook(nullptr);
    ok = check(loginPageBack(program), "the login page came back after the logout's time-out") &&
         check(told == CUserMgr::logoutFailedText(), "the failed logout was told, not \"" + told + "\"") && ok;
    ok = controlAccountService("stall=0") && ok;
    return quitBy(program, "SIGTERM", [] { std::raise(SIGTERM); }) && ok;
}

// Points the run's settings at the push server on the port; false, said, when it cannot.
bool pointPushAt(int port) {
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile("settings.json");
    const auto settings = juce::JSON::parse(file);
    auto* push = settings.getProperty("push", {}).getDynamicObject();
    if (push == nullptr)
        return fail("settings.json has no push server");
    push->setProperty("port", port);
    // Written over in place: the file keeps its owner-only permissions.
    std::ofstream(file.getFullPathName().toStdString(), std::ios::trunc) << juce::JSON::toString(settings).toStdString();
    return true;
}

// Logins after logins while the push server takes every connection and never answers its
// handshake: a new login never waits for the last login's connection, whose handshake the data
// module would give up only 5 s after it began.
bool reloginsAgainstSilentPush() {
    qvtest::SilentServer silent;
    if (!pointPushAt(silent.port()))
        return false;
    Program program;
    if (!logInGuest(program))
        return false;
    if (!real_input::available())
        return fail("the X server has no test extension");
    constexpr auto handshakeTimeOut = std::chrono::milliseconds(5000);
    // Far above a login on a loaded machine, below the time-out by more than its timer's slack.
    constexpr auto cap = std::chrono::milliseconds(4500);
    const auto ms = [](auto duration) {
        return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
    };
    bool ok = true;
    for (int login = 2; login <= 4; ++login) {
        const juce::String step = "login " + juce::String(login);
        const int before = silent.accepted;
        if (!waitFor([&] { return silent.accepted > before; }, 2 * static_cast<int>(handshakeTimeOut.count())))
            return fail(step + ": the push server took no new connection");
        const auto taken = std::chrono::steady_clock::now();
        if (!guestChoosesLogin(program))
            return false;
        // The login page may log the guest in again by itself.
        if (auto* page = program.startup.getLoginPage())
            page->getGuestLink().triggerClick();
        if (!program.awaitMainWindow())
            return false;
        const auto shown = std::chrono::steady_clock::now() - taken;
        std::cout << step << ": the main window " << ms(shown)
                  << " ms after the push server took the connection it never answers\n";
        ok = check(shown < cap, step + ": the main window waited for the last login's push handshake (" +
                                    juce::String(ms(shown)) + " ms)") &&
             answersKeys(program, step) && ok;
    }
    return quitBy(program, "SIGTERM", [] { std::raise(SIGTERM); }) && ok;
}

bool quitAfterLogin(const juce::File& output, bool altF4) {
    Program program;
    if (!logInAsBefore(program))
        return false;
    const auto* user = CUserMgr::getInstance()->currentUser();
    std::cout << "logged in as " << (user == nullptr || CUserMgr::getInstance()->isGuest() ? juce::String("the guest") : user->name) << "\n";
    if (user != nullptr && user->name == demo_login::phone &&
        !check(firstRsiParameter(program, output) == accountsRsi, "the account's RSI parameter after a restart"))
        return false;
    if (altF4)
        return quitBy(program, "Alt+F4", [&program] { confirm([&program] { program.window().closeButtonPressed(); }); });
    return quitBy(program, "SIGTERM", [] { std::raise(SIGTERM); });
}

}  // namespace

int main(int argc, char* argv[]) {
    const juce::String mode = argc == 3 ? argv[2] : "";
    const std::map<juce::String, Pointer> clicks{
        {"click-still", Pointer::still}, {"click-outside", Pointer::outside}, {"click-dialog", Pointer::overButton}};
    const std::map<juce::String, std::function<bool()>> quits{{"menu-clicks", quitByMenuClicks},
                                                               {"sigterm-dialog", quitBySignalInDialog},
                                                               {"sigterm-logout", quitBySignalInLogout},
                                                               {"silent-push", reloginsAgainstSilentPush}};
    const std::map<juce::String, std::function<bool(const juce::File&)>> sessions{
        {"stalled-logout", logoutWhileServiceStalls}};
    if (mode != "accounts" && mode != "altf4" && mode != "sigterm" && mode != "formula" && mode != "damaged" &&
        clicks.count(mode) == 0 && quits.count(mode) == 0 && sessions.count(mode) == 0) {
        std::cerr << "usage: qv_session_run <output folder> "
                     "accounts|altf4|sigterm|formula|damaged|click-still|click-outside|click-dialog|menu-clicks|"
                     "sigterm-dialog|sigterm-logout|stalled-logout|silent-push\n";
        return 2;
    }
    return runScreenshotProgram(2, argv, "qv_session_run", [mode, &clicks, &quits, &sessions](const juce::File& output) {
        if (quits.count(mode) != 0)
            return quits.at(mode)();
        if (sessions.count(mode) != 0)
            return sessions.at(mode)(output);
        if (mode == "formula")
            return endlessFormulas(output);
        if (mode == "damaged")
            return underDamagedReplies(output);
        if (clicks.count(mode) != 0)
            return quitByClick(clicks.at(mode));
        return mode == "accounts" ? accounts(output) : quitAfterLogin(output, mode == "altf4");
    });
}
