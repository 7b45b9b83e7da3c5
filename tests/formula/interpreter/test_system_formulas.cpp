// The system formula file of the build ("Formula/sysFormula.dat" in the build tree, beside
// the bin folder of the qvformula tool): read through the store, every formula runs over a
// year of simulated daily bars, the names other parts of the program ask for are there, the
// tool runs the shipped sources, and the generator writes the same bytes on every run and
// nothing when a formula does not compile.
#include "qv_build_paths.h"
#include "archive.h"
#include "bars_csv.h"
#include "formula/formula_store.h"
#include "formula/gbk_text.h"
#include "formula/runner.h"
#include "store_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace formula;

namespace {

namespace fs = std::filesystem;

// Checks the built system formula file from three sides: loaded through the store, run in process,
// and run by the command-line tool. One generated CSV of 250 bars feeds both the runner and the
// tool, so their results can be compared. The store suite loads once and shares the store, file
// bytes and CSV among its tests, which should leave them unchanged. The generator tests work apart
// from it, each with its own small definitions in a temporary folder, and look at exit status, log
// and output bytes.
const fs::path kBinFolder = fs::path(QV_FORMULA_TOOL).parent_path();
// Constants in one file are initialised from top to bottom, so kBinFolder has to stay above the
// two paths built from it. A tool in build/bin puts this file in build/Formula.
const fs::path kSystemFile = kBinFolder.parent_path() / "Formula" / CFormulaMgr::kSystemFile;
const fs::path kGenerator = kBinFolder / "qv_system_formulas";

// Binary mode keeps the bytes as they are, which the byte comparisons rely on. A file that cannot
// be opened gives an empty string, not an error.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The file constant the file was written with: the word after the archive header.
std::uint32_t fileConstantOf(const std::string& bytes) {
    // Stays 0 when the input is too short to hold the word, as with the empty string of an
    // unreadable file. memcpy reads it whatever its alignment.
    std::uint32_t constant = 0;
    if (bytes.size() >= kArchiveHeaderBytes + sizeof constant)
        std::memcpy(&constant, bytes.data() + kArchiveHeaderBytes, sizeof constant);
    return constant;
}

// 250 weekdays of a random walk from 2023, as the tool's CSV and as bars.
std::string yearOfBarsCsv() {
    std::string csv = "date,time,open,high,low,close,volume,amount\n";
    // A fixed seed makes each call return the same text, so a failing bar number can be found
    // again.
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        // Unsigned arithmetic wraps modulo 2^32, which the generator needs. The result takes bits
        // 8 to 23, since the lowest bits of such a generator repeat after short cycles.
        seed = seed * 1103515245u + 12345u;
        return static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0;  // [0, 1]
    };
    double close = 20;
    int written = 0;
    char line[160];
    // Counts calendar days while written counts bars, so weekends are passed over without using up
    // the 250. Fifty weeks of five days end at day 347, Friday 15 December 2023.
    for (int day = 0; written < 250; ++day) {
        const std::time_t t = 1672617600 + static_cast<std::time_t>(day) * 86400;  // Monday 2 January 2023 UTC
        std::tm tm{};
        gmtime_r(&t, &tm);
        if (tm.tm_wday == 0 || tm.tm_wday == 6) continue;
        // Uses the previous bar's close, so it has to come before close is updated. The order of
        // the next() calls matters too: adding or moving one changes the bars from there on.
        const double open = close * (1 + (next() - 0.5) * 0.02);
        // The factor runs from 0.9712 to 1.0312, leaning slightly upwards, and the floor of 1
        // keeps prices positive.
        close = std::max(1.0, close * (1 + (next() - 0.48) * 0.06));
        // Starting from the larger of open and close, and the low from the smaller, keeps each bar
        // consistent: low <= open, close <= high.
        const double high = std::max(open, close) * (1 + next() * 0.02);
        const double low = std::min(open, close) * (1 - next() * 0.02);
        const double volume = std::round(1e6 * (0.5 + next()));
        std::snprintf(line, sizeof line, "%04d%02d%02d,0,%.2f,%.2f,%.2f,%.2f,%.0f,%.0f\n", tm.tm_year + 1900,
                      tm.tm_mon + 1, tm.tm_mday, open, high, low, close, volume, volume * (high + low) / 2);
        csv += line;
        ++written;
    }
    return csv;
}

