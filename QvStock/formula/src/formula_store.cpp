/*
 * Keeps the list of formulas, finds and filters them, and manages the group names and the built-in
 * featured list. loadFormulas() reads the system file, the custom file and the common list in that
 * order and moves a damaged file aside; saveFormula() writes the custom file, and the destructor
 * writes the common list. What went wrong while loading is remembered and decides later what may
 * be written. Adding or renaming keeps names unique, and the queries hand out pointers to the
 * stored formulas, not copies.
 */
#include "formula/formula_store.h"

#include "platform/log.h"
#include "store_files.h"
#include "text_helpers.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace formula {
namespace {

// Featured-list kinds.
constexpr std::int32_t kFeaturedAnyKind = 67;
// This value belongs to an entry and fits each request, while 67 belongs to a request and fits
// each entry.
constexpr std::int32_t kFeaturedAllKinds = 1;
constexpr std::int32_t kFeaturedOverlayKind = 65;
constexpr std::int32_t kFeaturedPaneKind = 68;

constexpr std::size_t kInitialsNameBytes = 127;

// The indicators the system shows first; their names are those of indicators of the
// system formula file.
std::vector<FeaturedIndicatorEntry> featuredIndicators() {
    // The name is held once because the three trend entries carry it as their last field, and
    // getFeaturedChildren() compares it byte for byte.
    const std::string head = "HV_TREND";
    return {
        {head, true, false, kFeaturedOverlayKind, ""},
        {"HV_BAND", false, true, kFeaturedOverlayKind, ""},
        {"HV_FUND", false, false, kFeaturedPaneKind, ""},
        {"HV_MOOD", false, false, kFeaturedPaneKind, ""},
        {"HV_WAVE", false, false, kFeaturedPaneKind, ""},
        {"HV_TREND_S", false, false, kFeaturedAllKinds, head},
        {"HV_TREND_M", false, false, kFeaturedAllKinds, head},
        {"HV_TREND_L", false, false, kFeaturedAllKinds, head},
        {"HV_GAME", false, false, kFeaturedAllKinds, ""},
        {"HV_CHIP", false, false, kFeaturedAllKinds, ""},
    };
}

// An entry of kind 65 answers requests for 65 and 67 but not for 68; an entry of kind 1 answers
// all of them.
bool kindMatches(const FeaturedIndicatorEntry& entry, std::int32_t kind) {
    return kind == kFeaturedAnyKind || entry.kind == kFeaturedAllKinds || entry.kind == kind;
}

// The pointer leads into the vector and is void as soon as a group is added or removed.
FormulaGroupList* findGroup(std::vector<FormulaGroupList>& groups, const std::string& name) {
    const auto it = std::find_if(groups.begin(), groups.end(), [&](const FormulaGroupList& g) { return g.name == name; });
    return it == groups.end() ? nullptr : &*it;
}

}  // namespace

CFormulaMgr::CFormulaMgr(std::filesystem::path folder, std::optional<std::uint32_t> fileConstant)
    : folder_(std::move(folder)), fileConstant_(fileConstant), featured_(featuredIndicators()) {
    // These five categories exist from the start. The ids 4, 5 and 6 have names as well, but no
    // list until mergeCategory() brings them in; up to then addGroup() returns false for them.
    for (std::int32_t id : {0, 1, 2, 3, 20}) categories_[id] = FormulaGroupList{id, getCategoryName(id), {}};
}

CFormulaMgr::~CFormulaMgr() {
    // A store that never loaded would write over the user's list with an empty one.
    if (!loaded_ || !commonWritable_) return;
    std::string error;
    // Just the common list is written here, so changed formulas must be saved with saveFormula()
    // beforehand. The error text is dropped, as a destructor has no way to return it.
    StoreFiles::writeCommonFile(*this, folder_ / kCommonFile, error);
}

