// Compiling a flat chain of operators: S:C+C+...+C; and S:C AND C AND ... AND C; of 20,000
// terms up to the longest chain the compiler holds (128,000 terms: 256,000 instructions), each
// beside a reference measured in the same run: a tight loop that reads the same text byte by
// byte and writes the same postfix code (a push of the close per term, the operator after every
// term but the first) into a plain array of 8-byte instructions. The compile is the compiler's
// alone (FuncParser::compile); the packing of the code for the store, which takes code up to
// 64,000 instructions, is timed as its own row at 20,000 terms, beside the compile of the same
// chain. The time per term must stay as the reference's does. Before measuring, each
// chain is checked to compile, and its code against the reference's instruction count.
// The same chains run over 250 bars by a runner just made for the run, as the command-line tool
// and a chart's first run do: the code attached and read for resumed pushes, checked and run, its
// series kept in a few arrays that are let go as the run goes on; and again by the runner that
// ran them the time before, which keeps the code it attached. Beside each, the tight loop
// computing the same chain at every bar over the plain close column; before measuring, the run's
// last value is checked against the loop's.
#include "bench_main.h"
#include "formula_bench_support.h"

#include "formula/formula.h"
#include "formula/bar_set.h"
#include "formula/compiler.h"
#include "formula/runner.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace formula;

