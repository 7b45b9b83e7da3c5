/*
 * Keeps the current user's groups of securities in memory and writes them to a cache when they
 * change. One map holds each group's records, another its codes, and groupOrder the order of the
 * groups; a group belongs in all three, and the editing methods change them together. load fills
 * them, and a failed read sets readFailed, which stops saving until the next load clears it.
 * Adding, removing and renaming end in changed, which saves and then tells the listeners, while
 * setGroupCodes only saves.
 */
#include "quotes/store/my_stock_local_data.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "look/settings/unsaved_changes.h"
#include "look/text/utf8.h"
#include "quotes/model/quote_data.h"

namespace {

// The limit is ten times the width of one Chinese character at this font size: about ten of those
// fit, and more of narrower letters.
bool tooWide(const juce::String& name) {
    const juce::Font font(14.0f);
    return font.getStringWidthFloat(name) > 10.0f * font.getStringWidthFloat(utf8("测"));
}

// Only the code and the name are kept; the rest of the record is zero. The last byte of each is
// forced to zero, so that both end within their fields.
ObjInfo storedRecord(const ObjInfo& record) {
    ObjInfo stored;
    std::memset(&stored, 0, sizeof(stored));
    std::memcpy(stored.Code, record.Code, sizeof(stored.Code));
    std::memcpy(stored.CNName, record.CNName, sizeof(stored.CNName));
    stored.Code[sizeof(stored.Code) - 1] = '\0';
    stored.CNName[sizeof(stored.CNName) - 1] = '\0';
    return stored;
}

// What stands for a group of the user's own without securities in the cache, which keeps groups
// as their rows (the default group is there in any case).
ObjInfo emptyRow() {
    ObjInfo row;
    std::memset(&row, 0, sizeof(row));
    return row;
}

// The system's error number a database error stands for, where it names one.
int systemErrorOf(const std::string& databaseError) {
    if (databaseError.find("disk is full") != std::string::npos)
        return ENOSPC;
    if (databaseError.find("readonly") != std::string::npos)
        return EROFS;
    return 0;
}

}  // namespace

JUCE_IMPLEMENT_SINGLETON(MyStockLocalData)

MyStockLocalData::MyStockLocalData(WatchListCache& watchListCache) : cache(&watchListCache) {}

MyStockLocalData::~MyStockLocalData() {
    save();
    if (WatchListStore::installed() == this)
        WatchListStore::install(nullptr);
    clearSingletonInstance();
}

void MyStockLocalData::load() {
    recordsByGroup.clear();
    codesByGroup.clear();
    groupOrder.clear();
    readFailed = false;
    const auto* user = currentAccount != nullptr ? currentAccount->currentUser() : nullptr;
    if (user == nullptr)
        return;
    // The default group is there whatever was stored (an empty one is not stored), and first.
    groupOrder.push_back(defaultGroupKey);
    recordsByGroup[defaultGroupKey];
    codesByGroup[defaultGroupKey];
    const auto userName = user->name.toStdString();
    const auto names = cache->readGroupNames(userName);
    if (!names.has_value()) {
        readFailed = true;
    } else {
        for (const auto& name : *names) {
            if (name.empty())
                continue;
            const auto records = cache->readGroup(userName, name);
            // A group that can't be read is left out, but the others still load. readFailed then
            // keeps save from writing the incomplete lists over the stored ones.
            if (!records.has_value()) {
                readFailed = true;
                continue;
            }
            std::vector<ObjInfo> kept;
            std::vector<juce::String> codes;
            for (const auto& record : *records) {
                if (record.Code[0] == '\0')
                    continue;
                // Pushed in step, so a security has the same position in both lists; removeStock
                // tries that position first.
                kept.push_back(storedRecord(record));
                codes.push_back(codeOf(record));
            }
            // A group without securities is stored as one empty row: it stays, empty.
            const auto key = utf8(name);
            if (std::find(groupOrder.begin(), groupOrder.end(), key) == groupOrder.end())
                groupOrder.push_back(key);
            recordsByGroup[key] = std::move(kept);
            codesByGroup[key] = std::move(codes);
        }
    }
}

bool MyStockLocalData::save() {
    const auto* user = currentAccount != nullptr ? currentAccount->currentUser() : nullptr;
    if (user == nullptr || readFailed)
        return false;
    std::vector<WatchListCache::Group> groups;
    for (const auto& name : groupOrder) {
        const auto& records = recordsByGroup.at(name);
        if (!records.empty())
            groups.emplace_back(name.toStdString(), records);
        else if (name != defaultGroupKey)
            groups.emplace_back(name.toStdString(), std::vector<ObjInfo>{emptyRow()});
    }
    std::string error;
    const auto what = utf8("自选股");
    if (!cache->save(user->name.toStdString(), groups, error)) {
        unsaved_changes::failed(what, unsaved_changes::reasonFor(systemErrorOf(error)), utf8(error.c_str()));
        return false;
    }
    unsaved_changes::succeeded(what);
    return true;
}

