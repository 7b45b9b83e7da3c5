// References: their operand bytes (index, period or field, argument count, kind) and the
// entries of the formula's reference list.
#include "compile_fixture.h"

#include "formula/errors.h"

#include <gtest/gtest.h>

using namespace compiler_test;
using namespace formula;

namespace {

// One row of the table: the source, the instructions it must compile to and the reference list it
// must leave. The label becomes part of the test's name, so it has to be unique and made of
// letters, digits or underscores.
struct ReferenceCase {
    const char* label;
    std::string source;
    std::vector<Instruction> code;
    std::vector<FormulaReference> references;
};

class References : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(References, EncodeOperandAndListEntry) {
    const ReferenceCase& c = GetParam();
    const Compilation result = compile(c.source);
    // A failed compile ends the case here, so the formula is read only after a compile without
    // error.
    ASSERT_EQ(result.error, 0) << "line " << result.line << " column " << result.column;
    EXPECT_EQ(result.code(), c.code);
    EXPECT_EQ(result.formula->references(), c.references);
}

// Each expected bytes(70, ...) holds index, period or field, argument count and kind, in that
// order. "MACD.DIF"(20,40,10) pushes its three numbers first and then carries count 3. Formula
// names are expected in capitals, as "macd.dif" gives MACD and DIF, while security codes and
// library names keep the case they were written in.
const ReferenceCase kReferenceCases[] = {
    {"LineOfFormula", "X:\"macd.dif\";", {bytes(70, 0, 0, 0, 0), slot(68, 0)}, {{"MACD", "DIF"}}},
    {"WholeFormula", "X:\"MACD\";", {bytes(70, 0, 0, 0, 0), slot(68, 0)}, {{"MACD", ""}}},
    {"OtherPeriod", "X:\"MACD.DIF#WEEK\";", {bytes(70, 0, 8, 0, 0), slot(68, 0)}, {{"MACD", "DIF"}}},
    {"ShiftedPeriod", "X:\"MACD##min5\";", {bytes(70, 0, 2, 0, 1), slot(68, 0)}, {{"MACD", ""}}},
    {"YearPeriod", "X:\"MACD.DIF#YEAR\";", {bytes(70, 0, 11, 0, 0), slot(68, 0)}, {{"MACD", "DIF"}}},
    {"ParametersAsArguments", "X:\"MACD.DIF\"(20,40,10);",
     {num(65, 20), num(65, 40), num(65, 10), bytes(70, 0, 0, 3, 0), slot(68, 0)}, {{"MACD", "DIF"}}},
    {"SelectionCondition", "X:\"EXPLORER.xg1\";", {bytes(70, 0, 0, 0, 2), slot(68, 0)}, {{"XG1", ""}}},
    {"TradingSystem", "X:\"SYSTEM.TS.ENTERLONG\";", {bytes(70, 0, 0, 0, 4), slot(68, 0)}, {{"TS", "ENTERLONG"}}},
    {"SecurityData", "X:\"sz000001$close\";", {bytes(70, 0, 3, 0, 64), slot(68, 0)}, {{"sz000001", ""}}},
    {"SecurityOpenInterestIsAmount", "X:\"SZ000001$OPENINT\";", {bytes(70, 0, 5, 0, 64), slot(68, 0)},
     {{"SZ000001", ""}}},
    {"SecurityCapital", "X:\"SZ000001$CAPITAL\";", {bytes(70, 0, 6, 0, 64), slot(68, 0)}, {{"SZ000001", ""}}},
    {"LibraryCall", "X:\"Lib@Func\"(1,C);", {num(65, 1), op(5), bytes(70, 0, 0, 2, 128), slot(68, 0)},
     {{"Lib", "Func"}}},
    {"IndexesFollowTheList", "X:\"MACD.DIF\"+\"MACD.DEA#DAY\";",
     {bytes(70, 0, 0, 0, 0), bytes(70, 1, 7, 0, 0), op(31), slot(68, 0)}, {{"MACD", "DIF"}, {"MACD", "DEA"}}},
};

INSTANTIATE_TEST_SUITE_P(Compiler, References, ::testing::ValuesIn(kReferenceCases),
                         [](const ::testing::TestParamInfo<ReferenceCase>& info) { return std::string(info.param.label); });

TEST(CompilerReferences, At256ReferencesTheFormulaIsRefused) {
    std::string source = "X:0";
    // The index is one byte, so it ends at 255. The same name is repeated on purpose: 256 uses
    // compile and the 257th is refused, which shows that the limit counts uses and not distinct
    // names.
    for (int i = 0; i < 256; ++i) source += "+\"MACD\"";
    // The source is kept without its semicolon so that one more term can still be added below.
    EXPECT_EQ(compile(source + ";").error, 0);
    const Compilation over = compile(source + "+\"MACD\";");
    EXPECT_EQ(over.error, kErrSyntax);
}

}  // namespace