namespace {

constexpr int kCodeLimit = 256000;

enum class Chain { sum, conjunction };

std::string chainText(Chain chain, int terms) {
    const std::string op = chain == Chain::sum ? "+C" : " AND C";
    std::string text = "S:C";
    text.reserve(text.size() + op.size() * static_cast<std::size_t>(terms) + 1);
    for (int k = 1; k < terms; ++k) text += op;
    text += ";";
    return text;
}

// The reference: the chain's text read once, byte by byte, into postfix code; C pushes the
// close, + or AND joins the term that follows to the terms before. Returns the instructions
// written, or -1 when they would pass the limit.
int plainChainCode(const std::string& text, std::vector<std::uint64_t>& code) {
    constexpr std::uint64_t kPushClose = 1;
    constexpr std::uint64_t kJoin = 2;
    std::size_t count = 0;
    bool joinPending = false;
    const char* p = text.c_str() + 2;  // after "S:"
    for (;; ++p) {
        const char c = *p;
        if (c == ';' || c == 0) break;
        if (c == 'C') {
            if (count + 1 + (joinPending ? 1 : 0) > code.size()) return -1;
            code[count++] = kPushClose;
            if (joinPending) code[count++] = kJoin;
            joinPending = false;
        } else if (c == '+') {
            joinPending = true;
        } else if (c == 'A' && std::strncmp(p, "AND", 3) == 0) {
            joinPending = true;
            p += 2;
        }
    }
    return static_cast<int>(count);
}

void reference(benchmark::State& state, Chain chain) {
    const int terms = static_cast<int>(state.range(0));
    const std::string text = chainText(chain, terms);
    std::vector<std::uint64_t> code(kCodeLimit);
    for (auto _ : state) {
        benchmark::DoNotOptimize(plainChainCode(text, code));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * terms);
}

// The latch of one timing of one chain and size: a chain that failed its check once is not timed
// again.
benchsupport::FailureLatch& failureOf(const benchmark::State& state, const std::string& timing, Chain chain) {
    static std::map<std::tuple<std::string, Chain, std::int64_t>, benchsupport::FailureLatch> failures;
    return failures[{timing, chain, state.range(0)}];
}

std::shared_ptr<CFormula> chainFormula(Chain chain, int terms) {
    const std::shared_ptr<CFormula> formula = makeFormula(kIndicatorType);
    formula->setName("CHAIN");
    formula->setSource(chainText(chain, terms));
    return formula;
}

// A chain compiled once, checked to give the reference's code; null, with the run failed, when
// it does not.
std::shared_ptr<CFormula> compiledChain(benchmark::State& state, benchsupport::FailureLatch& failure, Chain chain) {
    const int terms = static_cast<int>(state.range(0));
    const std::shared_ptr<CFormula> formula = chainFormula(chain, terms);
    int column = 0, reserved = 0, line = 0;
    const int error = formula->compile(column, reserved, line);
    if (error != 0) {
        failure.fail(state, "the chain compiles with error " + std::to_string(error));
        return nullptr;
    }
    std::vector<std::uint64_t> code(kCodeLimit);
    if (formula->getInstructionCount() != plainChainCode(formula->getSource(), code) + 1) {
        failure.fail(state, "the chain's code is not one push per term and one operator per join");
        return nullptr;
    }
    return formula;
}

void compile(benchmark::State& state, Chain chain) {
    benchsupport::FailureLatch& failure = failureOf(state, "compile", chain);
    if (failure.failedBefore(state)) return;
    const std::shared_ptr<CFormula> formula = compiledChain(state, failure, chain);
    if (!formula) return;
    for (auto _ : state) {
        FuncParser parser;
        parser.attach(formula.get());
        benchmark::DoNotOptimize(parser.compile());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The compiled code packed for the store, as CFormula::compile does after the compile.
void pack(benchmark::State& state, Chain chain) {
    benchsupport::FailureLatch& failure = failureOf(state, "pack", chain);
    if (failure.failedBefore(state)) return;
    const std::shared_ptr<CFormula> formula = compiledChain(state, failure, chain);
    if (!formula) return;
    if (!formula->hasPackedCode()) return failure.fail(state, "the chain's code does not pack");
    for (auto _ : state) {
        benchmark::DoNotOptimize(formula->packCode());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

constexpr int kRunBars = 250;

// One term joined into the bars' values. The values and the term never overlap, and the
// loops say so: the compiler then runs the sum in SIMD lanes (the AND keeps its branches).
void addTerm(double* __restrict y, const double* __restrict x) {
    for (int i = 0; i < kRunBars; ++i) y[i] += x[i];
}

void andTerm(double* __restrict y, const double* __restrict x) {
    for (int i = 0; i < kRunBars; ++i) y[i] = y[i] != 0 && x[i] != 0;
}

// The chain over plain columns, one per term (all of them the close here), joined term by
// term across the bars: the sum of the terms, or 1 where every term is nonzero.
void plainChainRun(Chain chain, const std::vector<const double*>& terms, double* y) {
    for (int i = 0; i < kRunBars; ++i) y[i] = chain == Chain::sum ? terms[0][i] : terms[0][i] != 0;
    for (std::size_t k = 1; k < terms.size(); ++k) {
        if (chain == Chain::sum)
            addTerm(y, terms[k]);
        else
            andTerm(y, terms[k]);
    }
}

const BarSetPtr& runBars() {
    static const BarSetPtr bars = BarSet::fromRecords(formula_bench::randomWalkBars(kRunBars, 20261216));
    return bars;
}

void referenceRun(benchmark::State& state, Chain chain) {
    const int terms = static_cast<int>(state.range(0));
    const std::vector<const double*> columns(static_cast<std::size_t>(terms), runBars()->column(BarColumn::Close));
    std::vector<double> y(kRunBars);
    for (auto _ : state) {
        plainChainRun(chain, columns, y.data());
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * terms);
}

// A runner over the run's bars, as the command-line tool makes one.
std::unique_ptr<CFormulaRunner> chainRunner() {
    auto runner = std::make_unique<CFormulaRunner>();
    runner->setTimeBudget(std::chrono::hours(1));
    runner->setBars(runBars());
    return runner;
}

// Which runner runs the chain at every iteration: one just made for it (only its run timed),
// or the one that ran it the iteration before, which keeps the code it read for an unchanged
// formula.
enum class Runner { fresh, same };

void run(benchmark::State& state, Chain chain, Runner which) {
    benchsupport::FailureLatch& failure = failureOf(state, which == Runner::fresh ? "run" : "rerun", chain);
    if (failure.failedBefore(state)) return;
    const int terms = static_cast<int>(state.range(0));
    const std::shared_ptr<CFormula> formula = compiledChain(state, failure, chain);
    if (!formula) return;
    std::unique_ptr<CFormulaRunner> runner = chainRunner();
    std::vector<double> y(kRunBars);
    plainChainRun(chain, std::vector<const double*>(static_cast<std::size_t>(terms), runBars()->column(BarColumn::Close)),
                  y.data());
    if (runner->run(formula) != 0 || runner->resultCount() != 1 ||
        runner->results().at(0).line->data->values()[kRunBars - 1] != y[kRunBars - 1])
        return failure.fail(state, "the chain's run differs from the loop's");
    for (auto _ : state) {
        if (which == Runner::fresh) {
            state.PauseTiming();
            runner = chainRunner();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(runner->run(formula));
        benchmark::ClobberMemory();
        if (which == Runner::fresh) {
            state.PauseTiming();
            runner.reset();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * terms);
}

// From 20,000 terms to the longest chain the code holds.
void chainSizes(benchmark::internal::Benchmark* b) {
    for (const int terms : {20000, 40000, 80000, kCodeLimit / 2}) b->Arg(terms);
    b->Unit(benchmark::kMillisecond);
}

// A chain whose code packs (the store takes up to kMaxPackedInstructions).
void packedSizes(benchmark::internal::Benchmark* b) {
    b->Arg(20000);
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(reference, Reference_flat_sum, Chain::sum)->Apply(chainSizes);
BENCHMARK_CAPTURE(compile, Compile_flat_sum, Chain::sum)->Apply(chainSizes);
BENCHMARK_CAPTURE(reference, Reference_AND_chain, Chain::conjunction)->Apply(chainSizes);
BENCHMARK_CAPTURE(compile, Compile_AND_chain, Chain::conjunction)->Apply(chainSizes);
BENCHMARK_CAPTURE(pack, Pack_flat_sum, Chain::sum)->Apply(packedSizes);
BENCHMARK_CAPTURE(referenceRun, Reference_run_flat_sum, Chain::sum)->Apply(chainSizes);
BENCHMARK_CAPTURE(run, Run_flat_sum, Chain::sum, Runner::fresh)->Apply(chainSizes);
BENCHMARK_CAPTURE(run, Rerun_flat_sum, Chain::sum, Runner::same)->Apply(chainSizes);
BENCHMARK_CAPTURE(referenceRun, Reference_run_AND_chain, Chain::conjunction)->Apply(chainSizes);
BENCHMARK_CAPTURE(run, Run_AND_chain, Chain::conjunction, Runner::fresh)->Apply(chainSizes);
BENCHMARK_CAPTURE(run, Rerun_AND_chain, Chain::conjunction, Runner::same)->Apply(chainSizes);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
