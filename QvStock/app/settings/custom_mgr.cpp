#include "app/settings/custom_mgr.h"

#include "app/settings/atomic_file.h"
#include "app/settings/safe_file_name.h"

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
    save();
    settings_ = juce::var();
    clearSingletonInstance();
}

bool CustomMgr::load(const juce::String& userName) {
    const juce::File folder = settingsFolderFor(userName);
    const juce::File file = folder == juce::File() ? juce::File() : folder.getChildFile(kFileName);
    if (file_ != juce::File() && file_ != file) save();

    settings_ = emptyStore();
    file_ = file;
    if (file_ == juce::File() || !file_.existsAsFile()) return false;

    const juce::String text = file_.loadFileAsString();
    if (text.trim().isEmpty()) return true;

    juce::var parsed;
    if (juce::JSON::parse(text, parsed).wasOk() && (parsed.isObject() || parsed.isArray())) {
        settings_ = parsed;
        return true;
    }

    // Keep the unreadable file for whoever wants to look at it; when it cannot be moved,
    // leave it alone and keep this run's settings in memory only.
    const juce::File aside = file_.getSiblingFile(file_.getFileName() + ".bad").getNonexistentSibling(false);
    if (!file_.moveFileTo(aside)) file_ = juce::File();
    return false;
}

bool CustomMgr::save() {
    if (file_ == juce::File() || settings_.isVoid()) return false;
    if (!file_.getParentDirectory().createDirectory()) return false;
    return replaceFileAtomically(file_, juce::JSON::toString(settings_, false, 20));
}

void CustomMgr::getArchive(const juce::String& name, juce::var& result) const {
    if (settings_.isVoid()) return;
    const auto* object = settings_.getDynamicObject();
    result = object != nullptr && name.isNotEmpty() ? object->getProperty(name).clone() : juce::var();
}

void CustomMgr::setArchive(const juce::String& name, const juce::var& value) {
    if (name.isEmpty()) return;
    if (auto* object = settings_.getDynamicObject()) object->setProperty(name, value.clone());
}
