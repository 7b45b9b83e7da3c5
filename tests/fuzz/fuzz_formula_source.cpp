// Feeds random bytes to the compiler as the source of an indicator (the first byte chooses
// the formula's kind); what compiles is run over a few bars with a small instruction budget.
#include "formula/compiler.h"
#include "formula/formula.h"
#include "formula/runner.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

BarSequence someBars() {
    BarSequence bars;
    for (int i = 0; i < 40; ++i) {
        _KLINEDATA b;
        std::memset(&b, 0, sizeof b);
        b.ShiJian = 1700000000 + i * 86400;
        b.KaiPanJia = 10 + (i % 7);
        b.ShouPanJia = 10 + (i % 5);
        b.ZuiGaoJia = 18;
        b.ZuiDiJia = 9;
        b.ChengJiaoLiang = 1000 + i;
        b.ChengJiaoE = 10000.0 * i;
        bars.push_back(b);
    }
    return bars;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::shared_ptr<formula::CFormula> f = formula::makeFormula(data[0] % 4);
    f->setName("FUZZ");
    formula::FormulaParam n;
    n.name = "N";
    n.defaultValue = 5;
    f->params().push_back(n);
    f->setSource(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    formula::FuncParser parser;
    parser.setFormulaLookup([](const std::string&) { return std::shared_ptr<formula::CFormula>(); });
    parser.attach(f.get());
    if (parser.compile() != 0) return 0;
    f->packCode();
    formula::CFormulaRunner runner;
    runner.setData(someBars());
    runner.setInstructionLimit(20000);
    runner.run(f);
    return 0;
}
