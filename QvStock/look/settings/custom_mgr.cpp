/*
 * Keeps one user's settings in memory as a JSON object and writes them to that user's file. load
 * binds the store to a file, getArchive and setArchive work on the copy in memory alone, and a
 * change starts a timer whose callback saves. A default file_ means there is nowhere to write.
 * Until load has run settings_ is void, and setArchive then drops what it is given.
 */
#include "look/settings/custom_mgr.h"

#include "look/settings/damaged_files.h"
#include "look/settings/json_reader.h"
#include "look/settings/owner_only.h"
#include "look/settings/safe_file_name.h"
#include "look/settings/unsaved_changes.h"
#include "look/text/utf8.h"

JUCE_IMPLEMENT_SINGLETON(CustomMgr)

namespace {

// The folder of a user's settings, or a default File when the name cannot be a folder name.
juce::File settingsFolderFor(const juce::String& userName) {
    const juce::File root = juce::File::getCurrentWorkingDirectory().getChildFile(CustomMgr::kFolderName);
    if (userName.isEmpty()) return root;
    if (!isPlainFileName(userName)) return {};
    return root.getChildFile(userName);
}

juce::var emptyStore() { return juce::var(new juce::DynamicObject()); }

}  // namespace

CustomMgr::~CustomMgr() {
    stopTimer();
    save();
    settings_ = juce::var();
    clearSingletonInstance();
}

juce::File CustomMgr::fileFor(const juce::String& userName) {
    const juce::File folder = settingsFolderFor(userName);
    return folder == juce::File() ? juce::File() : folder.getChildFile(kFileName);
}

bool CustomMgr::load(const juce::String& userName) {
    const juce::File file = fileFor(userName);
    // The old settings go out while file_ still names the old user's file; the lines below replace
    // both.
    if (file_ != juce::File() && file_ != file) save();

    settings_ = emptyStore();
    file_ = file;
    root_ = juce::File::getCurrentWorkingDirectory().getChildFile(kFolderName);
    if (file_ == juce::File() || !file_.existsAsFile()) return false;

    juce::var parsed;
    const auto outcome = json_reader::parseFile(file_, parsed);
    if (outcome.wasOk() && parsed.getDynamicObject() != nullptr) {
        settings_ = parsed;
        return true;
    }
    const auto reason = outcome.failed() ? outcome.getErrorMessage() : juce::String("it holds no object of settings");
    // A file that could not be moved is unbound, so that no later save writes over it. After a
    // move file_ stays, and the next save creates the file anew.
    if (damaged_files::setAside(file_, reason).movedTo == juce::File()) file_ = juce::File();
    return false;
}

bool CustomMgr::save() {
    if (file_ == juce::File() || settings_.isVoid()) return false;
    const auto what = utf8("个人设置与指标参数");
    if (!makeOwnerOnlyFolder(root_) || !makeOwnerOnlyFolder(file_.getParentDirectory())) {
        unsaved_changes::failed(what, utf8("无法建立文件夹 ") + file_.getParentDirectory().getFullPathName());
        return false;
    }
    return unsaved_changes::save(what, file_, juce::JSON::toString(settings_, false, 20));
}

void CustomMgr::getArchive(const juce::String& name, juce::var& result) const {
    if (settings_.isVoid()) return;
    const auto* object = settings_.getDynamicObject();
    // A var shares its object by reference; without the clone a caller's edit would change the
    // store.
    result = object != nullptr && name.isNotEmpty() ? object->getProperty(name).clone() : juce::var();
}

void CustomMgr::setArchive(const juce::String& name, const juce::var& value) {
    if (name.isEmpty()) return;
    if (auto* object = settings_.getDynamicObject()) {
        object->setProperty(name, value.clone());
        // A running timer is not restarted: changes at 0 and 900 ms are both written at about 1000
        // ms, and steady changes cannot put the write off.
        if (!isTimerRunning()) startTimer(kSaveDelayMs);
    }
}

void CustomMgr::timerCallback() {
    stopTimer();
    save();
}
