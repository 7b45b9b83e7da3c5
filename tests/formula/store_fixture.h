// A temporary formula folder and a store of every formula kind for the store tests.
#pragma once

#include "formula/formula_store.h"

#include <filesystem>
#include <memory>
#include <string>

constexpr std::uint32_t kTestFileConstant = 0x1F2E3D4C;

// A fresh folder below the system's temporary folder, removed afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, const std::string& bytes);

// One formula of each kind with parameters, line records, references, packed code,
// texts, categories and groups; plus one system formula.
void fillStore(formula::CFormulaMgr& store);

// A formula of the type named name (touched, so it is a user formula).
std::shared_ptr<formula::CFormula> makeNamed(std::int32_t type, const std::string& name,
                                             const std::string& group = {});