// Answers with the same bars whatever security, period or count is asked for, so a formula that
// refers to other data still gets a full series. Of the security's details only the share capital
// is set.
class YearHost : public FormulaRunnerListener {
public:
    explicit YearHost(BarSequence bars) : bars_(std::move(bars)) {}
    int getKData(const std::string&, int, int, BarSequence& out) override {
        out = bars_;
        return static_cast<int>(out.size());
    }
    void getSecurityInfo(const std::string&, FormulaSecurityInfo& info) override { info.shareCapital = 2e7; }

private:
    BarSequence bars_;
};

// Held in static pointers so that loading happens once for the suite, in SetUpTestSuite, and
// destruction happens at a chosen moment in TearDownTestSuite.
class SystemFormulasTest : public ::testing::Test {
protected:
    // The program's own start-up load, in a run folder of its own (the store writes the
    // common file there when it goes).
    static void SetUpTestSuite() {
        bytes_ = new std::string(slurp(kSystemFile));
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        folder_ = new fs::path(fs::temp_directory_path() / ("qv-sysformula-store-" + std::to_string(::getpid())));
        fs::create_directories(*folder_);
        // A copy, so that nothing the store writes reaches the build's own file. With no options
        // given, copy_file throws if the target already exists.
        fs::copy_file(kSystemFile, *folder_ / CFormulaMgr::kSystemFile);
        // The constant comes from the file itself, so the store is opened with the one the file
        // was written with, whatever the build's settings.
        store_ = new CFormulaMgr(*folder_, fileConstantOf(*bytes_));
        // The result is kept, not checked here; the tests that need the formulas assert it before
        // using the store.
        loaded_ = store_->loadFormulas();
        csv_ = new std::string(yearOfBarsCsv());
    }
    static void TearDownTestSuite() {
        // The store goes first because it writes into the folder on destruction; removing the
        // folder earlier would take its target away.
        delete store_;
        fs::remove_all(*folder_);
        delete folder_;
        delete bytes_;
        delete csv_;
    }

    static FormulaList all() {
        FormulaList list;
        store_->getAllFormulas(list);
        return list;
    }
    // Parses the CSV instead of keeping the unrounded walk, so in-process runs see the same
    // two-decimal prices as the tool.
    static BarSequence bars() {
        std::istringstream in(*csv_);
        return readBarsCsv(in);
    }
    static std::vector<std::string> lineNames(const CFormula& f) {
        std::vector<std::string> names;
        // A record without a line gives an empty name, which keeps names and records at the same
        // positions.
        for (const FormulaResult& r : f.lineRecords()) names.push_back(r.line ? r.line->name : std::string());
        return names;
    }

    static std::string* bytes_;
    static fs::path* folder_;
    static CFormulaMgr* store_;
    static bool loaded_;
    static std::string* csv_;
};

std::string* SystemFormulasTest::bytes_ = nullptr;
fs::path* SystemFormulasTest::folder_ = nullptr;
CFormulaMgr* SystemFormulasTest::store_ = nullptr;
bool SystemFormulasTest::loaded_ = false;
std::string* SystemFormulasTest::csv_ = nullptr;

