// The indicator parameters a user sets are kept with that user's settings: they come back after
// the settings are saved and read again (a restart), another user never meets them, and a kept
// value that no longer fits its parameter is left unset.
#include <cfloat>

#include <gtest/gtest.h>

#include "formula/bar_set.h"
#include "formula/runner.h"
#include "look/settings/custom_mgr.h"
#include "kline/dialogs/parameter_archive.h"
#include "support/compiled_formula.h"
#include "support/kline_test_support.h"
#include "support/system_store.h"
#include "test_support/scratch_folder.h"

namespace {

using namespace kline_test;

constexpr float unset = -FLT_MAX;

class ParameterArchiveTest : public ScratchFolderTest {
protected:
    ParameterArchiveTest() : ScratchFolderTest("qv_parameter_archive") {}

    void SetUp() override {
        ScratchFolderTest::SetUp();
        rsi->setModifiedTime(0);
        store.addFormula(rsi);
        store.addFormula(compiled(0, "VOL", "VOLUME:VOL;MAVOL1:MA(VOLUME,M1);", {{"M1", 5}}));
    }
    void TearDown() override {
        CustomMgr::deleteInstance();
        ScratchFolderTest::TearDown();
    }

    // The user logs in: the settings become theirs and the store's formulas take their values.
    void logIn(const juce::String& user) {
        CustomMgr::getInstance()->load(user);
        parameter_archive::restore(store);
    }
    std::vector<float> rsiValues() const {
        std::vector<float> out;
        for (const auto& p : rsi->params())
            out.push_back(p.currentValue);
        return out;
    }
    // What the dialog does with an accepted value.
    void setRsi(size_t index, float value) {
        rsi->params()[index].currentValue = value;
        parameter_archive::remember(*rsi);
    }

    formula::CFormulaMgr store{{}, std::nullopt};
    formula::FormulaPtr rsi = compiled(0, "RSI", "RSI1:CLOSE/N1;RSI2:CLOSE/N2;RSI3:CLOSE/N3;",
                                       {{"N1", 6}, {"N2", 12}, {"N3", 24}});
};

TEST_F(ParameterArchiveTest, ValuesComeBackAfterARestartAndStayTheUsers) {
    logIn("13800138000");
    setRsi(0, 9);
    ASSERT_TRUE(CustomMgr::getInstance()->save());
    CustomMgr::deleteInstance();
    rsi->params()[0].currentValue = unset;  // a new start: nothing set in memory

    const auto before = rsi->paramVersion();
    logIn("13800138000");
    EXPECT_EQ(rsiValues(), (std::vector<float>{9, unset, unset})) << "the account's RSI after a restart";
    EXPECT_EQ(rsi->params()[0].getValue(), 9.0f);
    EXPECT_GT(rsi->paramVersion(), before) << "charts running RSI take the value";
    EXPECT_EQ(rsi->getModifiedTime(), 0) << "the formula is not touched: a system formula stays the system's";

    logIn({});
    EXPECT_EQ(rsiValues(), (std::vector<float>{unset, unset, unset})) << "the guest has the defaults";
    setRsi(2, 30);
    logIn("13800138000");
    EXPECT_EQ(rsiValues(), (std::vector<float>{9, unset, unset})) << "the guest's change is not the account's";
    logIn({});
    EXPECT_EQ(rsiValues(), (std::vector<float>{unset, unset, 30})) << "and the guest keeps its own";
}

TEST_F(ParameterArchiveTest, RestoringTheSameValuesChangesNothing) {
    logIn("13800138000");
    setRsi(1, 15);
    const auto before = rsi->paramVersion();
    parameter_archive::restore(store);
    EXPECT_EQ(rsi->paramVersion(), before);
}

TEST_F(ParameterArchiveTest, KeptValuesThatDoNotFitAreLeftUnset) {
    auto* object = new juce::DynamicObject();
    object->setProperty("RSI", juce::Array<juce::var>{juce::var(-5.0), juce::var("12"), juce::var(20000.0), juce::var(7.0)});
    CustomMgr::getInstance()->load("13800138000");
    CustomMgr::getInstance()->setArchive(parameter_archive::kArchiveName, juce::var(object));
    parameter_archive::restore(store);
    EXPECT_EQ(rsiValues(), (std::vector<float>{unset, unset, unset}));

    CustomMgr::getInstance()->setArchive(parameter_archive::kArchiveName, juce::var("not an object"));
    setRsi(0, 8);
    parameter_archive::restore(store);
    EXPECT_EQ(rsiValues(), (std::vector<float>{8, unset, unset})) << "a damaged archive is written anew";
}

// The shipped MA ends its periods with the count of lines drawn; a user's four periods, kept
// before that count came, are still that user's four lines.
TEST_F(ParameterArchiveTest, AveragesKeptBeforeTheLineCountKeepAllTheirLines) {
    const formula::FormulaPtr ma = systemStore().findFormula("MA")->clone();
    store.addFormula(ma);
    auto* object = new juce::DynamicObject();
    object->setProperty("MA", juce::Array<juce::var>{juce::var(7.0), juce::var(14.0), juce::var(28.0), juce::var(90.0)});
    CustomMgr::getInstance()->load("13800138000");
    CustomMgr::getInstance()->setArchive(parameter_archive::kArchiveName, juce::var(object));
    parameter_archive::restore(store);

    std::vector<float> values;
    for (const auto& p : ma->params())
        values.push_back(p.currentValue);
    EXPECT_EQ(values, (std::vector<float>{7, 14, 28, 90, unset})) << "the count stands at its default";
    const auto run = bars("SH600000", 1, 120);
    formula::CFormulaRunner runner;
    runner.setBars(formula::BarSet::fromRecords(run.data(), run.size()));
    ASSERT_EQ(runner.run(ma), 0);
    std::vector<int> firstValid;
    for (const auto& result : runner.results())
        firstValid.push_back(result.line != nullptr && result.line->data != nullptr ? result.line->data->firstValid() : -2);
    EXPECT_EQ(firstValid, (std::vector<int>{6, 13, 27, 89})) << "four lines of the kept periods";
}

}  // namespace
