/*
 * Builds the paths of the drawing files and writes or sets aside the files themselves. The one
 * shared state is the account pointer: drawLineFolder reads it afresh on each call, so a changed
 * login shows in the next path asked for. A default File stands for "no place to keep this" and
 * passes from drawLineFolder through linesFile and optionsFile to the caller.
 */
#include "drawing/drawing_files.h"

#include "frame/menu/current_account.h"
#include "look/settings/owner_only.h"
#include "look/settings/damaged_files.h"
#include "look/settings/safe_file_name.h"
#include "look/settings/unsaved_changes.h"
#include "look/text/utf8.h"

namespace drawing_files {

namespace {
CurrentAccount* account = nullptr;
}

void setAccount(CurrentAccount* newAccount) { account = newAccount; }

juce::File drawLineFolder() {
    const auto working = juce::File::getCurrentWorkingDirectory();
    if (working.getFullPathName().isEmpty())
        return {};
    auto folder = working.getChildFile("UserCustom");
    if (account != nullptr)
        if (const auto* user = account->currentUser(); user != nullptr && user->name.isNotEmpty()) {
            if (!isPlainFileName(user->name))
                return {};
            folder = folder.getChildFile(user->name);
        }
    return folder.getChildFile("DrawLine");
}

juce::File linesFile(const juce::File& folder, const juce::String& code) {
    if (folder == juce::File() || !isPlainFileName(code))
        return {};
    return folder.getChildFile(code + ".json");
}

juce::File optionsFile(const juce::File& folder) {
    if (folder == juce::File())
        return {};
    return folder.getChildFile("LineOption.json");
}

bool write(const juce::File& file, const juce::String& text) {
    // The folders from "UserCustom" (or the first one missing) down to the file's.
    const auto working = juce::File::getCurrentWorkingDirectory();
    juce::Array<juce::File> folders;
    // Walks upward and inserts at the front, so that parents come before their children:
    // UserCustom, then the account's folder, then DrawLine. The walk ends at the working
    // directory, which is not its own child and is left as it is.
    for (auto folder = file.getParentDirectory(); folder.isAChildOf(working); folder = folder.getParentDirectory())
        folders.insert(0, folder);
    const auto what = utf8("画线");
    // The first folder that fails ends the write before the file is touched.
    for (const auto& folder : folders)
        if (!makeOwnerOnlyFolder(folder)) {
            unsaved_changes::failed(what, utf8("无法建立文件夹 ") + folder.getFullPathName());
            return false;
        }
    return unsaved_changes::save(what, file, text);
}

bool setAside(const juce::File& file, const juce::String& reason) {
    return damaged_files::setAside(file, reason).movedTo != juce::File();
}

}  // namespace drawing_files