TEST_F(SystemFormulasTest, FileLoadsWithEveryKindAsSystemFormulas) {
    ASSERT_TRUE(loaded_) << kSystemFile << ": " << store_->lastError();
    std::set<std::int32_t> types;
    for (const FormulaPtr& f : all()) {
        types.insert(f->getType());
        EXPECT_TRUE(f->isSystem()) << f->getName();
        EXPECT_FALSE(f->getNote().empty()) << f->getName();
        EXPECT_FALSE(f->packedCode().empty()) << f->getName();
        // Formulas of the indicator group are looked up under category 20, the others under their
        // own type.
        const std::vector<FormulaGroupList>& groups =
            store_->getGroups(f->isIndicatorGroup() ? 20 : f->getType());
        EXPECT_TRUE(std::any_of(groups.begin(), groups.end(), [&](const FormulaGroupList& g) {
            return g.name == f->getGroupName();
        })) << f->getName() << " has a group its category lacks";
        for (const FormulaParam& p : f->params()) {
            EXPECT_LE(p.minValue, p.defaultValue) << f->getName() << " " << p.name;
            EXPECT_LE(p.defaultValue, p.maxValue) << f->getName() << " " << p.name;
            EXPECT_GT(p.step, 0) << f->getName() << " " << p.name;
        }
    }
    // The sets have to be equal: a missing kind fails, and so does an unexpected fifth.
    EXPECT_EQ(types, (std::set<std::int32_t>{kIndicatorType, kSelectorType, kTraderType, kColourKLineType}));
    // Nothing of the system file goes to the user's file.
    EXPECT_EQ(StoreFiles(fileConstantOf(*bytes_)).customFileBytes(*store_).find("MACD"), std::string::npos);
}

TEST_F(SystemFormulasTest, EveryFormulaRunsOverAYearOfDailyBars) {
    ASSERT_TRUE(loaded_);
    YearHost host(bars());
    CFormulaRunner runner;
    runner.setListener(&host);
    runner.setSecurity("SH600000", kDayPeriod, 1);
    ASSERT_EQ(runner.barCount(), 250);
    for (const FormulaPtr& f : all()) {
        ASSERT_EQ(runner.run(f), 0) << f->getName();
        // The store's line records and the run's results have to agree in number, which also
        // catches an output that disappears at run time.
        ASSERT_EQ(runner.resultCount(), static_cast<int>(f->lineRecords().size())) << f->getName();
        for (int i = 0; i < runner.resultCount(); ++i) {
            const CDataArray& line = *runner.results().at(static_cast<std::size_t>(i)).line->data;
            ASSERT_GE(line.firstValid(), 0) << f->getName() << " line " << i << " has no value";
            // A warm-up may take up to bar 129, which leaves at least 121 of the 250 bars to
            // check.
            ASSERT_LT(line.firstValid(), 130) << f->getName() << " line " << i;
            // Starts at the first valid bar, as the values before it mean nothing. The bound of
            // 1e15 also catches results that are finite but have blown up.
            for (int b = line.firstValid(); b < line.count(); ++b)
                ASSERT_TRUE(std::isfinite(line.values()[static_cast<std::size_t>(b)]) &&
                            std::fabs(line.values()[static_cast<std::size_t>(b)]) < 1e15)
                    << f->getName() << " line " << i << " bar " << b;
        }
    }
}