// Renames a file that cannot be read, so that a later save does not destroy it. The names tried
// are .damaged, then .damaged-2 up to .damaged-999, so copies set aside earlier survive. Returns
// whether the file was moved.
bool CFormulaMgr::setAside(const std::filesystem::path& file, const std::string& reason) {
    SetAsideFile entry{file, {}, reason};
    std::error_code ec;
    for (int n = 1; n < 1000 && entry.movedTo.empty(); ++n) {
        std::filesystem::path target = file;
        target += n == 1 ? ".damaged" : ".damaged-" + std::to_string(n);
        // A name that is taken, or that cannot be checked, is passed over.
        if (std::filesystem::exists(target, ec) || ec) continue;
        std::filesystem::rename(file, target, ec);
        // If the rename itself fails, another number is not tried.
        if (ec) break;
        entry.movedTo = target;
    }
    if (entry.movedTo.empty()) {
        QV_LOG_AT(platform::log::kMainLogger, platform::log::Level::Error,
                  "formula store: cannot read " << file.string() << " (" << reason
                                                << ") and cannot set it aside; it is left as it is");
    } else {
        QV_LOG_AT(platform::log::kMainLogger, platform::log::Level::Error,
                  "formula store: cannot read " << file.string() << " (" << reason << "); set aside as "
                                                << entry.movedTo.string());
    }
    // Recorded even when the move failed: an entry with an empty movedTo is what makes
    // saveFormula() refuse to write over the file.
    setAside_.push_back(entry);
    return !entry.movedTo.empty();
}

// With a path, that single file is read and the result depends on it alone. Without one, the three
// files of the folder are read, and false can also mean that a part was loaded while something
// damaged was set aside; lastError_ then holds the reasons.
bool CFormulaMgr::loadFormulas(const std::filesystem::path& path) {
    // A further call reads nothing and returns true, even if the first one returned false for an
    // incomplete load.
    if (loaded_) return true;
    if (!fileConstant_) {
        lastError_ = "the setting formula.fileConstant is missing";
        return false;
    }
    const StoreFiles files(*fileConstant_);
    lastError_.clear();
    if (!path.empty()) {
        loaded_ = files.readFormulaFile(*this, path, lastError_) == FileStatus::ok;
        return loaded_;
    }
    // A missing system file is a broken installation, not a damaged file: nothing is read
    // and nothing written.
    std::string error;
    const FileStatus system = files.readFormulaFile(*this, folder_ / kSystemFile, error);
    if (system == FileStatus::missing) {
        lastError_ = error;
        return false;
    }
    bool complete = true;
    // Notes the damage, joins the reasons with a semicolon and tells whether the file could be
    // moved away.
    auto damaged = [&](const char* name, const std::string& reason) {
        complete = false;
        lastError_ += (lastError_.empty() ? "" : "; ") + reason;
        return setAside(folder_ / name, reason);
    };
    if (system == FileStatus::failed) damaged(kSystemFile, error);
    // No custom file yet: the user has made no formula.
    error.clear();
    // A missing file is not treated as damage, so `complete` stays true and nothing is set aside.
    if (files.readFormulaFile(*this, folder_ / kCustomFile, error) == FileStatus::failed) damaged(kCustomFile, error);
    // Must be set here, before the common list is read: at this point `complete` speaks for the
    // formula files alone, and a damaged common list would clear it as well.
    keepUnmatchedCommon_ = !complete;
    error.clear();
    // damaged() runs just when reading failed, because && stops early. Writing is forbidden if the
    // file also could not be moved; once it is out of the way, the destructor may write a new one.
    if (StoreFiles::readCommonFile(*this, folder_ / kCommonFile, error) == FileStatus::failed &&
        !damaged(kCommonFile, error))
        commonWritable_ = false;
    // Set even after an incomplete load, so the formulas that were read can be used and the
    // destructor may write the common list.
    loaded_ = true;
    return complete;
}

