// The formula store: the process-wide owner of the system and user formulas, the user's
// 常用 (common) list, the group tree under which the formula manager shows them and the
// featured indicators. Formulas are shared: one that the store replaces or deletes stays
// alive for as long as a chart still holds it. Everything but getInstance belongs to the
// message thread.
#pragma once

#include "formula/formula.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace formula {

// A category of the group tree, or one group of a category (then its own list is empty
// and its id is the category's).
struct FormulaGroupList {
    std::int32_t id = 0;
    std::string name;
    std::vector<FormulaGroupList> groups;
};

struct FeaturedIndicatorEntry {
    std::string name;
    bool groupHead = false;
    bool overlay = false;
    std::int32_t kind = 0;
    std::string parent;
};

// A stored file that could not be read, renamed aside so that nothing writes over it.
struct SetAsideFile {
    std::filesystem::path original;  // where the file was
    std::filesystem::path movedTo;   // where it is now; empty when it could not be moved
    std::string reason;              // what was wrong with it
};

using FormulaPtr = std::shared_ptr<CFormula>;
using FormulaList = std::vector<FormulaPtr>;

class CFormulaMgr {
public:
    static constexpr const char* kSystemFile = "sysFormula.dat";
    static constexpr const char* kCustomFile = "customFormula.dat";
    static constexpr const char* kCommonFile = "commonFormula.dat";

    // The single store, created on first use (thread-safe): its folder is "Formula" below
    // the working directory of that moment, and its file constant is the setting
    // "formula.fileConstant".
    static CFormulaMgr* getInstance();
    // Destroys the single store (writing the common file); called once at shutdown.
    static void releaseInstance();

    // A store whose files live in folder. Without a file constant no file can be read or
    // written. Holds categories 0 to 3 and 20 and the featured list.
    CFormulaMgr(std::filesystem::path folder, std::optional<std::uint32_t> fileConstant);
    // Writes the common file when the store was loaded.
    virtual ~CFormulaMgr();
    CFormulaMgr(const CFormulaMgr&) = delete;
    CFormulaMgr& operator=(const CFormulaMgr&) = delete;

    // With an empty path: reads the system file, then the custom file (a missing custom
    // file is a first run and no error), then the common file. A stored file that cannot be
    // read is renamed aside (see setAsideFiles), logged, and the others are read all the
    // same; what was read before the fault stays in the store. The store is then loaded
    // and the call returns false with lastError set. A missing system file loads nothing.
    // With a path: reads that one system or custom file. Once a load has succeeded, later
    // calls return true without reading.
    bool loadFormulas(const std::filesystem::path& path = {});
    // The stored files the load set aside, with the reason for each; the program tells the
    // user about them once after start-up.
    const std::vector<SetAsideFile>& setAsideFiles() const { return setAside_; }
    bool isLoaded() const { return loaded_; }
    // Writes the custom file; the old file is replaced only by a complete new one.
    bool saveFormula();
    // What went wrong in the last failed load or save.
    const std::string& lastError() const { return lastError_; }
    // The system's error number of the last failed write (ENOSPC, EROFS ...); 0 when the last
    // save succeeded or failed for another reason.
    int lastWriteError() const { return lastWriteError_; }

    const std::filesystem::path& folder() const { return folder_; }
    const std::optional<std::uint32_t>& fileConstant() const { return fileConstant_; }

    // Takes the formula, replacing a stored one of the same name; it goes to the end of the
    // store order. False for null.
    bool addFormula(FormulaPtr formula);
    // Takes the formulas as addFormula would one after another (a later one of the same name
    // replaces an earlier one), in time linear in the store's size; nulls are skipped.
    void addFormulas(FormulaList formulas);
    bool deleteFormula(const std::string& name);
    // Renames and moves the formula to the end of the store order. True at once for equal
    // names; false when oldName is unknown or newName is taken.
    bool renameFormula(const std::string& oldName, const std::string& newName);
    // First formula in store order with exactly this name, or null.
    FormulaPtr findFormula(const std::string& name) const;

    // Queries fill out in store order, emptying it first.
    void getAllFormulas(FormulaList& out) const;
    void getFormulasByType(std::int32_t type, FormulaList& out) const;
    void getFormulasByTypeAndGroup(std::int32_t type, const std::string& group, FormulaList& out) const;
    void getMainChartIndicators(FormulaList& out) const;
    void getCommonFormulas(FormulaList& out) const;
    // The other formulas whose code references the formula of this name (ignoring the case of
    // ASCII letters): those whose compiled reference list names it. A library or a security code
    // spelt as the name counts too; a name in STKINDI's text is read only as the formula runs.
    void getFormulasReferring(const std::string& name, FormulaList& out) const;
    // Formulas (all, or only the common ones) whose name holds keyword, ignoring the case
    // of ASCII letters; formulas of the indicator groups only when featured for kind.
    // Shortest names first.
    void searchFormulas(const std::string& keyword, FormulaList& out, std::int32_t kind, bool searchAll) const;
    static std::string getPinyinInitials(const std::string& text);

    static std::string getCategoryName(std::int32_t id);
    // The category's groups; empty for an unknown category.
    const std::vector<FormulaGroupList>& getGroups(std::int32_t categoryId) const;
    const std::map<std::int32_t, FormulaGroupList>& categories() const { return categories_; }
    bool addGroup(const std::string& name, std::int32_t categoryId);
    bool renameGroup(const std::string& oldName, const std::string& newName, std::int32_t categoryId);
    bool removeGroup(const std::string& name, std::int32_t categoryId);
    // Merges a category read from a file: an existing one gains the group names it lacks,
    // a new one is inserted as read.
    void mergeCategory(std::int32_t id, const std::string& name, const std::vector<std::string>& groups);

    // Featured indicators. An entry matches kind k when k is 67, its kind is 1, or its kind
    // is k.
    void getFeaturedEntries(std::int32_t kind, std::vector<FeaturedIndicatorEntry>& out) const;
    void getFeaturedFormulas(std::int32_t kind, FormulaList& out) const;
    // Appends (does not empty out) the children of parentName; null where missing.
    void getFeaturedChildren(const std::string& parentName, FormulaList& out) const;
    bool isFeaturedOverlay(const std::string& name) const;
    bool isFeaturedFormula(std::int32_t kind, const std::string& name) const;

private:
    FormulaList::const_iterator findEntry(const std::string& name) const;
    template <typename Keep>
    void collect(FormulaList& out, Keep keep) const;

    bool loaded_ = false;
    std::filesystem::path folder_;
    std::optional<std::uint32_t> fileConstant_;
    FormulaList formulas_;
    std::map<std::int32_t, FormulaGroupList> categories_;
    std::vector<FeaturedIndicatorEntry> featured_;
    std::string lastError_;
    int lastWriteError_ = 0;
    std::vector<SetAsideFile> setAside_;
    // Names of the common file that match no formula while a formula file was set aside:
    // written back, so the list survives until the formulas are there again.
    std::vector<std::string> unmatchedCommon_;
    bool keepUnmatchedCommon_ = false;
    // False when a damaged common file could not be moved: it is then never written.
    bool commonWritable_ = true;

    // Renames a file that could not be read aside and logs it; false when it stays.
    bool setAside(const std::filesystem::path& file, const std::string& reason);

    friend class StoreFiles;
};

}  // namespace formula