TEST_F(SystemFormulasTest, StoreFindsEveryNameTheProgramAsksFor) {
    ASSERT_TRUE(loaded_);
    // Default panes and indicator tabs of the K-line chart, the standard set, and the lines
    // that references name.
    const char* const names[] = {"MA",   "VOL",  "MACD", "DMA", "KDJ", "RSI", "CCI",  "BIAS", "DMI",
                                 "BOLL", "ARBR", "BBI",  "OBV", "TRIX", "VR", "AMOUNT", "EXPMA", "SAR",
                                 "WR",   "ROC",  "MTM",  "BRAR", "CR",  "PSY", "ASI",  "EMV",  "DKX"};
    // EXPECT, not ASSERT, so that one run lists all the missing names.
    for (const char* name : names) EXPECT_NE(store_->findFormula(name), nullptr) << name;
    const auto hasLine = [&](const char* formula, const char* line) {
        const std::vector<std::string> lines = lineNames(*store_->findFormula(formula));
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(hasLine("MACD", "DIF"));
    EXPECT_TRUE(hasLine("MA", "MA1"));

    FormulaList featured;
    store_->getFeaturedFormulas(67, featured);
    ASSERT_EQ(featured.size(), 9u);
    for (const FormulaPtr& f : featured) {
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->getType(), kIndicatorType);
        EXPECT_TRUE(f->isIndicatorGroup()) << f->getName();
    }
    std::vector<FeaturedIndicatorEntry> heads;
    store_->getFeaturedEntries(67, heads);
    // The size is asserted before heads[0] is read.
    ASSERT_EQ(heads.size(), 1u);
    ASSERT_NE(store_->findFormula(heads[0].name), nullptr);
    EXPECT_TRUE(store_->findFormula(heads[0].name)->isMainChart());
    FormulaList children;
    store_->getFeaturedChildren(heads[0].name, children);
    // A null entry fails here; an empty list of children passes.
    for (const FormulaPtr& f : children) ASSERT_NE(f, nullptr);
}

// Runs the qvformula tool on the UTF-8 source of a shipped formula with its default
// parameters; the exit status, standard output in out.
int runTool(const CFormula& f, const fs::path& dir, std::string& out) {
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the tool opens it.
    std::ofstream(dir / "f.txt") << gbkToUtf8(f.getSource());
    std::string cmd = std::string(QV_FORMULA_TOOL) + " --bars " + (dir / "bars.csv").string() + " --source " +
                      (dir / "f.txt").string();
    // Other types get no kind option and rely on the tool's default.
    if (f.getType() == kSelectorType) cmd += " --kind selector";
    if (f.getType() == kTraderType) cmd += " --kind trader";
    // to_string writes six decimals, so a default of 5 is passed as N=5.000000.
    for (const FormulaParam& p : f.params()) cmd += " --param " + p.name + "=" + std::to_string(p.defaultValue);
    // Error output goes to the same file, so a failed run's message ends up in out and in the
    // assertion text.
    cmd += " >" + (dir / "out").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    out = slurp(dir / "out");
    // A tool ended by a signal has no exit status; -1 cannot be mistaken for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SystemFormulasTest, ToolRunsTheShippedSources) {
    ASSERT_TRUE(loaded_);
    const fs::path dir = fs::temp_directory_path() / ("qv-sysformula-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "bars.csv") << *csv_;

    YearHost host(bars());
    CFormulaRunner runner;
    runner.setListener(&host);
    runner.setSecurity("SH600000", kDayPeriod, 1);
    for (const char* name : {"MACD", "KDJ", "MACD_XG", "MA_SYS", "HV_FUND"}) {
        const FormulaPtr f = store_->findFormula(name);
        ASSERT_NE(f, nullptr) << name;
        std::string out;
        ASSERT_EQ(runTool(*f, dir, out), 0) << name << ": " << out;
        // The header names the lines; the last bar's first line matches the run in process.
        std::string header = "bar";
        for (const std::string& line : lineNames(*f)) header += "," + line;
        // Compares the first line only, up to the line break: the word bar, then the output names
        // in record order.
        EXPECT_EQ(out.substr(0, out.find('\n')), header) << name;
        ASSERT_EQ(runner.run(f), 0) << name;
        char expected[64];
        // Bars count from 0, so 249 is the last. The leading line break ties the match to the
        // start of a row, and the message below skips it with expected + 1.
        std::snprintf(expected, sizeof expected, "\n249,%.6f", runner.results().at(0).line->data->valueAt(249));
        EXPECT_NE(out.find(expected), std::string::npos) << name << " expected " << expected + 1;
    }
    fs::remove_all(dir);
}

// Gives each test a fresh folder with a settings file, whose constant 4660 is the one a store
// needs to read the generated file back. generate() rewrites the definitions and the log on each
// call, so log() tells of the latest run only.
class GeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qv-generator-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        std::ofstream(dir_ / "settings.json") << "{\"formula\": {\"fileConstant\": 4660}}";
    }
    void TearDown() override { fs::remove_all(dir_); }

    int generate(const std::string& definitions, const std::string& out) {
        std::ofstream(dir_ / "defs.txt") << definitions;
        const std::string cmd = kGenerator.string() + " --definitions " + (dir_ / "defs.txt").string() +
                                " --settings " + (dir_ / "settings.json").string() + " --out " +
                                (dir_ / out).string() + " >" + (dir_ / "log").string() + " 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string log() const { return slurp(dir_ / "log"); }

    fs::path dir_;
};

