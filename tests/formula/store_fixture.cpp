/*
 * Gives tests a disposable folder, byte-exact file access and a formula store with known contents.
 * fillStore builds formulas of several types, most of them through addCompiledParts, whose seed
 * makes them differ, and then adds groups and a category. Saving such a store and reading it back
 * touches filled fields as well as empty ones.
 */
#include "store_fixture.h"

#include "gbk.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

using namespace formula;

TempFolder::TempFolder() {
    // One generator per process, seeded by the system, so several folders in one run and test
    // programs running side by side get different names.
    static std::mt19937_64 rng(std::random_device{}());
    path_ = std::filesystem::temp_directory_path() / ("qv_formula_" + std::to_string(rng()));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    // The overload with an error code does not throw. An exception leaving a destructor would end
    // the whole test program, for instance over a file still open.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// A file that cannot be opened yields an empty string, the same as an empty file.
std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::shared_ptr<CFormula> makeNamed(std::int32_t type, const std::string& name, const std::string& group) {
    std::shared_ptr<CFormula> f = makeFormula(type);
    f->setName(name);
    // An empty group leaves the one that makeFormula set.
    if (!group.empty()) f->setGroupName(group);
    return f;
}

namespace {

void addCompiledParts(CFormula& f, int seed) {
    f.setSource(gbk("MA1:MA(CLOSE,N);{注释}") + std::to_string(seed));
    f.setNote(gbk("用法说明"));
    // The literal is split because a hex escape takes in all hex digits that follow, and B is one.
    f.setNameList("A \xFF" "B ");
    f.setLiteralText(gbk("文字") + "\xFF" "x\xFF");
    FormulaParam n;
    n.name = "N";
    n.defaultValue = 5;
    n.minValue = 1;
    n.maxValue = 250;
    n.step = 1;
    f.params() = {n, n};
    f.params()[1].name = "M";
    f.outputMap() = {0, 0x10000, 1};
    f.references() = {{"MACD", "DIF"}, {"SH600000", ""}};
    auto line = std::make_shared<FormulaLine>();
    line->name = "MA1";
    line->lineStyle = -2;
    line->colour = 0x00FF00;
    line->shift = 1;
    line->thickness = 2.5f;
    f.lineRecords().append({line, nullptr, 0});
    f.lineRecords().append({std::make_shared<FormulaLine>(), nullptr, 0});
    std::uint8_t* code = f.resetCode();
    // Writes every eighth byte, with values from 65 to 69. Seed 1 starts at 66, seed 2 at 67.
    for (int i = 0; i < 40; ++i) code[i * 8] = static_cast<std::uint8_t>(65 + (i + seed) % 5);
    f.setInstructionCount(40);
    f.packCode();
    f.setFlags(kVolumeFlag | kTickDataFlag);
    f.carried().recordTag = seed;
    f.carried().auxText = "aux";
}

}  // namespace

void fillStore(CFormulaMgr& store) {
    auto indicator = std::make_shared<CIndicator>();
    indicator->setName(gbk("均线"));
    indicator->setGroupName(gbk("趋势"));
    addCompiledParts(*indicator, 1);
    indicator->ids() = {7, 8};
    // The condition has to exist before a field of it is set.
    indicator->condition() = std::make_unique<ConditionParam>();
    indicator->condition()->value3 = 33;
    indicator->setMainChart(true);
    store.addFormula(indicator);

    auto selector = makeNamed(kSelectorType, "XG1", gbk("选股"));
    addCompiledParts(*selector, 2);
    store.addFormula(selector);

    auto trader = std::make_shared<CTrader>();
    trader->setName("SYS1");
    addCompiledParts(*trader, 3);
    trader->signalColours[1] = 0x123456;
    trader->stopSet = {1, 2, 3};
    store.addFormula(trader);

    auto colour = makeNamed(kColourKLineType, "KL1");
    store.addFormula(colour);  // nothing compiled: empty enciphered fields

    auto system = makeNamed(kIndicatorType, "SYSTEMONLY");
    system->setSystem(true);
    store.addFormula(system);

    store.addGroup(gbk("趋势"), 0);
    store.addGroup(gbk("选股"), 1);
    store.mergeCategory(7, gbk("自定义"), {"G1", "G2"});
}