bool CFormulaMgr::saveFormula() {
    // Cleared before the early returns, so a refused save does not show the code of an earlier
    // write.
    lastWriteError_ = 0;
    if (!fileConstant_) {
        lastError_ = "the setting formula.fileConstant is missing";
        return false;
    }
    const std::filesystem::path custom = folder_ / kCustomFile;
    // A damaged custom file that still lies in its place holds the user's formulas. Writing now
    // would replace them with the list in memory, which lacks them.
    for (const SetAsideFile& file : setAside_) {
        if (file.original == custom && file.movedTo.empty()) {
            lastError_ = "the damaged " + custom.string() + " could not be set aside; it is not written over";
            return false;
        }
    }
    lastError_.clear();
    return StoreFiles(*fileConstant_).writeCustomFile(*this, folder_ / kCustomFile, lastError_, &lastWriteError_);
}

// Compares names byte for byte, so upper and lower case differ. It follows each pointer without a
// test, which works because addFormula() and addFormulas() let no null into the list.
FormulaList::const_iterator CFormulaMgr::findEntry(const std::string& name) const {
    return std::find_if(formulas_.begin(), formulas_.end(), [&](const FormulaPtr& f) { return f->getName() == name; });
}

// A formula of the same name is replaced, and the new one goes to the end of the list rather than
// to the old place.
bool CFormulaMgr::addFormula(FormulaPtr formula) {
    if (!formula) return false;
    deleteFormula(formula->getName());
    formulas_.push_back(std::move(formula));
    return true;
}

// Has the effect of calling addFormula() for each entry, but passes over the stored list once
// instead of searching it for every name. Null entries are skipped.
void CFormulaMgr::addFormulas(FormulaList formulas) {
    // Where each name last comes in the list: only that one is kept.
    std::unordered_map<std::string_view, std::size_t> last;
    for (std::size_t i = 0; i < formulas.size(); ++i)
        if (formulas[i]) last[formulas[i]->getName()] = i;
    // Removes the stored formulas whose names come in again. The keys of `last` are views into the
    // names of the incoming formulas, so those must not be renamed or released before the loop
    // below is done.
    formulas_.erase(std::remove_if(formulas_.begin(), formulas_.end(),
                                   [&](const FormulaPtr& f) { return last.count(f->getName()) != 0; }),
                    formulas_.end());
    // With A, B, A the map holds A at 2 and B at 1, so B and then the second A are appended.
    // Moving a pointer leaves the formula and its name where they are, and the views in `last`
    // stay valid.
    for (std::size_t i = 0; i < formulas.size(); ++i)
        if (formulas[i] && last.at(formulas[i]->getName()) == i) formulas_.push_back(std::move(formulas[i]));
}

bool CFormulaMgr::deleteFormula(const std::string& name) {
    const auto it = findEntry(name);
    if (it == formulas_.end()) return false;
    formulas_.erase(it);
    return true;
}

// Equal names succeed at once, without a check that the formula exists. Otherwise the new name
// must be free, since findEntry() would reach just the first of two formulas with one name.
bool CFormulaMgr::renameFormula(const std::string& oldName, const std::string& newName) {
    if (oldName == newName) return true;
    const auto it = findEntry(oldName);
    if (it == formulas_.end() || findEntry(newName) != formulas_.end()) return false;
    // This copy of the pointer keeps the formula alive while it is out of the list. setName() then
    // marks it as modified and no longer system, and it comes back at the end.
    FormulaPtr formula = *it;
    formulas_.erase(it);
    formula->setName(newName);
    formulas_.push_back(std::move(formula));
    return true;
}

FormulaPtr CFormulaMgr::findFormula(const std::string& name) const {
    if (name.empty()) return nullptr;
    const auto it = findEntry(name);
    return it == formulas_.end() ? nullptr : *it;
}

// The filter shared by the queries below. It empties `out` first and keeps the order of the store;
// what it copies are pointers, so a change made through a result is a change to the stored
// formula.
template <typename Keep>
void CFormulaMgr::collect(FormulaList& out, Keep keep) const {
    out.clear();
    std::copy_if(formulas_.begin(), formulas_.end(), std::back_inserter(out), [&](const FormulaPtr& f) { return keep(*f); });
}

void CFormulaMgr::getAllFormulas(FormulaList& out) const { out = formulas_; }

void CFormulaMgr::getFormulasByType(std::int32_t type, FormulaList& out) const {
    collect(out, [&](const CFormula& f) { return f.getType() == type; });
}

