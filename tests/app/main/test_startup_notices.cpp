// What the start-up tells the user: settings that could not be read, and the stored files set
// aside as damaged; and texts from outside that no reader may choke on.
#include "main_test_support.h"

#include "account/service/account_json.h"
#include "look/dialogs/message_components.h"
#include "shell/main/pushed_messages.h"
#include "shell/main/startup_notices.h"
#include "shell/main/unsaved_at_quit.h"
#include "look/settings/damaged_files.h"
#include "formula/formula_store.h"
#include "platform/settings.h"
#include "test_support/modal_dialogs.h"

namespace {

// A million "[" would take a recursive parser a stack frame each.
const juce::String hostileTexts[] = {
    juce::String::repeatedString("[", 1000000),
    juce::String::repeatedString("{\"type\":", 65000) + "1",
    R"({"type": 1, "no_read": )",
};

TEST(HostileJson, TextsFromOutsideReadAsNothing) {
    for (const auto& text : hostileTexts) {
        SCOPED_TRACE(text.substring(0, 16));
        EXPECT_EQ(pushed_messages::parsePushedMessage(text).type, 0);
        EXPECT_TRUE(account_json::parse(text).isVoid());
    }
    EXPECT_EQ(pushed_messages::parsePushedMessage(R"({"type": 1, "no_read": "2"})").noRead, "2");
    EXPECT_EQ(account_json::parse(R"({"code": 0})")["code"].toString(), "0");
}

class StartupNotices : public ScratchDirectoryTest {
protected:
    void SetUp() override {
        ScratchDirectoryTest::SetUp();
        damaged_files::takeUnshown();
    }

