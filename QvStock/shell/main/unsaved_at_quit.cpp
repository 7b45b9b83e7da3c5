#include "shell/main/unsaved_at_quit.h"

#include "look/desktop/program_log.h"
#include "look/settings/json_reader.h"
#include "look/settings/run_folder_files.h"
#include "look/settings/text_bytes.h"
#include "look/text/utf8.h"
#include "platform/file_save.h"
#include "platform/private_folder.h"
#include "platform/utf8.h"

namespace unsaved_at_quit {

namespace {

// A few stores, each with a short reason.
constexpr platform::json::Bounds kNoteBounds{64u << 10, 4};

// Whether the text shows as a line of the notice: not blank, and no character that shows as
// nothing or as garbage (a control character, half a surrogate pair, the replacement character).
bool showsCleanly(const juce::String& text) {
    if (text.trim().isEmpty())
        return false;
    const auto bytes = text_bytes::of(text);
    if (platform::firstInvalidUtf8(bytes) < bytes.size())
        return false;
    for (auto c = text.getCharPointer(); !c.isEmpty(); ++c) {
        const auto code = *c;
        const bool control = (code < 0x20 && code != '\n' && code != '\t') || (code >= 0x7f && code < 0xa0);
        if (control || code == 0xfffd)
            return false;
    }
    return true;
}

}  // namespace

std::filesystem::path noteFor(const std::filesystem::path& runFolder) {
    return run_folder_files::privatePath("unsaved-at-quit", runFolder) += ".json";
}

void keep(const std::filesystem::path& note, const std::vector<unsaved_changes::Entry>& entries) {
    if (entries.empty())
        return;
    juce::Array<juce::var> list;
    for (const auto& entry : entries) {
        auto* object = new juce::DynamicObject();
        object->setProperty("what", entry.what);
        object->setProperty("reason", entry.reason);
        list.add(juce::var(object));
    }
    const auto text = juce::JSON::toString(juce::var(list), true);
    std::string error;
    if (!platform::ensurePrivateFolder(note.parent_path(), &error)) {
        QV_PROGRAM_LOG(Error, "the saves that failed at quit cannot be kept for the next start: " << error);
        return;
    }
    const auto saved = platform::saveFile(note, std::string_view(text.toRawUTF8(), text.getNumBytesAsUTF8()));
    if (!saved)
        QV_PROGRAM_LOG(Error, "the saves that failed at quit cannot be kept for the next start: " << saved.message);
}

std::vector<unsaved_changes::Entry> take(const std::filesystem::path& note) {
    std::vector<unsaved_changes::Entry> entries;
    const juce::File file(utf8(note.string()));
    if (!file.exists())
        return entries;
    // Only this program, run by this user, writes into a folder that is this user's alone; a note
    // in any other (one another user made first, where the folder falls back to /tmp) is not ours
    // and is left as it is.
    std::string error;
    if (!platform::ensurePrivateFolder(note.parent_path(), &error)) {
        QV_PROGRAM_LOG(Error, "the saves that failed at the last quit are not read from " << note.string() << ": "
                                                                                           << error);
        return entries;
    }
    juce::var list;
    const auto outcome = json_reader::parseFile(file, list, kNoteBounds);
    if (outcome.failed())
        QV_PROGRAM_LOG(Error, "the saves that failed at the last quit cannot be read from " << note.string() << ": "
                                                                                        << outcome.getErrorMessage());
    if (const auto* items = list.getArray())
        for (const auto& item : *items) {
            if (!item["what"].isString() || !item["reason"].isString())
                continue;
            const unsaved_changes::Entry entry{item["what"].toString(), item["reason"].toString()};
            if (showsCleanly(entry.what) && showsCleanly(entry.reason))
                entries.push_back(entry);
            else
                QV_PROGRAM_LOG(Error, "an entry of the saves that failed at the last quit is left out, it would show "
                                      "blank or garbled: " << juce::JSON::toString(item, true));
        }
    file.deleteFile();
    return entries;
}

}  // namespace unsaved_at_quit
