// Builds "sysFormula.dat" from the definitions: every formula is compiled, marked as a
// system formula, stamped with one fixed modification time and kept in a formula store
// with its group; the file is written in the store's file format. The same definitions and
// file constant always give the same bytes.
#pragma once

#include "definitions.h"

#include "formula/formula_store.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace formula::system_formulas {

// A formula that does not compile; the message names it and the error's place.
class CompileFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SystemFile {
public:
    // The modification time of every shipped record: 1 January 2024, 00:00 China time.
    static constexpr std::int64_t kShippedTime = 1704038400;

    explicit SystemFile(std::uint32_t fileConstant);

    // Compiles the definition into a formula of the store; its group joins the category of
    // its kind, or the featured category when the group is that category's name. Throws
    // CompileFailed.
    void add(const FormulaDefinition& definition);

    const CFormulaMgr& store() const { return store_; }

    // The file: the archive header, the file constant, the categories with their groups,
    // every formula record in the order added, and the end mark.
    std::string bytes() const;

private:
    std::uint32_t fileConstant_;
    CFormulaMgr store_;
};

}  // namespace formula::system_formulas
