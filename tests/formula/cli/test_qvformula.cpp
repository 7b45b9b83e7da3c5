/*
 * Checks the reader of bar files directly and the formula tool as a separate process. The BarsCsv
 * tests feed text from memory to readBarsCsv and look at the fields, the derived period or the
 * error message. The QvFormulaTool tests go through run, which writes the formula beside a file of
 * five daily bars, starts the tool in a shell and keeps its output, error text and exit status.
 * The closes run from 1 to 5, so expected values can be worked out by hand. Status 0 means
 * success, 1 a formula that does not compile and 2 wrong arguments.
 */
#include "qv_build_paths.h"
#include "bars_csv.h"

#include "formula/formula_data.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kHeader = "date,time,open,high,low,close,volume,amount\n";

TEST(BarsCsv, ReadsBarsInChinaTime) {
    // The first row ends in CR LF and the second in LF alone; both must be accepted in one file.
    std::istringstream in(std::string(kHeader) + "20240305,0,10,11,9,10.5,1200,12600\r\n20240306,0,10.5,12,10,11,800,8800\n");
    const auto bars = formula::readBarsCsv(in);
    ASSERT_EQ(bars.size(), 2u);
    // Midnight in China is 16:00 UTC on the day before, so the result must not depend on the time
    // zone of the machine.
    EXPECT_EQ(bars[0].ShiJian, 1709568000);  // 2024-03-05 00:00 in China
    EXPECT_DOUBLE_EQ(bars[0].KaiPanJia, 10);
    EXPECT_DOUBLE_EQ(bars[0].ZuiGaoJia, 11);
    EXPECT_DOUBLE_EQ(bars[0].ZuiDiJia, 9);
    EXPECT_DOUBLE_EQ(bars[0].ShouPanJia, 10.5);
    EXPECT_EQ(bars[0].ChengJiaoLiang, 1200);
    EXPECT_DOUBLE_EQ(bars[1].ChengJiaoE, 8800);
    EXPECT_EQ(formula::periodOfBars(bars), formula::kDayPeriod);
}

TEST(BarsCsv, IntradayPeriodFollowsTheSpacing) {
    // The spacing to the 0930 bar decides: 1 minute gives period 0, 5 minutes give 1 and 60
    // minutes give 4.
    const std::array<std::pair<const char*, int>, 3> cases = {{{"0931", 0}, {"0935", 1}, {"1030", 4}}};
    for (const auto& [second, period] : cases) {
        std::istringstream in(std::string(kHeader) + "20240305,0930,1,1,1,1,1,1\n20240305," + second + ",1,1,1,1,1,1\n");
        EXPECT_EQ(formula::periodOfBars(formula::readBarsCsv(in)), period) << second;
    }
}

TEST(BarsCsv, RejectsMalformedInputNamingTheLine) {
    const std::array<std::pair<std::string, std::string>, 5> cases = {{
        {"date,open\n", "header"},
        {std::string(kHeader) + "20240305,0,1,1,1,1,1\n", "line 2"},
        {std::string(kHeader) + "20240305,0,1,x,1,1,1,1\n", "high"},
        {std::string(kHeader) + "20241305,0,1,1,1,1,1,1\n", "date"},
        {std::string(kHeader) + "20240306,0,1,1,1,1,1,1\n20240305,0,1,1,1,1,1,1\n", "time order"},
    }};
    for (const auto& [text, expected] : cases) {
        std::istringstream in(text);
        try {
            formula::readBarsCsv(in);
            // Reached only when nothing was thrown, so accepting a bad text fails the test.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const formula::BarsFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
        }
    }
}

