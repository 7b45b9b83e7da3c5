// Writes seed inputs for fuzz_formula_file into a folder: a custom file holding every
// formula kind with compiled parts, a common file and a packed code block, each led by
// the byte that selects its reader.
#include "formula/formula_store.h"
#include "lzhuf.h"
#include "store_files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace formula;

namespace {

// Given both to the store and to the writer of the custom file, which must agree on it.
constexpr std::uint32_t kFileConstant = 0x1F2E3D4C;

void write(const std::filesystem::path& file, char selector, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.put(selector);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Fills the parts of a formula one by one, so that none of the lists set here is empty in the
// file: a parameter, an output, a reference and a line record.
std::shared_ptr<CFormula> compiled(std::int32_t type, const std::string& name) {
    std::shared_ptr<CFormula> f = makeFormula(type);
    f->setName(name);
    f->setSource("MA1:MA(CLOSE,N);");
    f->setLiteralText("abc\xFF");
    FormulaParam n;
    n.name = "N";
    n.defaultValue = 5;
    f->params().push_back(n);
    f->outputMap() = {0};
    f->references() = {{"MACD", "DIF"}};
    f->lineRecords().append({std::make_shared<FormulaLine>(), nullptr, 0});
    std::uint8_t* code = f->resetCode();
    // Sets the first byte of each 8-byte step to a value cycling from 65 to 71. The last write is
    // at offset 63 * 8 = 504, so 64 steps span 512 bytes, matching the count set below. The code
    // must be filled and counted before packCode packs it.
    for (int i = 0; i < 64; ++i) code[i * 8] = static_cast<std::uint8_t>(65 + i % 7);
    f->setInstructionCount(64);
    f->packCode();
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_formula_seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);

    CFormulaMgr store({}, kFileConstant);
    for (std::int32_t type : {0, 1, 2, 3}) store.addFormula(compiled(type, "F" + std::to_string(type)));
    store.addGroup("G", 0);
    // Set before either file is built, so both are written from the same state of the store.
    store.findFormula("F1")->setCommon(true);
    write(folder / "custom", 0, StoreFiles(kFileConstant).customFileBytes(store));
    write(folder / "common", 1, StoreFiles::commonFileBytes(store));
    // Refers to bytes held by the formula in the store; they are there because compiled() ended
    // with packCode.
    const std::vector<std::uint8_t>& packed = store.findFormula("F0")->packedCode();
    write(folder / "packed", 2, std::string(packed.begin(), packed.end()));
    return 0;
}
