// The shipped system formulas as the build compiles them, for the indicator tests and
// benchmarks: the build tree's Formula/sysFormula.dat (QV_SYSTEM_FORMULA_FILE), read into a
// store of its own so that no user file is touched.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include "qv_build_paths.h"
#include "archive.h"
#include "formula/formula_store.h"
#include "store_files.h"
#include "support/compiled_formula.h"

namespace kline_test {

// The system formulas (MA, VOL, MACD, KDJ, BOLL ...), read once.
inline formula::CFormulaMgr& systemStore() {
    static std::unique_ptr<formula::CFormulaMgr> store = [] {
        std::ifstream in(QV_SYSTEM_FORMULA_FILE, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::uint32_t constant = 0;
        if (bytes.size() < formula::kArchiveHeaderBytes + sizeof constant)
            throw std::runtime_error(std::string("cannot read ") + QV_SYSTEM_FORMULA_FILE);
        std::memcpy(&constant, bytes.data() + formula::kArchiveHeaderBytes, sizeof constant);
        auto made = std::make_unique<formula::CFormulaMgr>(std::filesystem::path(), constant);
        std::string error;
        if (!formula::StoreFiles(constant).parseFormulaFile(*made, bytes, error))
            throw std::runtime_error(error);
        return made;
    }();
    return *store;
}

}  // namespace kline_test
