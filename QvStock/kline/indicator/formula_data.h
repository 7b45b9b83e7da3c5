// The data model of one indicator on the K-line chart: runs one formula of the formula engine
// over the chart's bars (the bar model's shared bar set, read in place), keeps the outputs of the
// last run and gives painters and legends output names, values, colours and the value range of
// the visible bars. It is also the engine's data provider during a run: bars of the chart's
// security come from the chart, bars of other securities and periods from the history cache
// (with the chart's price adjustment for the chart's own security), and the security facts and
// SYSPARAM values from the chart's window.
//
// A formula is held by shared pointer: one that the store deletes or replaces stays alive while
// the pane shows it. An unknown name leaves no formula and no outputs (an empty pane).
//
// Message thread only. The bar model and the range link are not owned and must outlive this.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formula/errors.h"
#include "formula/executer.h"
#include "formula/formula_store.h"
#include "kline/indicator/line_ranges.h"
#include "kline/model/graph_basic_data.h"

class CK_Data;
class CK_HistoryDataMgr;
class CCalc_MaxMinValue;

class CFormula_Data : public CGraphBasicData, public formula::CFormulaExecuter {
public:
    // What the last run changed, for painters that repaint only what changed.
    enum class RunChange {
        everything,     // new outputs, a new formula or a first run
        newestBarOnly,  // the same outputs, equal at every visible bar but the newest
        newBarAppended  // the same outputs with one bar more, equal at every visible bar before the
                        // newest of the run before
    };

    // history: the cache of other series; null for the program's (CK_HistoryDataMgr::getInstance).
    explicit CFormula_Data(CK_Data* source, CK_HistoryDataMgr* history = nullptr);
    ~CFormula_Data() override;

    // Takes the formula (null clears it); a range registered under the old name leaves the link.
    void setFormula(formula::FormulaPtr formula);
    // Looks the name up in the store (or in `store` when given). False when there is no such
    // formula: the name is kept, the formula and the outputs are dropped.
    bool setFormulaByName(const std::string& name, const formula::CFormulaMgr* store = nullptr);
    // Takes `shown` as setFormula does, for a while (a preview): the formula it replaces stays
    // aside with the outputs and the runner of its last run, until takeBack or the next
    // setFormula or setFormulaByName. A preview after a preview keeps the first one's aside.
    void preview(formula::FormulaPtr shown);
    // The formula a preview set aside comes back when it is `stored`, with the outputs of its last
    // run, and true. They run again only when the bars changed since that run (a run that computes
    // only the bars pushes changed, when the engine can) or the formula's code or parameters did.
    // False, nothing aside any more and nothing changed, when nothing was aside or it is not `stored`.
    bool takeBack(const formula::FormulaPtr& stored);
    // The price pane's range calculator for an indicator drawn over the candles; null for a
    // sub-pane.
    void setRangeLink(CCalc_MaxMinValue* link) { rangeLink = link; }
    const formula::FormulaPtr& getFormula() const { return formula; }
    const std::string& getFormulaName() const { return formulaName; }

    // Runs the formula over all bars now and recomputes the range of the visible ones. A run over
    // no bars leaves no outputs. So does a run that passes the engine's time budget, and the same
    // formula (code and parameters unchanged) is not run again, so that it holds the message
    // thread only once.
    void run();
    // The error of the formula's last run (formula/errors.h), 0 when it ran or did not run yet.
    int getRunError() const { return runError; }
    // Whether the last run of the formula was stopped for taking too long.
    bool runTimedOut() const { return runError == formula::kErrTimeLimit; }
    // After a last run refused for a formula it references that the store no longer holds
    // (formula::kErrFormulaDeleted): that formula's name (GBK); empty after any other run.
    std::string getMissingFormula() const {
        return runError == formula::kErrFormulaDeleted ? missingFormula : std::string();
    }
    // The visible window moved: the range is recomputed, the formula is not run.
    void refreshRange();

    // A name a legend shows and the output (its index in getResults) whose values and colour go
    // with it.
    struct OutputName {
        std::string name;
        int output = 0;
        bool operator==(const OutputName& other) const { return name == other.name && output == other.output; }
        bool operator!=(const OutputName& other) const { return !(*this == other); }
    };
    // Output names, in output order: the lines with a valid series by their names (for "MA" by
    // its parameter values: MA5, MA10 ...), drawings by their texts; an output of neither kind (a
    // line without values, such as a library call's) has no name, and the outputs after it keep
    // their own indices. Made once per formula and whole run: a run resumed from the one before
    // keeps its lines' names and first valid bars. Valid until the next run or formula.
    const std::vector<OutputName>& getOutputNames() const;
    // Output k at bar i: field "ShiJian" the bar's time, "Color" the output's colour as a 32-bit
    // ARGB number, any other field the line's value. -DBL_MAX when there is none.
    double getOutputValue(int k, int i, const juce::String& field) const;
    // Output k's line value at bar i, as getOutputValue gives it for a field of neither name.
    double getLineValue(int k, int i) const;
    // The chart's bar field, and its direction (+1 rising, -1 falling, 0 outside the bars).
    double getBarValue(int i, const juce::String& field) const;
    int getBarDirection(int i) const;
    // The bar count of the chart (the last index the outputs may have plus one).
    int getBarCount() const;
    bool isResultsChanged() const { return resultsChanged; }
    RunChange getRunChange() const { return runChange; }
    // Counts the runs: getRunChange tells what changed since the run numbered one less.
    std::uint64_t getRunNumber() const { return runNumber; }
    // A number that each run changing more than the outputs' bars (RunChange::everything) takes
    // anew, never taken by a run of another indicator's data: the outputs' names, styles and
    // colours hold while it stays.
    std::uint64_t getOutputsRunNumber() const { return outputsRunNumber; }
    const formula::CResults& getResults() const { return results; }
    // True when the formula writes its values in 万, 亿 and 万亿 (it reads volumes or amounts).
    bool showsLargeValues() const;
    // True for the system indicators whose every output is a volume in shares (VOL, OBV): their
    // legends and value axis show lots, as every other view shows volumes.
    bool showsVolume() const;
    CK_Data* getSource() const { return sourceData; }