// The first failing check decides: a name that is too wide and has a comma gives nameTooWide. A
// name already taken passes here; checkNewGroupName and renameGroup look for that.
int MyStockLocalData::checkGroupName(const juce::String& name) const {
    if (name.isEmpty())
        return nameEmpty;
    if (tooWide(name))
        return nameTooWide;
    if (name.equalsIgnoreCase(defaultGroupTitle) || name.containsChar(','))
        return nameNotAllowed;
    return done;
}

bool MyStockLocalData::hasGroup(const juce::String& name) const {
    return name.isNotEmpty() && recordsByGroup.count(name) > 0;
}

int MyStockLocalData::checkNewGroupName(const juce::String& name) const {
    const int code = checkGroupName(name);
    if (code != done)
        return code;
    return hasGroup(name) ? nameNotAllowed : done;
}

int MyStockLocalData::addGroup(const juce::String& name) {
    const int code = checkNewGroupName(name);
    if (code != done)
        return code;
    // A zeroed record has no code, so addStock creates the group and stops there; success comes
    // back as groupCreated, not done.
    ObjInfo empty;
    std::memset(&empty, 0, sizeof(empty));
    return addStock(empty, name);
}

int MyStockLocalData::removeGroup(const juce::String& name) {
    if (name.equalsIgnoreCase(defaultGroupKey))
        return defaultGroupKept;
    // The name leaves all three lists together. One left in groupOrder alone would make the lookup
    // with at in save throw.
    const int result = recordsByGroup.erase(name) > 0 ? done : noSuchGroup;
    codesByGroup.erase(name);
    groupOrder.erase(std::remove(groupOrder.begin(), groupOrder.end(), name), groupOrder.end());
    changed(name, groupContentsChanged, {});
    return result;
}

int MyStockLocalData::renameGroup(const juce::String& oldName, const juce::String& newName) {
    if (recordsByGroup.count(oldName) == 0)
        return noSuchGroup;
    const int code = checkGroupName(newName);
    if (code != done)
        return code;
    // Tested before the search for another group of that name, which would find this very group
    // and refuse. Nothing is saved or told.
    if (newName == oldName)
        return done;
    // Another group's name: refused, so that group keeps its securities.
    if (recordsByGroup.count(newName) > 0)
        return nameNotAllowed;
    // Moved out before the erase destroys them. The new name then takes the old one's place in the
    // order: default, A, B with A renamed to C becomes default, C, B.
    auto records = std::move(recordsByGroup[oldName]);
    auto codes = std::move(codesByGroup[oldName]);
    recordsByGroup.erase(oldName);
    codesByGroup.erase(oldName);
    recordsByGroup[newName] = std::move(records);
    codesByGroup[newName] = std::move(codes);
    std::replace(groupOrder.begin(), groupOrder.end(), oldName, newName);
    changed(newName, groupRenamed, oldName);
    return done;
}

int MyStockLocalData::addStock(const ObjInfo& record, const juce::String& group) {
    // A group counts as new if either map lacks it; the missing part is created below and an
    // existing part is left as it is.
    const bool isNew = recordsByGroup.count(group) == 0 || codesByGroup.count(group) == 0;
    if (isNew) {
        const int code = checkGroupName(group);
        if (code != done)
            return code;
        // The count includes the default group. Once maxGroups is reached a new name is refused,
        // before anything has been created for it.
        if (recordsByGroup.count(group) == 0 && static_cast<int>(recordsByGroup.size()) >= maxGroups)
            return tooManyGroups;
        if (recordsByGroup.count(group) == 0)
            groupOrder.push_back(group);
        recordsByGroup[group];
        codesByGroup[group];
    }
    const auto code = codeOf(record);
    if (code.isEmpty()) {
        if (!isNew)
            return nothingToAdd;
        changed(group, groupCreatedEmpty, {});
        return groupCreated;
    }
    auto& codes = codesByGroup[group];
    // A code already in the group isn't added twice; the call still returns done and tells the
    // listeners.
    if (std::find(codes.begin(), codes.end(), code) == codes.end()) {
        auto& records = recordsByGroup[group];
        if (static_cast<int>(records.size()) >= maxCodesPerGroup)
            return groupFull;
        records.push_back(storedRecord(record));
        codes.push_back(code);
    }
    changed(group, groupContentsChanged, {});
    return done;
}

int MyStockLocalData::removeStock(const juce::String& code, const juce::String& group) {
    if (recordsByGroup.count(group) == 0 || codesByGroup.count(group) == 0)
        return noSuchGroup;
    auto& codes = codesByGroup[group];
    auto& records = recordsByGroup[group];
    const auto at = std::find(codes.begin(), codes.end(), code);
    if (at == codes.end())
        return codeNotInGroup;
    const auto position = static_cast<size_t>(at - codes.begin());
    // The position found in codes is tried in records first. If the lists differ in order, each is
    // searched for itself: with codes a, b and records b, a, removing b finds position 1 holding
    // a, and the search then takes record 0.
    if (position < records.size() && codeOf(records[position]).equalsIgnoreCase(code)) {
        records.erase(records.begin() + static_cast<long>(position));
        codes.erase(at);
    } else {
        const auto record = std::find_if(records.begin(), records.end(),
                                         [&code](const ObjInfo& r) { return codeOf(r).equalsIgnoreCase(code); });
        if (record != records.end())
            records.erase(record);
        const auto text = std::find_if(codes.begin(), codes.end(),
                                       [&code](const juce::String& c) { return c.equalsIgnoreCase(code); });
        if (text != codes.end())
            codes.erase(text);
    }
    changed(group, groupContentsChanged, {});
    return done;
}