void CFormulaMgr::getFormulasByTypeAndGroup(std::int32_t type, const std::string& group, FormulaList& out) const {
    collect(out, [&](const CFormula& f) { return f.getType() == type && f.getGroupName() == group; });
}

void CFormulaMgr::getMainChartIndicators(FormulaList& out) const {
    collect(out, [](const CFormula& f) { return f.getType() == kIndicatorType && f.isMainChart(); });
}

void CFormulaMgr::getCommonFormulas(FormulaList& out) const {
    collect(out, [](const CFormula& f) { return f.isCommon(); });
}

// Compares the referred name with the upper-case form of `name`, so it relies on references being
// kept in upper case. The formula of that name itself is left out, whatever its own case.
void CFormulaMgr::getFormulasReferring(const std::string& name, FormulaList& out) const {
    const std::string upper = upperCaseGbk(name);
    collect(out, [&](const CFormula& f) {
        const auto& references = f.references();
        return upperCaseGbk(f.getName()) != upper && std::any_of(references.begin(), references.end(),
                                                                 [&](const FormulaReference& r) { return r.first == upper; });
    });
}

// Searches the names, ignoring case; the shortcut codes are not looked at. Unless searchAll is
// set, just common formulas count. An empty keyword gives an empty result and not the whole list.
void CFormulaMgr::searchFormulas(const std::string& keyword, FormulaList& out, std::int32_t kind, bool searchAll) const {
    out.clear();
    if (keyword.empty()) return;
    const std::string needle = upperCaseGbk(keyword);
    for (const FormulaPtr& f : formulas_) {
        if (!searchAll && !f->isCommon()) continue;
        if (!containsGbk(upperCaseGbk(f->getName()), needle)) continue;
        // Formulas of the indicator group appear just when they are featured for the given kind;
        // those of other groups pass without this test.
        if (!f->isIndicatorGroup() || isFeaturedFormula(kind, f->getName())) out.push_back(f);
    }
    // Shorter names come first, as they are closest to the keyword. The sort is stable, so names
    // of equal length keep the order of the store: lengths 6, 4, 6 become 4, 6, 6 with the two
    // sixes unswapped.
    std::stable_sort(out.begin(), out.end(),
                     [](const FormulaPtr& a, const FormulaPtr& b) { return a->getName().size() < b->getName().size(); });
}

std::string CFormulaMgr::getPinyinInitials(const std::string& text) {
    return pinyinInitials(std::string_view(text).substr(0, kInitialsNameBytes));
}

// The names are GBK bytes written as escapes, so they do not depend on the encoding of the source.
// An unknown id gives an empty string.
std::string CFormulaMgr::getCategoryName(std::int32_t id) {
    switch (id) {
        case 0: return "\xBC\xBC\xCA\xF5\xD6\xB8\xB1\xEA";  // 技术指标
        case 1: return "\xCC\xF5\xBC\xFE\xD1\xA1\xB9\xC9";  // 条件选股
        case 2: return "\xBD\xBB\xD2\xD7\xCF\xB5\xCD\xB3";  // 交易系统
        case 3: return "\xCE\xE5\xB2\xCA" "K" "\xCF\xDF";  // 五彩K线
        case 4: return "\xD7\xE9\xBA\xCF\xCC\xF5\xBC\xFE";  // 组合条件
        case 5: return "\xB2\xC6\xCE\xF1\xD6\xB8\xB1\xEA";  // 财务指标
        case 6: return "\xBD\xE2\xC5\xCC\xD6\xB8\xB1\xEA";  // 解盘指标
        case 20: return std::string(kHalvorIndicatorGroup);
        default: return {};
    }
}

const std::vector<FormulaGroupList>& CFormulaMgr::getGroups(std::int32_t categoryId) const {
    // Gives the reference something lasting to point to when the category is unknown.
    static const std::vector<FormulaGroupList> kNone;
    const auto it = categories_.find(categoryId);
    return it == categories_.end() ? kNone : it->second.groups;
}

