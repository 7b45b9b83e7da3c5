/*
 * Translates between the formula store and the bytes of its files. Reading loads the whole file
 * and then parses it into the store; writing builds all the bytes first and only then replaces the
 * file, so a formula that cannot be encoded leaves the old file alone. The byte builders let
 * ArchiveError through, while the parse and write functions turn it into false and an error text.
 * Formula files have to be read before the common file, whose names are looked up among the
 * formulas already in the store.
 */
#include "store_files.h"

#include "archive.h"
#include "formula/formula_store.h"
#include "record_cipher.h"

#include "platform/file_save.h"
#include "platform/stored_file.h"


namespace formula {
namespace {

constexpr std::int32_t kEndMark = -1;
constexpr std::uint32_t kMaxCategories = 65536;
constexpr std::uint32_t kMaxGroups = 65536;
constexpr std::uint32_t kMaxCommonNames = 1000000;
// Tied to the record key: makeRecordKey refuses key text and name that together exceed this limit,
// so a longer formula name could get no key.
constexpr std::size_t kMaxNameBytes = kMaxKeyTextBytes;
// Far above any formula file (the system's holds some 30 KB): a larger one is refused before it
// is read, not held in memory whole.
constexpr std::size_t kMaxFileBytes = 16u << 20;

// Category, group and formula names: the writer refuses what the reader would.
void writeName(ArchiveWriter& out, const std::string& name) {
    if (name.size() > kMaxNameBytes) throw ArchiveError("name of " + std::to_string(name.size()) + " bytes is too long");
    out.text(name);
}

}  // namespace

FileStatus readWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& error) {
    const auto read = platform::readStoredFile(path, kMaxFileBytes, bytes);
    if (read.ok()) return FileStatus::ok;
    error = path.string() + ": " + read.reason;
    // A missing file is told apart from an unreadable one, so that a caller can treat the two
    // differently; error is set for both.
    return read.status == platform::StoredRead::Status::missing ? FileStatus::missing : FileStatus::failed;
}

bool replaceFile(const std::filesystem::path& path, std::string_view bytes, std::string& error,
                 int* systemError) {
    const platform::SaveResult result = platform::saveFile(path, bytes);
    // Set after a successful save too, whereas error is written only on failure.
    if (systemError != nullptr) *systemError = result.error;
    if (!result.ok()) error = result.message;
    return result.ok();
}

FileStatus StoreFiles::readFormulaFile(CFormulaMgr& store, const std::filesystem::path& path,
                                       std::string& error) const {
    std::string bytes;
    const FileStatus status = readWholeFile(path, bytes, error);
    if (status != FileStatus::ok) return status;
    if (parseFormulaFile(store, bytes, error)) return FileStatus::ok;
    // Parse errors do not know their file, so its name is added here; the errors of readWholeFile
    // already carry the path.
    error = path.filename().string() + ": " + error;
    return FileStatus::failed;
}

bool StoreFiles::parseFormulaFile(CFormulaMgr& store, std::string_view bytes, std::string& error) const {
    ArchiveReader in(bytes);
    // The records read whole, taken by the store together: the records before a damaged one
    // are kept as well.
    FormulaList formulas;
    int records = 0;
    try {
        in.header();
        // Read only to step past it: the records below are loaded with fileConstant_, not with the
        // value in the file.
        in.u32("file constant");
        const std::uint32_t categoryCount = in.count(kMaxCategories, 12, "category count");
        for (std::uint32_t c = 0; c < categoryCount; ++c) {
            const std::int32_t id = in.i32("category id");
            const std::string name = in.text(kMaxNameBytes, "category name");
            std::vector<std::string> groups(in.count(kMaxGroups, 4, "group count"));
            for (std::string& group : groups) group = in.text(kMaxNameBytes, "group name");
            // Categories enter the store at once, so those read before a later fault stay there,
            // while formulas wait in the list until reading ends.
            store.mergeCategory(id, name, groups);
        }
        for (;;) {
            const std::int32_t type = in.i32("record type");
            std::unique_ptr<CFormula> formula = makeFormula(type);
            // The list ends at the first type for which makeFormula gives no object;
            // customFileBytes writes kEndMark in that place.
            if (!formula) break;
            // Counted before loading, so a fault inside the third record is reported as "formula
            // record 3". A count of 0 means the fault came before the first record, and the
            // message then has no record number.
            ++records;
            formula->load(in, fileConstant_);
            // Reached only when load did not throw; a half-read formula is destroyed with its
            // pointer and never gets to the store.
            formulas.push_back(std::move(formula));
        }
    } catch (const ArchiveError& e) {
        error = records > 0 ? "formula record " + std::to_string(records) + ": " + e.what() : e.what();
        store.addFormulas(std::move(formulas));
        return false;
    }
    store.addFormulas(std::move(formulas));
    return true;
}

