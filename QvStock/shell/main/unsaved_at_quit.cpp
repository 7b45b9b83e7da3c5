#include "shell/main/unsaved_at_quit.h"

#include "look/desktop/program_log.h"
#include "look/settings/json_reader.h"
#include "look/text/utf8.h"
#include "platform/file_save.h"
#include "platform/private_folder.h"

namespace unsaved_at_quit {

namespace {

// A few stores, each with a short reason.
constexpr platform::json::Bounds kNoteBounds{64u << 10, 4};

}  // namespace

std::filesystem::path noteFor(const std::filesystem::path& runFolder) {
    const auto name = juce::String::toHexString(utf8(runFolder.string()).hashCode64());
    return platform::defaultPrivateFolder() / ("unsaved-at-quit-" + name.toStdString() + ".json");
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
    juce::var list;
    const auto outcome = json_reader::parseFile(file, list, kNoteBounds);
    if (outcome.failed())
        QV_PROGRAM_LOG(Error, "the saves that failed at the last quit cannot be read from " << note.string() << ": "
                                                                                        << outcome.getErrorMessage());
    if (const auto* items = list.getArray())
        for (const auto& item : *items)
            if (item["what"].isString() && item["reason"].isString())
                entries.push_back({item["what"].toString(), item["reason"].toString()});
    file.deleteFile();
    return entries;
}

}  // namespace unsaved_at_quit