// Does not look for an existing group of that name, as mergeCategory() does. With two equal names,
// renameGroup() and removeGroup() act on the first.
bool CFormulaMgr::addGroup(const std::string& name, std::int32_t categoryId) {
    const auto it = categories_.find(categoryId);
    if (it == categories_.end()) return false;
    it->second.groups.push_back(FormulaGroupList{categoryId, name, {}});
    return true;
}

// Changes the entry in the list of groups and nothing else. Formulas hold the group name as text,
// so the caller has to call setGroupName() on those that should follow.
bool CFormulaMgr::renameGroup(const std::string& oldName, const std::string& newName, std::int32_t categoryId) {
    const auto it = categories_.find(categoryId);
    if (it == categories_.end()) return false;
    FormulaGroupList* group = findGroup(it->second.groups, oldName);
    if (!group) return false;
    group->name = newName;
    return true;
}

// Formulas of the removed group stay in the store and keep its name.
bool CFormulaMgr::removeGroup(const std::string& name, std::int32_t categoryId) {
    const auto it = categories_.find(categoryId);
    if (it == categories_.end()) return false;
    auto& groups = it->second.groups;
    const auto g = std::find_if(groups.begin(), groups.end(), [&](const FormulaGroupList& x) { return x.name == name; });
    if (g == groups.end()) return false;
    groups.erase(g);
    return true;
}

// An unknown id creates the category with the given name and groups. A known one keeps its own
// name and gains just the groups it lacks: merging B and C into A and B gives A, B, C.
void CFormulaMgr::mergeCategory(std::int32_t id, const std::string& name, const std::vector<std::string>& groups) {
    const auto it = categories_.find(id);
    if (it == categories_.end()) {
        FormulaGroupList category{id, name, {}};
        for (const std::string& group : groups) category.groups.push_back(FormulaGroupList{id, group, {}});
        categories_.emplace(id, std::move(category));
        return;
    }
    for (const std::string& group : groups)
        if (!findGroup(it->second.groups, group)) it->second.groups.push_back(FormulaGroupList{id, group, {}});
}

// Returns the group heads alone; getFeaturedFormulas() covers the remaining entries.
void CFormulaMgr::getFeaturedEntries(std::int32_t kind, std::vector<FeaturedIndicatorEntry>& out) const {
    out.clear();
    for (const FeaturedIndicatorEntry& entry : featured_)
        if (entry.groupHead && kindMatches(entry, kind)) out.push_back(entry);
}

void CFormulaMgr::getFeaturedFormulas(std::int32_t kind, FormulaList& out) const {
    out.clear();
    // An entry whose formula is not in the store adds a null pointer, so callers must test each
    // element, as isFeaturedFormula() does.
    for (const FeaturedIndicatorEntry& entry : featured_)
        if (!entry.groupHead && kindMatches(entry, kind)) out.push_back(findFormula(entry.name));
}

// Appends to `out` without emptying it, unlike the other queries. As there, a child that is not in
// the store comes as null.
void CFormulaMgr::getFeaturedChildren(const std::string& parentName, FormulaList& out) const {
    for (const FeaturedIndicatorEntry& entry : featured_)
        if (!entry.groupHead && !entry.parent.empty() && entry.parent == parentName) out.push_back(findFormula(entry.name));
}

// Goes by the built-in table alone and does not ask whether the formula is loaded.
bool CFormulaMgr::isFeaturedOverlay(const std::string& name) const {
    return std::any_of(featured_.begin(), featured_.end(), [&](const FeaturedIndicatorEntry& e) {
        return e.name == name && e.overlay && (e.kind == kFeaturedOverlayKind || e.kind == kFeaturedAllKinds);
    });
}

// Needs more than an entry in the table: the formula must also be in the store, because a name
// that was not found is a null pointer here and does not match. Group heads give false.
bool CFormulaMgr::isFeaturedFormula(std::int32_t kind, const std::string& name) const {
    FormulaList featured;
    getFeaturedFormulas(kind, featured);
    return std::any_of(featured.begin(), featured.end(), [&](const FormulaPtr& f) { return f && f->getName() == name; });
}

}  // namespace formula
