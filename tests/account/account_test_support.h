// What the login and account tests share: one JUCE session with the local account service
// running (test controls on, the posts it answered kept) and the program's settings pointing at
// it with a short time-out; a fixture that gives each test a folder of its own as the current
// directory, with the user store's files, the skin and its pictures there; and a recorder of the
// modal dialogs the code under test opens.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "AccountServer.h"
#include "fake_data_module.h"
#include "account/login/login_page.h"
#include "account/premarket/premarket_data.h"
#include "run_until.h"
#include "test_support/scratch_folder.h"

class CQvCommonDialog;
class PhoneCodeForm;

namespace account_test {

// The client's time-out in the tests' settings.
constexpr int kTimeoutMs = 600;

qvaccount::AccountServer& service();
// Posts the test controls ("stall=1", "status=503", "reset=1" ...); fails the test when refused.
void control(const std::string& body);
// The posts the service answered since the last clearPosts.
std::vector<qvservice::ReceivedPost> posts();
void clearPosts();

// A mobile number the service has not seen in this run.
std::string freshPhone();
// Registers the phone with the password straight at the service; fails the test when refused.
void registerAtService(const std::string& phone, const std::string& password);
// Whether the service lets the account log in with the password.
bool serviceAcceptsLogin(const std::string& phone, const std::string& password);

using run_until::runUntil;
void runMessages(int milliseconds);
// Runs the action on the message thread once the condition holds (checked every 20 ms): a
// step of a dialog's script that waits for an answer.
void whenReady(std::function<bool()> condition, std::function<void()> action);

// Runs the dialog that open shows on the message thread, as a menu command would; its result,
// -1 when it did not end within limitMs.
int runDialog(std::function<int()> open, int limitMs = 8000);

// Types the phone into a registration or recovery page and asks for a code; once the code came,
// types it and the password and presses the page's button ("注册" or "下一步").
void fillPhoneCodeForm(PhoneCodeForm& page, const std::string& phone, const char* code, const char* password);

// How many distinct colours the picture holds, counted up to limit.
int distinctColours(const juce::Image& image, int limit);

// The control of the page that has the keys (the page's child holding the focused component);
// null when none has them.
juce::Component* controlWithKeys(juce::Component& page);
// Whether the page, as it draws itself, shows the skin's focus mark on the control: the ring
// around it (its sides on the page), or the edge of a combo box whose text box has the keys.
bool focusMarkShown(juce::Component& page, juce::Component& control);

// What the application hears of a login page.
struct LoginOutcome : login::Listener {
    void loginSucceeded() override { ++succeeded; }
    void loginCancelled() override { ++cancelled; }
    int succeeded = 0, cancelled = 0;
};

// One modal dialog as the recorder saw it: its title and, for a message box of the account
// pages, its message and its button's label.
struct SeenDialog {
    juce::String title;
    juce::String message;
    juce::String button;
    // The message box's icon kind; -1 for any other dialog.
    int kind = -1;
};

// While it exists, every modal dialog is recorded and ended at once with the result given.
class DialogRecorder {
public:
    explicit DialogRecorder(int result = 1);
    ~DialogRecorder();

    // The messages of the message boxes seen, in order.
    std::vector<juce::String> messages() const;

    std::vector<SeenDialog> seen;
    int result;
    // Called before a dialog is ended; a dialog it ends itself (exitModalState) keeps that
    // result. It may leave a dialog running by setting keepRunning.
    std::function<void(CQvCommonDialog&)> onShown;
    bool keepRunning = false;
};

// The data module as the pre-market loading sees it: requests are recorded on the shared
// stand-in (with the module's ids), replies are sent by the test.
struct LoadingDataModule {
    using Receiver = PreMarket_Data::Requests::Receiver;
    struct Request {
        int id = 0;
        unsigned short kind = 0;  // 0 code table, 1 block list, 2 block members
        std::string blockPath;
        Receiver receiver;
    };

    PreMarket_Data::Requests requests();
    // A reply of the latest pass (or of the pass given).
    void reply(unsigned short kind, int requestId = 1, int pass = -1);
    void failedReply(unsigned short kind);
    // Every code table and block list of the latest pass answered, then more replies of kind 2.
    void answerAll(int extraMemberReplies = 0);
    // The loading's clock: reads now.
    PreMarket_Data::Clock clock() {
        return [this] { return now; };
    }

    std::int64_t now = 1700000000;

    // The block paths of the member requests, in order.
    std::vector<std::string> memberPaths() const;
    std::vector<int> unsubscribed() const { return module.unsubscribed(); }

    // The receiver of each pass (its code-table requests).
    std::vector<Receiver> passes;
    std::vector<std::string> paths{"行业/银行", "概念/芯片", ""};
    int basicsReleased = 0;

private:
    FakeDataModule<Request> module;
    // The code-table and block-list requests of the latest pass.
    std::vector<Request> basics;
};

class AccountTest : public ScratchFolderTest {
protected:
    AccountTest() : ScratchFolderTest("qv_account_test") {}

    // The folder, the user store's files in it, "res" linked to the build's skin pictures, the
    // black skin as JUCE's default look-and-feel with its picture table, and the service back to
    // normal.
    void SetUp() override;
    // Deletes the application-wide managers the tests made.
    void TearDown() override;

    // Writes a file in the test's folder.
    void writeFile(const char* name, const juce::String& text);
    // The lines of the program's log that hold the text; the log is written into the test's
    // folder from SetUp on.
    juce::StringArray loggedLines(const juce::String& text) const;

    std::unique_ptr<juce::LookAndFeel> skin;
};

// An account test whose pre-market loading goes to the test's data module.
class LoadingTest : public AccountTest {
protected:
    void SetUp() override;
    void TearDown() override;

    LoadingDataModule loading;
};

}  // namespace account_test
