// Loading and saving a formula store of 2,000 formulas, each beside bare system calls that
// move the same bytes in the same run: the file written in place the same way, and read
// whole. They do no parsing, enciphering or packing: the floor of the file's traffic, which
// the store's own work stands above.
#include "bench_main.h"
#include "formula/formula_store.h"
#include "store_files.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

using namespace formula;

namespace {

// The fixture's store, the StoreFiles that produces the bytes and each store built in BM_LoadStore
// all take this one value, so the file is written and read back under the same constant.
constexpr std::uint32_t kFileConstant = 0x1F2E3D4C;
constexpr int kFormulas = 2000;

// Everything set here follows from i, with no random part. For i = 25 the kind is 1, the name F25
// and the group G5, so 2,000 formulas spread evenly over 20 groups of 100.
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
    // Only the first byte of each 8-byte step is written, with values cycling through 65 to 73: i
    // = 3, k = 10 gives 65 + 13 % 9 = 69. The bytes and the count are in place before packCode()
    // runs.
    for (int k = 0; k < 60; ++k) code[k * 8] = static_cast<std::uint8_t>(65 + (k + i) % 9);
    f->setInstructionCount(60);
    f->packCode();
    return f;
}

// Member order matters: file, raw and store are initialised from folder, so it must stay declared
// first.
struct Fixture {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "qv_formula_bench";
    std::filesystem::path file = folder / CFormulaMgr::kCustomFile;
    std::filesystem::path raw = folder / "raw.dat";
    CFormulaMgr store{folder, kFileConstant};
    std::string bytes;

    Fixture() {
        std::filesystem::create_directories(folder);
        for (int i = 0; i < kFormulas; ++i) store.addFormula(makeUserFormula(i));
        // One serialised string fills both files, so the store and the raw reference move the same
        // number of bytes.
        bytes = StoreFiles(kFileConstant).customFileBytes(store);
        std::string error;
        replaceFile(file, bytes, error);
        replaceFile(raw, bytes, error);
    }
};

// Built on the first call. Each benchmark calls this before its loop, so filling the store is not
// timed.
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
bool writeInPlace(const std::filesystem::path& path, const std::string& bytes) {
    // The temporary file lies beside its target, so the rename stays within one file system and
    // replaces the target in one step.
    const std::string temp = path.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t done = 0;
    // write() may take fewer bytes than asked, so the loop goes on from where the last call
    // stopped.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // A short write skips the flush; the flush comes before the rename so that the new name never
    // stands for unflushed data.
    const bool written = done == bytes.size() && ::fsync(fd) == 0;
    // close() comes first in the chain so that the descriptor is released even after a failed
    // write; the rename happens only if all before it succeeded.
    return ::close(fd) == 0 && written && std::rename(temp.c_str(), path.c_str()) == 0;
}

void BM_SaveRawBytes(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(writeInPlace(f.raw, f.bytes));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.bytes.size()));
}

void BM_LoadStore(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        // A fresh store each time keeps formulas from piling up across iterations; its
        // construction and destruction count in the measured time.
        CFormulaMgr store(f.folder, kFileConstant);  // writes its common file there at the end
        benchmark::DoNotOptimize(store.loadFormulas(f.file));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.bytes.size()));
}

// Reference: the same file read whole, its size asked first.
bool readWhole(const std::filesystem::path& path, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool read = ::fstat(fd, &st) == 0;
    if (read) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            // Zero means the file ended before the size fstat gave; the length check below then
            // reports failure.
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        read = done == bytes.size();
    }
    ::close(fd);
    return read;
}

void BM_LoadRawBytes(benchmark::State& state) {
    Fixture& f = fixture();
    // Kept outside the loop so that later iterations reuse the string's capacity instead of
    // allocating again.
    std::string bytes;
    for (auto _ : state) benchmark::DoNotOptimize(readWhole(f.raw, bytes));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.bytes.size()));
}

}  // namespace

BENCHMARK(BM_SaveStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveRawBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRawBytes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