void MyStockLocalData::setGroupCodes(const juce::String& group, const std::vector<juce::String>& codes,
                                     const std::vector<ObjInfo>& records) {
    if (recordsByGroup.count(group) == 0 || codesByGroup.count(group) == 0)
        return;
    // Both lists are taken as given, so the caller must pass them for the same securities and in
    // the same order. They are saved, but no listener is told.
    codesByGroup[group] = codes;
    recordsByGroup[group] = records;
    save();
}

const std::vector<juce::String>* MyStockLocalData::codesOf(const juce::String& group) const {
    const auto found = codesByGroup.find(group);
    return found == codesByGroup.end() ? nullptr : &found->second;
}

bool MyStockLocalData::isMyStock(const juce::String& code) const {
    if (code.isEmpty())
        return false;
    for (const auto& [name, codes] : codesByGroup)
        if (std::find(codes.begin(), codes.end(), code) != codes.end())
            return true;
    return false;
}

int MyStockLocalData::getGroupCodes(juce::Array<ObjInfo>& out, const juce::String& group) const {
    const auto found = recordsByGroup.find(group);
    if (found == recordsByGroup.end())
        return noSuchGroup;
    for (const auto& record : found->second)
        out.add(record);
    return done;
}

void MyStockLocalData::copyGroupCodes(const juce::String& group, std::vector<juce::String>& codes) const {
    // An unknown group leaves the caller's list as it was; a known one replaces it.
    if (const auto* found = codesOf(group))
        codes = *found;
}

juce::String MyStockLocalData::getGroupCodesText(const juce::String& group) const {
    const auto found = recordsByGroup.find(group);
    if (found == recordsByGroup.end())
        return {};
    juce::StringArray codes;
    for (const auto& record : found->second)
        codes.add(codeOf(record));
    return codes.joinIntoString(",");
}

void MyStockLocalData::getGroupNames(juce::StringArray& names) const {
    for (const auto& name : groupOrder)
        names.add(name);
}

void MyStockLocalData::getUserGroupNames(juce::StringArray& names) const {
    for (const auto& name : groupOrder)
        if (!name.equalsIgnoreCase(defaultGroupKey))
            names.add(name);
}

// Follows the group's own order and doesn't wrap round: in a, b, c a step of 1 from b gives c, and
// from c it gives c again. An unknown group or code also returns the code unchanged.
juce::String MyStockLocalData::getAdjacentCode(const juce::String& code, const juce::String& group, int step) const {
    const auto* codes = codesOf(group);
    if (codes == nullptr)
        return code;
    const auto at = std::find(codes->begin(), codes->end(), code);
    if (at == codes->end())
        return code;
    const long position = (at - codes->begin()) + step;
    if (position < 0 || position >= static_cast<long>(codes->size()))
        return code;
    return (*codes)[static_cast<size_t>(position)];
}

juce::StringArray MyStockLocalData::fillGroupMenu(juce::PopupMenu& menu, int firstId, const juce::String& code,
                                                  bool contains) const {
    juce::StringArray texts;
    int n = 0;
    for (const auto& name : groupOrder) {
        const auto* codes = codesOf(name);
        const bool holds = codes != nullptr && std::find(codes->begin(), codes->end(), code) != codes->end();
        if (holds == contains) {
            const auto text = name.equalsIgnoreCase(defaultGroupKey) ? defaultGroupTitle : name;
            menu.addItem(firstId + n, text, true, false);
            texts.add(text);
        }
        // Counts skipped groups too, so an item's id minus firstId is the group's place in
        // groupOrder. With firstId 100 and the third group the only match, its id is 102 although
        // it is the first item.
        ++n;
    }
    return texts;
}

void MyStockLocalData::removeListener(Listener* listener) {
    const auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found != listeners.end())
        listeners.erase(found);
}

void MyStockLocalData::tell(const juce::String& group, int kind, const juce::String& text) {
    const auto current = listeners;  // a listener may remove itself
    // Walks the copy but asks the live list before each call, so a listener removed by an earlier
    // one is not called. One added meanwhile waits for the next change.
    for (auto* listener : current)
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
            listener->onMyStockChanged(group, kind, text);
}

void MyStockLocalData::changed(const juce::String& group, int kind, const juce::String& text) {
    // Saved before telling. The result isn't used: after a failed save the change stays in memory
    // and the listeners still hear of it.
    save();
    tell(group, kind, text);
}
