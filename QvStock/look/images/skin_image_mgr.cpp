/*
 * Keeps a table from image id to three picture files. Loading a skin only records the paths; the
 * pictures are decoded when an id is first requested and then kept until the next skin load.
 * Relative folders resolve against the current working directory.
 */
#include "look/images/skin_image_mgr.h"

#include "look/images/stored_image.h"
#include "look/images/skin_image_table.h"
#include "look/settings/safe_file_name.h"
#include "look/text/utf8.h"

JUCE_IMPLEMENT_SINGLETON(CSkinImageMgr)

CSkinImageMgr::~CSkinImageMgr() { clearSingletonInstance(); }

void CSkinImageMgr::loadSkin(const juce::String& folder) {
    table_.clear();
    for (const auto& row : skinImageRows())
        addImages(folder, row.id, utf8(row.files[0].c_str()),
                  utf8(row.files[1].c_str()), utf8(row.files[2].c_str()));
}

void CSkinImageMgr::addImages(const juce::String& folder, int id, const juce::String& name0,
                              const juce::String& name1, const juce::String& name2) {
    // A row counts only when all three names are given and all three files exist.
    if (name0.isEmpty() || name1.isEmpty() || name2.isEmpty()) return;
    // The first complete row for an id wins.
    if (table_.count(id) != 0) return;

    const juce::File dir = juce::File::getCurrentWorkingDirectory().getChildFile(folder);
    std::vector<juce::File> files = {dir.getChildFile(name0), dir.getChildFile(name1), dir.getChildFile(name2)};
    for (const auto& file : files)
        if (!file.existsAsFile()) return;
    table_.emplace(id, Entry{std::move(files), {}});
}

bool CSkinImageMgr::getImages(int id, std::vector<juce::Image>& out) {
    out.clear();
    const auto it = table_.find(id);
    if (it == table_.end()) return false;
    Entry& entry = it->second;
    // An empty list means not decoded yet.
    if (entry.images.empty())
        for (const auto& file : entry.files) entry.images.push_back(stored_image::load(file));
    out = entry.images;
    return true;
}

juce::Image CSkinImageMgr::loadHeadPortrait(const juce::String& name) const {
    // Refuses names that aren't plain file names before building a path from them.
    if (!isPlainFileName(name)) return {};
    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile(kHeadPortraitFolder).getChildFile(name + ".png");
    return stored_image::load(file);
}