std::string StoreFiles::customFileBytes(const CFormulaMgr& store) const {
    ArchiveWriter out;
    out.header();
    out.u32(fileConstant_);
    const auto& categories = store.categories();
    out.i32(static_cast<std::int32_t>(categories.size()));
    for (const auto& [id, category] : categories) {
        out.i32(id);
        writeName(out, category.name);
        out.i32(static_cast<std::int32_t>(category.groups.size()));
        for (const FormulaGroupList& group : category.groups) writeName(out, group.name);
    }
    FormulaList formulas;
    store.getAllFormulas(formulas);
    for (const FormulaPtr& formula : formulas) {
        if (formula->isSystem()) continue;
        // The type stands in front of what save writes, because the reader needs it to create the
        // right object before it can call load.
        out.i32(formula->getType());
        try {
            formula->save(out, fileConstant_);
        } catch (const ArchiveError& e) {
            // Thrown again with the formula's name, since the inner message alone would not tell
            // which formula stopped the save.
            throw ArchiveError("formula \"" + formula->getName() + "\": " + e.what());
        }
    }
    out.i32(kEndMark);
    return std::move(out).data();
}

bool StoreFiles::writeCustomFile(const CFormulaMgr& store, const std::filesystem::path& path,
                                 std::string& error, int* systemError) const {
    std::string bytes;
    try {
        bytes = customFileBytes(store);
    } catch (const ArchiveError& e) {
        error = e.what();
        return false;
    }
    return replaceFile(path, bytes, error, systemError);
}

FileStatus StoreFiles::readCommonFile(CFormulaMgr& store, const std::filesystem::path& path, std::string& error) {
    std::string bytes;
    const FileStatus status = readWholeFile(path, bytes, error);
    if (status != FileStatus::ok) return status;
    if (parseCommonFile(store, bytes, error)) return FileStatus::ok;
    error = path.filename().string() + ": " + error;
    return FileStatus::failed;
}

bool StoreFiles::parseCommonFile(CFormulaMgr& store, std::string_view bytes, std::string& error) {
    ArchiveReader in(bytes);
    try {
        in.header();
        // The count alone ends this loop; the end mark that commonFileBytes writes after the names
        // is not read.
        for (std::uint32_t n = in.count(kMaxCommonNames, 4, "name count"); n > 0; --n) {
            const std::string name = in.text(kMaxNameBytes, "formula name");
            if (name.empty()) continue;
            // A name without a formula in the store is kept if the store asks for it, and
            // commonFileBytes writes it back, so the mark is not lost on the next save.
            if (const FormulaPtr formula = store.findFormula(name))
                formula->setCommon(true);
            else if (store.keepUnmatchedCommon_)
                store.unmatchedCommon_.push_back(name);
        }
        return true;
    } catch (const ArchiveError& e) {
        // Flags set and names kept before the fault remain in the store.
        error = e.what();
        return false;
    }
}

std::string StoreFiles::commonFileBytes(const CFormulaMgr& store) {
    FormulaList common;
    store.getCommonFormulas(common);
    ArchiveWriter out;
    out.header();
    // Must equal the number of names written below, as the reader goes by it: 5 common formulas
    // and 2 unmatched names give 7.
    out.u32(static_cast<std::uint32_t>(common.size() + store.unmatchedCommon_.size()));
    for (const FormulaPtr& formula : common) writeName(out, formula->getName());
    for (const std::string& name : store.unmatchedCommon_) writeName(out, name);
    out.i32(kEndMark);
    return std::move(out).data();
}

bool StoreFiles::writeCommonFile(const CFormulaMgr& store, const std::filesystem::path& path, std::string& error,
                                 int* systemError) {
    std::string bytes;
    try {
        bytes = commonFileBytes(store);
    } catch (const ArchiveError& e) {
        error = e.what();
        return false;
    }
    return replaceFile(path, bytes, error, systemError);
}

}  // namespace formula
