/*
 * Compiles parsed definitions into formulas, collects them in a store and serialises that store
 * into one byte string. Adding converts the texts from UTF-8 to GBK, compiles, stamps the record,
 * and registers its group before the formula itself. Serialising reads the store without changing
 * it, and the file constant given at construction goes into both the file's head and the saving of
 * each record.
 */
#include "system_file.h"

#include "archive.h"
#include "formula/errors.h"
#include "formula/gbk_text.h"

#include <algorithm>

namespace formula::system_formulas {
namespace {

constexpr std::int32_t kFeaturedCategory = 20;
constexpr std::int32_t kEndMark = -1;

// The group's name decides first: a group named like the featured category puts the formula there
// whatever its type; otherwise the type serves as the category number.
std::int32_t categoryOf(const CFormula& formula) {
    return formula.getGroupName() == CFormulaMgr::getCategoryName(kFeaturedCategory) ? kFeaturedCategory
                                                                                    : formula.getType();
}

// Lets several formulas of one group share a single group entry in a category.
bool holdsGroup(const CFormulaMgr& store, std::int32_t category, const std::string& group) {
    const std::vector<FormulaGroupList>& groups = store.getGroups(category);
    return std::any_of(groups.begin(), groups.end(), [&](const FormulaGroupList& g) { return g.name == group; });
}

}  // namespace

// The store never loads, so it never writes a file of its own.
SystemFile::SystemFile(std::uint32_t fileConstant) : fileConstant_(fileConstant), store_({}, fileConstant) {}

void SystemFile::add(const FormulaDefinition& d) {
    std::shared_ptr<CFormula> formula = makeFormula(d.type);
    formula->setName(utf8ToGbk(d.name));
    formula->setGroupName(utf8ToGbk(d.group));
    formula->setNote(utf8ToGbk(d.note));
    formula->setSource(utf8ToGbk(d.source));
    for (const ParameterDefinition& p : d.params) {
        FormulaParam param;
        param.name = utf8ToGbk(p.name);
        param.defaultValue = p.defaultValue;
        param.minValue = p.minValue;
        param.maxValue = p.maxValue;
        param.step = p.step;
        formula->params().push_back(param);
    }
    if (d.mainChart) formula->setMainChart(true);

    int column = 0, reserved = 0, line = 0;
    // Name, source and parameters are set before this call. A result other than 0 throws, so a
    // formula that fails never enters the store.
    const int error = formula->compile(column, reserved, line);
    if (error != 0) {
        throw CompileFailed(d.name + " (definition at line " + std::to_string(d.line) + "): error " +
                            std::to_string(error) + " " + formulaErrorText(error) + " at source line " +
                            std::to_string(line + 1) + ", column " + std::to_string(column + 1));
    }
    formula->setSystem(true);
    formula->setModifiedTime(kShippedTime);

    const std::int32_t category = categoryOf(*formula);
    if (!holdsGroup(store_, category, formula->getGroupName())) store_.addGroup(formula->getGroupName(), category);
    // The pointer is moved away here, so the group and category must be read from the formula
    // beforehand.
    store_.addFormula(std::move(formula));
}

std::string SystemFile::bytes() const {
    ArchiveWriter out;
    out.header();
    out.u32(fileConstant_);
    const auto& categories = store_.categories();
    out.i32(static_cast<std::int32_t>(categories.size()));
    for (const auto& [id, category] : categories) {
        out.i32(id);
        out.text(category.name);
        out.i32(static_cast<std::int32_t>(category.groups.size()));
        for (const FormulaGroupList& group : category.groups) out.text(group.name);
    }
    FormulaList formulas;
    store_.getAllFormulas(formulas);
    for (const FormulaPtr& formula : formulas) {
        out.i32(formula->getType());
        formula->save(out, fileConstant_);
    }
    // Stands where the next record's type would be and so ends the list, for which no count is
    // written.
    out.i32(kEndMark);
    return out.data();
}

}  // namespace formula::system_formulas
