// The executer: runs a formula for its host and hands the outputs over with their styles.
#include "formula/draw.h"
#include "formula/errors.h"
#include "formula/executer.h"
#include "interpreter_fixture.h"

#include <gtest/gtest.h>

using namespace formula;
using namespace interp;

namespace {

// A host that implements only what it must: the bars and the hand-over.
class Host : public CFormulaExecuter {
public:
    BarSequence bars = makeBars({10, 11, 12});
    // One entry for each hand-over. The results are copied out of the container, but a copy still
    // points to the same line object, so a test can see whether a later run writes into it.
    std::vector<std::vector<FormulaResult>> deliveries;
    std::vector<std::string> codes;

    // Gives the same bars for whatever security and period is asked, so a test changes them by
    // assigning bars before execute().
    int getKData(const std::string&, int, int, BarSequence& out) override {
        out = bars;
        return static_cast<int>(bars.size());
    }
    void onResults(const std::shared_ptr<CFormula>&, const std::string& code, CResults& results) override {
        codes.push_back(code);
        deliveries.emplace_back(results.begin(), results.end());
    }
};

TEST(Executer, NothingIsDeliveredWithoutARun) {
    Host host;
    auto good = assemble({num(1), store(0)}, {0});
    // execute() returns -1 here whether or not the formula ran, so lastError() and the deliveries
    // are what tell the outcomes apart.
    EXPECT_EQ(host.execute(nullptr, "SH600000", kDayPeriod, 0), -1);
    EXPECT_EQ(host.execute(good, "", kDayPeriod, 0), -1);
    EXPECT_EQ(host.execute(assemble({}, {0}), "SH600000", kDayPeriod, 0), -1);
    EXPECT_EQ(host.lastError(), kErrRun);
    // The output is already stored when call(1) fails, and still nothing is delivered: a failed
    // run hands over no partial results.
    EXPECT_EQ(host.execute(assemble({num(1), store(0), call(1)}, {0}), "SH600000", kDayPeriod, 0), -1);
    EXPECT_EQ(host.lastError(), kErrRun);
    EXPECT_TRUE(host.deliveries.empty());

    EXPECT_EQ(host.execute(good, "SH600000", kDayPeriod, 0), -1);
    // The error of the failed run before is cleared by one that succeeds.
    EXPECT_EQ(host.lastError(), 0);
    ASSERT_EQ(host.deliveries.size(), 1u);
    EXPECT_EQ(host.codes[0], "SH600000");
}

TEST(Executer, AHostWithoutSystemParametersReadsZero) {
    Host host;
    // The 1 is the argument of the call; the 0 it reads is spread over all three bars.
    ASSERT_EQ(host.execute(assemble({num(1), call(53104), store(0)}, {0}), "SH600000", kDayPeriod, 0), -1);
    ASSERT_EQ(host.deliveries.size(), 1u);
    EXPECT_EQ(valuesOf(*host.deliveries[0][0].line->data), (std::vector<double>{0, 0, 0}));
}

TEST(Executer, LineRecordsStyleTheOutputs) {
    Host host;
    // Three outputs, two line records.
    auto f = assemble({call(kClose), store(0), num(2), store(1), num(3), store(2)}, {0, 0, 0});
    addLineRecord(*f, "A", 0xFF0000);
    addLineRecord(*f, "B", 0x00FF00);
    ASSERT_EQ(host.execute(f, "SH600000", kDayPeriod, 0), -1);
    ASSERT_EQ(host.deliveries.size(), 1u);
    // A copy, because the second execute() below appends to deliveries, which may move its
    // elements and leave a reference dangling.
    const std::vector<FormulaResult> out = host.deliveries[0];
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].line->name, "A");
    EXPECT_EQ(out[0].line->colour, 0xFF0000u);
    EXPECT_EQ(out[0].line->lineStyle, 3);
    EXPECT_EQ(out[0].line->thickness, 2.0f);
    EXPECT_EQ(out[0].line->shift, 1);
    EXPECT_EQ(out[0].line->flag, 7);
    EXPECT_EQ(valuesOf(*out[0].line->data), (std::vector<double>{10, 11, 12}));
    EXPECT_EQ(out[1].line->name, "B");
    EXPECT_EQ(out[2].line->name, "");  // no record: the run's own style
    EXPECT_EQ(out[2].line->colour, 0xFFFFFFu);
    EXPECT_EQ(out[2].line->thickness, 1.0f);
    EXPECT_EQ(valuesOf(*out[2].line->data), (std::vector<double>{3, 3, 3}));

    // The stored records stay as they were and are not handed out.
    const FormulaLine& record = *f->lineRecords().at(0).line;
    EXPECT_NE(&record, out[0].line.get());
    // The values went into a line of the run's own, so the record's array is still empty after it.
    EXPECT_EQ(record.data->count(), 0);

    // A later run leaves what was delivered before as it was.
    host.bars = makeBars({1, 2});
    ASSERT_EQ(host.execute(f, "SH600001", kDayPeriod, 0), -1);
    // The first delivery keeps its three bars although the second run had only two.
    EXPECT_EQ(valuesOf(*out[0].line->data), (std::vector<double>{10, 11, 12}));
    EXPECT_EQ(valuesOf(*host.deliveries[1][0].line->data), (std::vector<double>{1, 2}));
}

TEST(Executer, TradeSignalsAreDeliveredFiltered) {
    Host host;
    host.bars = makeBars(std::vector<double>(10, 1.0));
    std::vector<double> enter(10), exit(10);
    // The entry at bar 4 repeats the one at bar 3 with no exit between them and is dropped; the
    // exit at bar 6 lets the entry at bar 8 through.
    enter[3] = enter[4] = enter[8] = 1;
    exit[6] = 1;
    auto f = assemble(
        seriesInto(0, enter) + seriesInto(1, exit) + std::vector<Instruction>{load(0), store(2), load(1), store(3)},
        {0x10000, 0x10000, 0, 0}, kTraderType);
    // Records are matched to outputs in order: the first goes with slot 2, the entries, the second
    // with slot 3, the exits.
    addLineRecord(*f, "ENTERLONG");
    addLineRecord(*f, "EXITLONG");
    ASSERT_EQ(host.execute(f, "SH600000", kDayPeriod, 0), -1);
    ASSERT_EQ(host.deliveries.size(), 1u);
    const CDataArray& kept = *host.deliveries[0][0].line->data;
    EXPECT_EQ(kept.valueAt(3), 1);
    EXPECT_EQ(kept.valueAt(4), 0);
    EXPECT_EQ(kept.valueAt(8), 1);
    // The stored styles do not wipe out the signal kinds the chart draws by.
    EXPECT_EQ(host.deliveries[0][0].line->thickness, 2.0f);
    // The exit is the telling one: records added by addLineRecord gave thickness 2 in the test of
    // line styles, so a 4 can only have come from the run.
    EXPECT_EQ(host.deliveries[0][1].line->thickness, 4.0f);
}

}  // namespace
