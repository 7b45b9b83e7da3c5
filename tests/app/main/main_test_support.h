// Shared helpers of the main window tests: one JUCE session for the program, a scratch current
// directory with page layouts and the black skin, and a data module that records what it is asked.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "run_until.h"
#include "shell/main/main_content.h"
#include "test_support/scratch_folder.h"

class RecordingDataModule : public MainContentComponent::DataModule {
public:
    void registerConnectionStatus(std::weak_ptr<Quote_conn_callback> callback) override { connection = callback; }
    void subscribePush(const std::string& categoryId, const std::string& sToken, const std::string& token,
                       std::weak_ptr<Halvor_recv_callback> callback) override {
        pushSubscriptions.push_back({categoryId, sToken, token});
        push = callback;
    }
    juce::String securityName(const juce::String& code) override { return code.isEmpty() ? juce::String() : "N:" + code; }

    struct Subscription {
        std::string categoryId, sToken, token;
    };
    std::vector<Subscription> pushSubscriptions;
    std::weak_ptr<Quote_conn_callback> connection;
    std::weak_ptr<Halvor_recv_callback> push;
};

// What the X server holds of the window's size hints and name, as xprop prints them.
juce::String windowProperties(juce::Component& window);
// Sets the window's bounds it has again as JUCE does on its own (when it makes the window's paint
// buffer again): the size hints then hold the bounds alone.
void setSameBoundsAsJuceDoes(juce::Component& window);
// Returns once the X server has handled every request of JUCE's connection, and so has sent the
// events they made to every client that watches for them.
void syncWithXServer();

// A page layout whose main module is an intraday chart (min.json is the page F3 opens).
inline const char* const intradayPage = R"({"CONTENTNAME": "MinuteView", "Archive": {"mainModule": true}})";

class ScratchDirectoryTest : public SkinnedFolderTest {
protected:
    ScratchDirectoryTest() : SkinnedFolderTest("qv_main_test") {}

    void SetUp() override;
    void TearDown() override;

    // Writes Page/<name> with the text.
    void writePage(const char* name, const char* json);
    // Runs the message loop until the condition holds, for at most thirty seconds: a loaded
    // machine's X server can take seconds to hand the keyboard focus over.
    static bool runUntil(const std::function<bool()>& condition) { return run_until::runUntil(condition, 30000); }
    void runMessages(int milliseconds = 50) { juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds); }
};

class MainWindow;
class QueuedXEventsWatch;

// The program's main window over the scratch folder (min.json an intraday page, no landing page),
// for the tests under the user's own pointer and keys: events that a call read ahead of the
// message loop are handed to it, as in the program. Pushed notices show their pages through the
// fake browser host.
class LiveMainWindowTest : public ScratchDirectoryTest {
protected:
    LiveMainWindowTest();
    ~LiveMainWindowTest() override;

    void SetUp() override;
    void TearDown() override;

    // Whether the main window rests in its place with the server's keys, its content has the
    // program's, and the program has handled every event the server sent.
    bool mainWindowHasTheKeys() const;

    // A notice pushed to the main window from the data module's thread, as the push channel
    // brings one; then, once its view's host has started (noticeHostStarted), the host's word
    // that its page is drawn (noticeDrawn), upon which it slides in of its own accord until it
    // stands in its place over the main window (noticeInPlace).
    void pushNotice();
    static bool noticeHostStarted();
    static void noticeDrawn();
    static bool noticeInPlace();

    RecordingDataModule data;
    std::unique_ptr<MainWindow> window;

private:
    std::unique_ptr<QueuedXEventsWatch> queuedEvents;
};