// Two valid definitions of different kinds. After the parameter's name come its default and then
// its range. The comment and blank line between them must not end up in the source of ONE, which
// the test below compares exactly.
constexpr const char* kTwoFormulas =
    "@formula ONE\nkind indicator\ngroup 趋势型\nnote 一\nparam N 5 1 100 1\nmain\nsource\nX:MA(CLOSE,N);\n"
    "# a comment\n\n@formula TWO\nkind trader\ngroup 趋势交易系统\nnote 二\nsource\nENTERLONG:CROSS(C,MA(C,5));\n";

TEST_F(GeneratorTest, SameDefinitionsGiveTheSameBytesAtAnyTime) {
    ASSERT_EQ(generate(kTwoFormulas, "a.dat"), 0) << log();
    // Longer than a second, so a time stamp written in whole seconds would differ between the two
    // files.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    ASSERT_EQ(generate(kTwoFormulas, "b.dat"), 0) << log();
    EXPECT_EQ(slurp(dir_ / "a.dat"), slurp(dir_ / "b.dat"));

    // Local to the test, so the store is destroyed before TearDown removes its folder.
    CFormulaMgr store(dir_, 4660);
    ASSERT_TRUE(store.loadFormulas(dir_ / "a.dat")) << store.lastError();
    const FormulaPtr one = store.findFormula("ONE");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(gbkToUtf8(one->getSource()), "X:MA(CLOSE,N);");
    EXPECT_EQ(gbkToUtf8(one->getGroupName()), "趋势型");
    EXPECT_TRUE(one->isMainChart());
    ASSERT_EQ(one->params().size(), 1u);
    EXPECT_EQ(one->params()[0].defaultValue, 5.0f);
    ASSERT_NE(store.findFormula("TWO"), nullptr);
    EXPECT_EQ(store.findFormula("TWO")->getType(), kTraderType);
}

TEST_F(GeneratorTest, FaultyDefinitionsWriteNothing) {
    // Each definition is paired with a piece of the message expected in the log. The last case
    // appends a second ONE to two valid formulas, showing that valid ones are not written either
    // when another fails.
    const std::pair<std::string, std::string> cases[] = {
        {"@formula BAD\nkind indicator\ngroup G\nsource\nX:MA(CLOSE;\n", "error 6"},
        {"@formula BAD\nkind trader\ngroup G\nsource\nBUY:C>O;\n", "error 38"},
        {"@formula BAD\nkind indicator\ngroup G\nparam N 500 1 100 1\nsource\nX:C;\n", "outside its range"},
        {"@formula BAD\nkind painter\n", "unknown kind"},
        {"@formula BAD\ngroup G\nsource\nX:C;\n", "no kind"},
        {std::string(kTwoFormulas) + "@formula ONE\nkind indicator\ngroup G\nsource\nX:C;\n", "defined twice"},
    };
    for (const auto& [definitions, message] : cases) {
        // Exactly 1, so a generator ended by a signal, reported as -1, does not pass as a refusal.
        EXPECT_EQ(generate(definitions, "c.dat"), 1) << definitions;
        EXPECT_NE(log().find(message), std::string::npos) << log();
        // The cases share one output name, so a file written by one case would make the later ones
        // fail as well.
        EXPECT_FALSE(fs::exists(dir_ / "c.dat")) << definitions;
    }
}

}  // namespace