    // The texts of the notices shown while the action runs; each is closed with its OK button.
    template <typename Action>
    std::vector<juce::String> noticesShownBy(Action action) {
        std::vector<juce::String> shown;
        WhileModal closeEach([&shown](CQvCommonDialog& dialog) {
            std::function<ServiceComponent*(juce::Component&)> find = [&find](juce::Component& parent) -> ServiceComponent* {
                for (auto* child : parent.getChildren()) {
                    if (auto* notice = dynamic_cast<ServiceComponent*>(child))
                        return notice;
                    if (auto* found = find(*child))
                        return found;
                }
                return nullptr;
            };
            if (auto* notice = find(dialog)) {
                shown.push_back(notice->getText());
                notice->getOkButton().triggerClick();
            } else {
                dialog.exitModalState(0);
            }
        });
        action();
        return shown;
    }
};

TEST_F(StartupNotices, SettingsThatDidNotLoadAreNamedWithTheReason) {
    const auto damaged = dir.getChildFile("settings.json");
    ASSERT_TRUE(damaged.replaceWithText(R"({"gateway": {"host": )"));
    const auto badPort = dir.getChildFile("port.json");
    ASSERT_TRUE(badPort.replaceWithText(R"({"account": {"host": "127.0.0.1", "port": 99999999999}})"));
    const struct {
        juce::File file;
        const char* reasonHas;
    } cases[] = {{damaged, "line"},
                 {dir.getChildFile("missing.json"), ""},
                 {badPort, "account.port: \"99999999999\" is not a port from 1 to 65535"}};
    for (const auto& c : cases) {
        platform::Settings settings;
        ASSERT_FALSE(settings.load(c.file.getFullPathName().toStdString()));
        const auto text = startup_notices::settingsProblem(settings);
        SCOPED_TRACE(text);
        EXPECT_TRUE(text.contains(c.file.getFullPathName()));
        EXPECT_TRUE(text.contains(juce::String::fromUTF8("原因：")));
        EXPECT_TRUE(text.contains(c.reasonHas));
        const auto shown = noticesShownBy([&] { EXPECT_TRUE(startup_notices::tellSettingsProblem(settings)); });
        EXPECT_EQ(shown, std::vector<juce::String>{text});
    }

    ASSERT_TRUE(damaged.replaceWithText(R"({"gateway": {"host": "127.0.0.1"}})"));
    platform::Settings good;
    ASSERT_TRUE(good.load(damaged.getFullPathName().toStdString()));
    EXPECT_TRUE(startup_notices::settingsProblem(good).isEmpty());
    EXPECT_TRUE(noticesShownBy([&] { EXPECT_FALSE(startup_notices::tellSettingsProblem(good)); }).empty());
}

// What failed to save when no notice could show any more is kept for the next start, once.
TEST_F(StartupNotices, SavesThatFailedAtQuitAreToldAtTheNextStartOnce) {
    const auto note = unsaved_at_quit::noteFor(dir.getFullPathName().toStdString());
    EXPECT_NE(note, unsaved_at_quit::noteFor(dir.getChildFile("other").getFullPathName().toStdString()));
    unsaved_at_quit::keep(note, {});
    EXPECT_FALSE(std::filesystem::exists(note)) << "nothing failed: no note";
    const std::vector<unsaved_changes::Entry> failed = {{juce::String::fromUTF8("界面风格"), juce::String::fromUTF8("磁盘已满")},
                                                        {juce::String::fromUTF8("记住的账户"), "a \"b\"\n"}};
    unsaved_at_quit::keep(note, failed);
    const auto taken = unsaved_at_quit::take(note);
    ASSERT_EQ(taken.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(taken[i].what, failed[i].what);
        EXPECT_EQ(taken[i].reason, failed[i].reason);
    }
    EXPECT_TRUE(unsaved_at_quit::take(note).empty()) << "told once";
    // A note that cannot be read tells nothing and is gone.
    ASSERT_TRUE(juce::File(note.string()).replaceWithText("[{\"what\": 1"));
    EXPECT_TRUE(unsaved_at_quit::take(note).empty());
    EXPECT_FALSE(std::filesystem::exists(note));
}

TEST_F(StartupNotices, EveryDamagedFileIsToldInOneNoticeOnce) {
    // The formula store sets aside a system file it cannot read.
    const auto formulas = dir.getChildFile("Formula");
    ASSERT_TRUE(formulas.createDirectory().wasOk());
    ASSERT_TRUE(formulas.getChildFile("sysFormula.dat").replaceWithText("not a formula file"));
    formula::CFormulaMgr store(formulas.getFullPathName().toStdString(), 0x1234u);
    EXPECT_FALSE(store.loadFormulas());
    startup_notices::collectSetAsideStores(store);
    // And the page layout and settings readers set aside theirs.
    const auto layout = dir.getChildFile("Page").getChildFile("home.json");
    ASSERT_TRUE(layout.create().wasOk());
    ASSERT_TRUE(layout.replaceWithText("{"));
    damaged_files::setAside(layout, "cut off");

    const auto shown = noticesShownBy(startup_notices::tellDamagedFiles);
    ASSERT_EQ(shown.size(), 1u);
    for (const auto& path : {formulas.getChildFile("sysFormula.dat"), formulas.getChildFile("sysFormula.dat.damaged"),
                             layout, layout.getSiblingFile("home.json.damaged")})
        EXPECT_TRUE(shown[0].contains(path.getFullPathName())) << shown[0];
    EXPECT_TRUE(shown[0].contains("cut off"));
    EXPECT_TRUE(noticesShownBy(startup_notices::tellDamagedFiles).empty()) << "told once";
}

TEST(StartupNoticeText, AFileThatCouldNotBeMovedIsSaidToBeLeftAlone) {
    const auto text = startup_notices::damagedFilesNotice({{juce::File("/run/a.json"), {}, "no room"}});
    EXPECT_TRUE(text.contains("/run/a.json"));
    EXPECT_TRUE(text.contains(juce::String::fromUTF8("无法改名，文件保持原样")));
    EXPECT_TRUE(text.contains("no room"));
}

}  // namespace
