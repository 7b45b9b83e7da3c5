// Every callable function of the built-in table compiles with the table's argument count.
#include "compile_fixture.h"

#include "formula/errors.h"
#include "inner_functions.h"

#include <gtest/gtest.h>

using namespace compiler_test;
using namespace formula;

namespace {

constexpr const char* kPrefix = "VV:=C; X:=";  // VV is a series variable
constexpr const char* kSuffix = "; Y:1;";

// An empty list gives "NAME()", which the test below relies on for functions of one argument.
std::string callOf(const std::string& name, const std::vector<std::string>& args) {
    std::string call = name + "(";
    for (std::size_t i = 0; i < args.size(); ++i) call += (i ? "," : "") + args[i];
    return call + ")";
}

// Picks for each argument the first of a series variable, a number and a text that passes
// the kind check: a kind error stands at the separator after the argument.
std::vector<std::string> acceptedArguments(const InnerFuncDef& f) {
    std::vector<std::string> args;
    // Column, counted from 0, where the current argument begins. For MA it is 10 for the prefix, 2
    // for the name and 1 for the parenthesis, so 13; after "VV" the separator stands at 15.
    int separator = static_cast<int>(std::string(kPrefix).size() + f.name.size()) + 1;
    for (int i = 0; i < f.argCount; ++i) {
        for (const char* candidate : {"VV", "1", "'t'"}) {
            // Arguments already accepted stay in front and the rest are filled with "1". A fill
            // that has the wrong kind reports its error at a later column, so it does not count
            // against the candidate.
            std::vector<std::string> trial = args;
            trial.push_back(candidate);
            while (static_cast<int>(trial.size()) < f.argCount) trial.push_back("1");
            const Compilation c = compile(kPrefix + callOf(f.name, trial) + kSuffix);
            const bool rejected = c.error == kErrOperandKind && c.column == separator + static_cast<int>(std::string(candidate).size());
            if (!rejected) {
                args.push_back(candidate);
                break;
            }
        }
        // No candidate fitted. The empty list fails the caller's size check, which names the
        // function.
        if (static_cast<int>(args.size()) <= i) return {};
        separator += static_cast<int>(args.back().size()) + 1;
    }
    return args;
}

TEST(CompilerSignatures, EveryCallableFunctionTakesItsArgumentCount) {
    for (const InnerFuncDef& f : innerFunctionTable()) {
        const bool lineStyle = f.id >= 674 && f.id <= 683;
        if (f.id == kNotCallableId || lineStyle) continue;
        // A function without arguments is written as its bare name, with no parentheses.
        if (f.argCount == 0) {
            EXPECT_EQ(compile(kPrefix + f.name + kSuffix).error, 0) << f.name;
            continue;
        }
        const std::vector<std::string> args = acceptedArguments(f);
        // This ends the whole test, so functions later in the table are not checked after a
        // failure here.
        ASSERT_EQ(static_cast<int>(args.size()), f.argCount) << f.name << ": an argument accepts no kind";
        EXPECT_EQ(compile(kPrefix + callOf(f.name, args) + kSuffix).error, 0) << f.name;

        std::vector<std::string> more = args;
        more.push_back("1");
        EXPECT_EQ(compile(kPrefix + callOf(f.name, more) + kSuffix).error, kErrParenthesis) << f.name;
        // Taking one off the end is valid because functions without arguments were skipped above.
        std::vector<std::string> fewer(args.begin(), args.end() - 1);
        // A function of one argument is left with "NAME()", which is a syntax error; with more
        // arguments the count itself is reported.
        EXPECT_EQ(compile(kPrefix + callOf(f.name, fewer) + kSuffix).error, fewer.empty() ? kErrSyntax : kErrArgumentCount)
            << f.name;
    }
}

}  // namespace
