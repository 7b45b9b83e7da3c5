// The three files of the formula store. The system and custom files hold the file
// constant, the category table and formula records, each led by its type, ended by -1;
// the common file holds the names of the common formulas. Files are read whole and
// parsed from memory; they are written into memory first and then put in place through a
// temporary file, so a failed save leaves the old file as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace formula {

class CFormulaMgr;

// Result of reading one file; error says what went wrong.
enum class FileStatus { ok, missing, failed };

class StoreFiles {
public:
    explicit StoreFiles(std::uint32_t fileConstant) : fileConstant_(fileConstant) {}

    // Reads a system or custom file into the store. On a fault the categories and
    // formulas read before it stay in the store.
    FileStatus readFormulaFile(CFormulaMgr& store, const std::filesystem::path& path, std::string& error) const;
    bool parseFormulaFile(CFormulaMgr& store, std::string_view bytes, std::string& error) const;
    // The custom file: every formula without the system flag, in store order, and every
    // category. Throws ArchiveError for a formula that cannot be stored.
    std::string customFileBytes(const CFormulaMgr& store) const;
    bool writeCustomFile(const CFormulaMgr& store, const std::filesystem::path& path, std::string& error,
                         int* systemError = nullptr) const;

    // Sets the common flag of every stored formula the file names.
    static FileStatus readCommonFile(CFormulaMgr& store, const std::filesystem::path& path, std::string& error);
    static bool parseCommonFile(CFormulaMgr& store, std::string_view bytes, std::string& error);
    static std::string commonFileBytes(const CFormulaMgr& store);
    static bool writeCommonFile(const CFormulaMgr& store, const std::filesystem::path& path, std::string& error,
                                int* systemError = nullptr);

private:
    std::uint32_t fileConstant_;
};

// Replaces path by a file holding bytes (platform::saveFile, mode 0600). On failure path is
// untouched, error says why and systemError (when given) takes the system's error number.
bool replaceFile(const std::filesystem::path& path, std::string_view bytes, std::string& error,
                 int* systemError = nullptr);

// The whole file, or missing / failed with error set (a file that is not a regular file, or
// holds more than 16 MiB, fails).
FileStatus readWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& error);

}  // namespace formula
