/*
 * Composes the start-up notices and shows them in modal dialogs. Damaged files take two steps: the
 * collect functions record them in the shared damaged_files list, and tellDamagedFiles later takes
 * whatever has not been shown and puts it into one dialog. Unsaved changes are taken from their
 * own list in the same way. The functions that return a text open no dialog, so the wording can be
 * had without showing anything.
 */
#include "shell/main/startup_notices.h"

#include <algorithm>

#include "QvData2/Qvdata.h"
#include "look/desktop/program_log.h"
#include "look/dialogs/message_dialogs.h"
#include "formula/formula_store.h"
#include "platform/settings.h"
#include "look/text/utf8.h"

namespace startup_notices {

namespace {

constexpr int noticeWidth = 600;

// An empty path becomes an empty juce::File, which damagedFilesNotice reads as a file that could
// not be renamed.
juce::File fileOf(const std::filesystem::path& path) {
    return path.empty() ? juce::File() : juce::File(utf8(path.string().c_str()));
}

// The data module names the cache file it moved ("<file>.bad-<time>"), not where it was.
void collectSetAsideCache() {
    char aside[1024] = {};
    char reason[1024] = {};
    if (!Qvdata_getSetAsideCache(aside, sizeof aside, reason, sizeof reason))
        return;
    const auto movedTo = utf8(aside);
    // The last marker is the one that counts, so a ".bad-" earlier in the path survives. For
    // "/a/x.dat.bad-12" cut is 8 and the original is "/a/x.dat"; with no marker cut is -1 and both
    // names are the same.
    const int cut = movedTo.lastIndexOf(".bad-");
    const auto original = cut > 0 ? movedTo.substring(0, cut) : movedTo;
    damaged_files::record({juce::File(original), juce::File(movedTo), utf8(reason)});
}

}  // namespace

void tellAnotherCopyRuns(const juce::File& runFolder) {
    juce::String text;
    text << utf8("程序已在这个目录中运行：") << "\n"
         << runFolder.getFullPathName() << "\n\n"
         << utf8("同一目录中只能运行一个程序，以免两个程序互相覆盖对方保存的自选股和设置。这次启动的程序将退出。");
    showNoticeDialog(utf8("程序已在运行"), text, noticeWidth, 260);
}

juce::String settingsProblem(const platform::Settings& settings) {
    // An empty text means there is no problem; tellSettingsProblem relies on this to decide
    // whether to show a dialog.
    if (settings.loaded())
        return {};
    const auto file = utf8(settings.file().string().c_str());
    auto reason = utf8(settings.error().c_str());
    // The notice already shows the path on its own line, so a leading "path: " is cut from the
    // reason; the 2 covers the colon and the space.
    if (reason.startsWith(file + ": "))
        reason = reason.substring(file.length() + 2);
    juce::String text;
    text << utf8("无法读取设置文件：") << "\n"
         << file << "\n\n"
         << utf8("原因：") << (reason.isEmpty() ? utf8("未知") : reason) << "\n\n"
         << utf8("没有行情服务器与账户服务的地址，程序不会连接行情。请修正或恢复这个文件，然后重新启动程序。");
    return text;
}

bool tellSettingsProblem(const platform::Settings& settings) {
    const auto text = settingsProblem(settings);
    if (text.isEmpty())
        return false;
    QV_PROGRAM_LOG(Error, "settings not loaded, nothing will be connected: " << settings.error());
    showNoticeDialog(utf8("设置文件有误"), text, noticeWidth, 320);
    return true;
}

void collectSetAsideStores(const formula::CFormulaMgr& formulas) {
    collectSetAsideCache();
    for (const auto& file : formulas.setAsideFiles())
        damaged_files::record({fileOf(file.original), fileOf(file.movedTo), utf8(file.reason.c_str())});
}

juce::String damagedFilesNotice(const std::vector<damaged_files::Entry>& entries) {
    juce::String text;
    text << utf8("以下文件已损坏，无法读取。程序没有删除它们，也不会写入它们：") << "\n";
    for (const auto& entry : entries) {
        text << "\n" << entry.original.getFullPathName() << "\n";
        // An empty movedTo means the file still lies under its original name, so no new name is
        // given.
        if (entry.movedTo == juce::File())
            text << utf8("无法改名，文件保持原样。") << "\n";
        else
            text << utf8("已改名为：") << entry.movedTo.getFullPathName() << "\n";
        text << utf8("原因：") << entry.reason << "\n";
    }
    return text;
}

void tellDamagedFiles() {
    const auto entries = damaged_files::takeUnshown();
    // Calls are queued from several places, and one that finds its entries already taken must not
    // open an empty dialog.
    if (entries.empty())
        return;
    // The height grows with the entries up to a limit: one file gives 290, four give 620, and five
    // would give 730 but are held at 640.
    const int height = std::min(640, 180 + 110 * static_cast<int>(entries.size()));
    showNoticeDialog(utf8("文件已损坏"), damagedFilesNotice(entries), noticeWidth, height);
}

juce::String unsavedChangesNotice(const std::vector<unsaved_changes::Entry>& entries) {
    juce::String text;
    text << utf8("以下修改未能保存，重新启动后不会保留；已保存的内容保持原样：") << "\n";
    for (const auto& entry : entries)
        text << "\n" << entry.what << "\n" << utf8("原因：") << entry.reason << "\n";
    return text;
}

void tellUnsavedChanges() {
    const auto entries = unsaved_changes::takeUnshown();
    if (entries.empty())
        return;
    // Entries are shorter here, 80 each: five give 580, and from six on the height stays at 640.
    const int height = std::min(640, 180 + 80 * static_cast<int>(entries.size()));
    showNoticeDialog(utf8("未能保存"), unsavedChangesNotice(entries), noticeWidth, height);
}

}  // namespace startup_notices
