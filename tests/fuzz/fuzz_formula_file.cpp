// Feeds random bytes to the readers of the formula files and to the code unpacker. The
// first byte chooses: 0 a system or custom file (every formula read is then unpacked),
// 1 a common file, anything else a packed code block.
#include "formula/formula_store.h"
#include "lzhuf.h"
#include "store_files.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint32_t kFileConstant = 0x1F2E3D4C;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string error;
    switch (data[0]) {
        case 0: {
            formula::CFormulaMgr store({}, kFileConstant);
            formula::StoreFiles(kFileConstant).parseFormulaFile(store, bytes, error);
            formula::FormulaList all;
            store.getAllFormulas(all);
            for (const formula::FormulaPtr& f : all) f->unpackCode();
            break;
        }
        case 1: {
            formula::CFormulaMgr store({}, kFileConstant);
            formula::StoreFiles::parseCommonFile(store, bytes, error);
            break;
        }
        default: {
            std::vector<std::uint8_t> out;
            formula::lzhuf::unpack(data + 1, size - 1, out);
            break;
        }
    }
    return 0;
}
