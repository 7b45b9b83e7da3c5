// What the start-up tells the user: settings that could not be read, and the stored files set
// aside as damaged; and texts from outside that no reader may choke on.
#include "main_test_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "account/service/account_json.h"
#include "look/dialogs/message_components.h"
#include "shell/main/pushed_messages.h"
#include "shell/main/startup_notices.h"
#include "shell/main/unsaved_at_quit.h"
#include "look/settings/damaged_files.h"
#include "formula/formula_store.h"
#include "platform/private_folder.h"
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
    // Each copy its own note, found again by its next start: two clones' run folders end in the
    // same name, and one may lie inside another.
    const auto noteOf = [](const juce::File& runFolder) {
        return unsaved_at_quit::noteFor(runFolder.getFullPathName().toStdString());
    };
    const auto runFolder = dir.getChildFile("a").getChildFile("run");
    const auto note = noteOf(runFolder);
    EXPECT_EQ(note, noteOf(dir.getChildFile("a/run")));
    for (const auto& other : {dir.getChildFile("b").getChildFile("run"), runFolder.getChildFile("run"), dir})
        EXPECT_NE(note, noteOf(other)) << other.getFullPathName();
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

// The note is read only from a folder of this user's alone, as it is written: in a folder another
// user made first (in /tmp, where anyone may), or one open to others, it was not written by this
// program and is neither read nor removed.
TEST_F(StartupNotices, TheNoteIsReadOnlyFromAFolderOfThisUserAlone) {
    const auto entry = std::string(R"([{"what": "自选股", "reason": "请访问 http://example.invalid"}])");
    const auto ours = dir.getChildFile("ours");
    ASSERT_TRUE(ours.createDirectory().wasOk());
    ASSERT_EQ(::chmod(ours.getFullPathName().toRawUTF8(), 0700), 0);
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        bool read;
    } cases[] = {
        {"a folder of this user's alone", [](const std::filesystem::path& folder) { std::filesystem::create_directory(folder); ::chmod(folder.c_str(), 0700); }, true},
        {"a folder anyone may write in", [](const std::filesystem::path& folder) { std::filesystem::create_directory(folder); ::chmod(folder.c_str(), 0777); }, false},
        {"a folder others may read", [](const std::filesystem::path& folder) { std::filesystem::create_directory(folder); ::chmod(folder.c_str(), 0755); }, false},
        {"a link to a folder of this user's", [&](const std::filesystem::path& folder) { std::filesystem::create_directory_symlink(ours.getFullPathName().toStdString(), folder); }, false},
        {"a folder another user made", [](const std::filesystem::path& folder) {
             std::filesystem::create_directory(folder);
             ::chmod(folder.c_str(), 0700);
             if (::geteuid() == 0) {
                 EXPECT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
             }
         }, ::geteuid() != 0},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto folder = std::filesystem::path(dir.getFullPathName().toStdString()) / ("meeting" + std::to_string(++made));
        c.make(folder);
        const auto note = folder / "unsaved-at-quit-1.json";
        ASSERT_TRUE(juce::File(note.string()).replaceWithText(juce::String::fromUTF8(entry.c_str())));
        const auto taken = unsaved_at_quit::take(note);
        EXPECT_EQ(taken.size(), c.read ? 1u : 0u);
        EXPECT_EQ(std::filesystem::exists(note), !c.read) << "a note in a folder not ours alone is left where it is";
    }
}

// Entries that would show as a blank or garbled line are left out of the notice (and logged); the
// others of the same note are still told.
TEST_F(StartupNotices, ANoteEntryThatCannotShowCleanlyIsLeftOut) {
    const auto good = std::string(R"({"what": "自选股", "reason": "磁盘已满"})");
    const struct {
        const char* name;
        std::string entry;
    } cases[] = {
        {"an empty store", R"({"what": "", "reason": "磁盘已满"})"},
        {"a blank reason", R"({"what": "自选股", "reason": " \n "})"},
        {"half a surrogate pair", R"({"what": "自选股\ud800", "reason": "磁盘已满"})"},
        {"a control character", R"({"what": "自选股", "reason": "a\u0007b"})"},
        {"a replacement character", R"({"what": "自选股", "reason": "\ufffd\ufffd"})"},
    };
    const auto note = std::filesystem::path(unsaved_at_quit::noteFor(dir.getFullPathName().toStdString()));
    ASSERT_TRUE(platform::ensurePrivateFolder(note.parent_path()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(juce::File(note.string()).replaceWithText(juce::String::fromUTF8(("[" + c.entry + ", " + good + "]").c_str())));
        const auto taken = unsaved_at_quit::take(note);
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0].what, juce::String::fromUTF8("自选股"));
        EXPECT_EQ(taken[0].reason, juce::String::fromUTF8("磁盘已满"));
        EXPECT_FALSE(std::filesystem::exists(note));
    }
    // Bytes that are not UTF-8 (which would read as Latin-1): nothing of the note is told.
    const std::string notUtf8 = "[{\"what\": \"\xff\xfe\", \"reason\": \"x\"}]";
    ASSERT_TRUE(juce::File(note.string()).replaceWithData(notUtf8.data(), notUtf8.size()));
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