    // ---- the base's operations ---------------------------------------------------------------
    int getCrosshairOffset() const override;
    bool isAtNewest() const override;
    bool isAtOldest() const override;
    int getCount() const override;
    void getRange(double& maxOut, double& minOut) const override;
    // In a sub-pane 0 for VOL, AMOUNT and RSI, whose values are whole numbers, and the usual 2 for
    // values in 万 and 亿 (showsLargeValues); else the decimals the security's prices are shown
    // with (three for a B share or a fund, whose indicators move in thousandths).
    int getDecimals() const override;

    // ---- the formula engine's questions (inside run) -------------------------------------------
    formula::BarSetPtr getBarSet(const std::string& code, int period, int option) override;
    int getKData(const std::string& code, int period, int option, BarSequence& out) override;
    void getSecurityInfo(const std::string& code, formula::FormulaSecurityInfo& info) override;
    // 1 first and 2 last visible bar, 3 highest high and 4 lowest low of the visible bars; 0 else.
    double getSysParam(int index) override;
    void onResults(const formula::FormulaPtr& formula, const std::string& code, formula::CResults& delivered) override;

    // The range of the outputs over bars begin..end: every line over its own valid bars in the
    // window (VOLSTICK down to 0), drawings by their kind. Max -DBL_MAX and min FLT_MAX when no
    // output counts.
    void outputRange(int begin, int end, double& maxOut, double& minOut) const;

private:
    // A formula a preview set aside, with what its last run left.
    struct SetAside {
        formula::FormulaPtr formula;
        std::string name;
        std::uint64_t codeVersion = 0;
        std::uint64_t paramVersion = 0;
        formula::CResults results;
        int runError = 0;
        std::string missingFormula;
        std::shared_ptr<formula::CFormulaRunner> runner;
        // The version of the bars the run read.
        std::uint64_t barsVersion = 0;
    };

    // setFormula's work, without dropping what a preview set aside.
    void placeFormula(formula::FormulaPtr formula);
    // Takes the formula's name, and what the name alone tells of its values.
    void nameFormula(const std::string& name);
    void makeOutputNames(std::vector<OutputName>& out) const;
    // Leaves no outputs and no output names to read.
    void dropOutputs();
    // After a push's run whose lines equal those the line ranges were taken over below bar
    // unchanged (0 for any other run), only the bars from there on are read.
    void recomputeRange(int unchanged);
    // The same outputs, after holding `added` bars more and equal to before at every visible bar
    // before before's newest; bars below unchanged are known to be equal.
    bool sameOutputsUpToNewest(const formula::CResults& before, const formula::CResults& after, int added,
                               int unchanged) const;

    // Takes the chart's security record for the run; the facts getSecurityInfo gives are made
    // again only when it changed.
    void takeSecurity();

    CK_Data* const sourceData;
    CK_HistoryDataMgr* history;
    CCalc_MaxMinValue* rangeLink = nullptr;
    std::string formulaName;
    // Whether formulaName is that of an indicator of whole numbers, and of a volume indicator.
    bool wholeNumbers = false;
    bool volumeName = false;
    formula::CResults results;
    LineRanges lineRanges;
    formula::FormulaPtr formula;
    // The formula, code and parameters whose run was stopped for taking too long.
    std::weak_ptr<formula::CFormula> timedOut;
    std::uint64_t timedOutCode = 0;
    std::uint64_t timedOutParams = 0;
    int runError = 0;
    std::string missingFormula;
    bool resultsChanged = true;
    // The output names of the results, once made.
    mutable std::vector<OutputName> outputNames;
    mutable bool outputNamesMade = false;
    RunChange runChange = RunChange::everything;
    std::uint64_t runNumber = 0;
    // The security's facts as getSecurityInfo gives them, its code, and the record they were
    // made of.
    formula::FormulaSecurityInfo securityFacts;
    std::string securityCode;
    ObjInfo factsSource{};
    bool securityFactsMade = false;
    std::uint64_t outputsRunNumber = 0;
    std::unique_ptr<SetAside> aside;
};
