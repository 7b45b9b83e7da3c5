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
#include "account/premarket/premarket_data.h"
#include "test_support/scratch_folder.h"

namespace account_test {

// The client's time-out in the tests' settings.
constexpr int kTimeoutMs = 600;

qvaccount::AccountServer& service();
// Posts the test controls ("stall=1", "status=503", "reset=1" ...); fails the test when refused.
void control(const std::string& body);
// The posts the service answered since the last clearPosts.
std::vector<qvservice::ReceivedPost> posts();
void clearPosts();

// Runs the message loop until the condition holds, for at most limitMs.
bool runUntil(const std::function<bool()>& condition, int limitMs = 5000);
void runMessages(int milliseconds);

// One modal dialog as the recorder saw it: its title and, for a message box of the account
// pages, its message.
struct SeenDialog {
    juce::String title;
    juce::String message;
};

// While it exists, every modal dialog is recorded and ended at once with the result given.
class DialogRecorder {
public:
    explicit DialogRecorder(int result = 1);
    ~DialogRecorder();

    std::vector<SeenDialog> seen;
    int result;
};

// The data module as the pre-market loading sees it: requests are recorded, replies are sent by
// the test.
struct FakeDataModule {
    using Receiver = PreMarket_Data::Requests::Receiver;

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

    std::vector<Receiver> passes;
    std::vector<std::string> paths{"行业/银行", "概念/芯片", ""};
    std::vector<std::string> memberPaths;
    std::vector<int> unsubscribed;
    int basicsReleased = 0;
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

    std::unique_ptr<juce::LookAndFeel> skin;
};

}  // namespace account_test
