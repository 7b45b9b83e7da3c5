// Loading and saving a formula store of 2,000 formulas, each beside a reference measured in
// the same run: reading and writing the same bytes without parsing or enciphering.
#include "formula/formula_store.h"
#include "store_files.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace formula;

namespace {

constexpr std::uint32_t kFileConstant = 0x1F2E3D4C;
constexpr int kFormulas = 2000;

std::shared_ptr<CFormula> makeUserFormula(int i) {
    std::shared_ptr<CFormula> f = makeFormula(i % 4);
    f->setName("F" + std::to_string(i));
    f->setGroupName("G" + std::to_string(i % 20));
    std::string source;
    for (int line = 0; line < 6; ++line)
        source += "V" + std::to_string(line) + ":=MA(CLOSE," + std::to_string(5 + line + i % 7) + ");\r\n";
    f->setSource(source + "OUT:V1-V2,COLORRED;");
    f->setNote("usage note of formula " + std::to_string(i));
    f->setLiteralText("text\xFF");
    for (int p = 0; p < 3; ++p) {
        FormulaParam param;
        param.name = "N" + std::to_string(p);
        param.defaultValue = 5.0f + p;
        param.minValue = 1;
        param.maxValue = 250;
        param.step = 1;
        f->params().push_back(param);
    }
    f->outputMap() = {0x10000, 0x10001, 0x10002, 0x10003, 0x10004, 0x10005, 0};
    auto line = std::make_shared<FormulaLine>();
    line->name = "OUT";
    f->lineRecords().append({line, nullptr, 0});
    std::uint8_t* code = f->resetCode();
    for (int k = 0; k < 60; ++k) code[k * 8] = static_cast<std::uint8_t>(65 + (k + i) % 9);
    f->setInstructionCount(60);
    f->packCode();
    return f;
}

struct Fixture {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "qv_formula_bench";
    std::filesystem::path file = folder / CFormulaMgr::kCustomFile;
    std::filesystem::path raw = folder / "raw.dat";
    CFormulaMgr store{folder, kFileConstant};
    std::string bytes;

    Fixture() {
        std::filesystem::create_directories(folder);
        for (int i = 0; i < kFormulas; ++i) store.addFormula(makeUserFormula(i));
        bytes = StoreFiles(kFileConstant).customFileBytes(store);
        std::string error;
        replaceFile(file, bytes, error);
        replaceFile(raw, bytes, error);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_SaveStore(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(f.store.saveFormula());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.bytes.size()));
}

// Reference: the same bytes put in place the same way (temporary file, flush, rename).
void BM_SaveRawBytes(benchmark::State& state) {
    Fixture& f = fixture();
    std::string error;
    for (auto _ : state) benchmark::DoNotOptimize(replaceFile(f.raw, f.bytes, error));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.bytes.size()));
}

void BM_LoadStore(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        CFormulaMgr store(f.folder, kFileConstant);  // writes its common file there at the end
        benchmark::DoNotOptimize(store.loadFormulas(f.file));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.bytes.size()));
}

// Reference: reading the same file whole.
void BM_LoadRawBytes(benchmark::State& state) {
    Fixture& f = fixture();
    std::string bytes, error;
    for (auto _ : state) benchmark::DoNotOptimize(readWholeFile(f.raw, bytes, error));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.bytes.size()));
}

}  // namespace

BENCHMARK(BM_SaveStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveRawBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRawBytes)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