// Runs the tool in a scratch folder and keeps its output streams and exit status.
class QvFormulaTool : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir_ = fs::temp_directory_path() / ("qvformula-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        std::ofstream(dir_ / "bars.csv") << kHeader << "20240301,0,1,1,1,1,100,100\n20240304,0,2,2,2,2,100,200\n"
                                         << "20240305,0,3,3,3,3,100,300\n20240306,0,4,4,4,4,100,400\n"
                                         << "20240307,0,5,5,5,5,100,500\n";
    }
    void TearDown() override { fs::remove_all(dir_); }

    int run(const std::string& source, const std::string& extra = "") {
        // The temporary stream closes at the end of this statement, so the source is complete on
        // disk before the tool opens it.
        std::ofstream(dir_ / "f.txt") << source;
        // extra goes into the command as it stands, so the shell splits "--param N=10" into two
        // arguments.
        const std::string cmd = std::string(QV_FORMULA_TOOL) + " --bars " + (dir_ / "bars.csv").string() +
                                " --source " + (dir_ / "f.txt").string() + " " + extra + " >" +
                                (dir_ / "out").string() + " 2>" + (dir_ / "err").string();
        const int status = std::system(cmd.c_str());
        out_ = slurp(dir_ / "out");
        err_ = slurp(dir_ / "err");
        // -1 stands for a shell that did not exit normally; no test expects it, so such an end
        // cannot pass as a refusal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A file that cannot be opened gives an empty string, just like an empty one.
    static std::string slurp(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir_;
    std::string out_;
    std::string err_;
};

TEST_F(QvFormulaTool, PrintsEveryOutputLineWithMissingValuesEmpty) {
    // The average needs three bars, so bars 0 and 1 stay empty and bar 2 gives (1+2+3)/3 = 2.
    ASSERT_EQ(run("M3:MA(CLOSE,3);\nX:CLOSE*2;\n"), 0) << err_;
    EXPECT_EQ(out_,
              "bar,M3,X\n"
              "0,,2.000000\n"
              "1,,4.000000\n"
              "2,2.000000,6.000000\n"
              "3,3.000000,8.000000\n"
              "4,4.000000,10.000000\n");
}

TEST_F(QvFormulaTool, ParametersAndChineseNamesPassThrough) {
    ASSERT_EQ(run("收盘加N:CLOSE+N;", "--param N=10"), 0) << err_;
    EXPECT_EQ(out_.substr(0, out_.find('\n')), "bar,收盘加N");
    // The last close is 5, and with N=10 bar 4 becomes 15.
    EXPECT_NE(out_.find("4,15.000000\n"), std::string::npos) << out_;
}

TEST_F(QvFormulaTool, CompileErrorGoesToStandardErrorWithStatusOne) {
    // The first line is valid, yet nothing may be printed for it: one error stops the whole
    // formula.
    EXPECT_EQ(run("X:CLOSE;\nY:=(CLOSE;"), 1);
    EXPECT_TRUE(out_.empty());
    EXPECT_NE(err_.find("error 6 at line 2"), std::string::npos) << err_;
    EXPECT_NE(err_.find("括号不配对"), std::string::npos) << err_;
}

TEST_F(QvFormulaTool, DeepNestingIsACompileErrorNotACrash) {
    // Status 1 shows that the compiler itself turned the nesting down; a process that ran out of
    // stack would not end this way.
    EXPECT_EQ(run("X:" + std::string(100000, '(') + "C" + std::string(100000, ')') + ";"), 1);
    EXPECT_NE(err_.find("error 116 at line 1"), std::string::npos) << err_;
    EXPECT_NE(err_.find("嵌套层数过多"), std::string::npos) << err_;
}

TEST_F(QvFormulaTool, LibraryCallGivesAnEmptyLineAndTheOthersDraw) {
    // The library call still compiles, and its column keeps its place with empty values, so B does
    // not shift.
    ASSERT_EQ(run("A:\"MYLIB@FUNC\"(1,2);\nB:CLOSE;\n"), 0) << err_;
    EXPECT_EQ(out_,
              "bar,A,B\n"
              "0,,1.000000\n"
              "1,,2.000000\n"
              "2,,3.000000\n"
              "3,,4.000000\n"
              "4,,5.000000\n");
}

TEST_F(QvFormulaTool, KindRulesApply) {
    // Both runs use the same expression, so only the output name decides: a trader formula may not
    // use BUY but may use ENTERLONG.
    EXPECT_EQ(run("BUY:CROSS(C,MA(C,2));", "--kind trader"), 1);
    EXPECT_NE(err_.find("error 38"), std::string::npos) << err_;
    EXPECT_EQ(run("ENTERLONG:CROSS(C,MA(C,2));", "--kind trader"), 0) << err_;
}

TEST_F(QvFormulaTool, BadUsageIsRefused) {
    EXPECT_EQ(run("X:C;", "--kind painter"), 2);
    EXPECT_NE(err_.find("unknown kind"), std::string::npos);
    // A parameter without "=value" is a usage error, hence 2 and not the 1 of a compile error.
    EXPECT_EQ(run("X:C;", "--param N"), 2);
}

}  // namespace
