// Bringing a formula's output lines up to date after a live push (the newest bar replaced, or
// bars appended) without running the formula over every bar again.
//
// A formula can be resumed when its code is straight-line over the bar columns: numbers and
// parameters (and the operators and IF over them alone, single values again), the bar columns
// OPEN HIGH LOW CLOSE VOL AMOUNT, variables, the operators but OR (arithmetic, comparisons,
// AND), ABS, MAX and MIN, and with constant periods REF, SUM, COUNT, HHV, LLV, STD, MA, EMA and
// SMA. Every series of such a formula at a bar depends only on the bars up to it, so after a
// push only the bars from the first changed one on are computed,
// each by the code a whole run uses: the element-wise kernels at those bars, REF from the bars
// before, the window kernels of SUM, COUNT, HHV, LLV and STD from the start of the block their
// value depends on, EMA and SMA from their value at the bar before, MA from the fresh window
// sum at the start of its block; a series the code computes twice is computed once. Anything
// else (OR, IF of a series and the other functions, series periods, references, drawings,
// loops) runs whole.
//
// The series are made over the bars of a whole run, and compared bit for bit with its output
// lines: a formula whose lines differ is run whole from then on. They are made on the first
// push after the run, or at once where pushes are awaited (takeWholeRun), which also hands out
// lines with room for pushes in place of the run's and keeps a second one per output: the first
// push then costs what the later ones cost. The lines handed out after a push are other lines than the last ones, with arrays
// of their own (a holder of an earlier result keeps its values). Each output keeps the last few
// lines it handed out: a push writes the first that nobody else holds, copying only the bars
// changed since it was handed out, and takes no memory; with nobody holding older results, two
// lines per output take turns. Only when every kept line is held does a push copy the whole
// line into a new one, which is kept in place of the one agreeing least with the last.
//
// Threads: one, the runner's.
#pragma once

#include "formula/bar_set.h"
#include "formula/results.h"
#include "kept_buffers.h"
#include "library/series_kernels.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace formula {

class CParser;

class SeriesResumer {
public:
    SeriesResumer();
    SeriesResumer(const SeriesResumer&) = delete;
    SeriesResumer& operator=(const SeriesResumer&) = delete;

    // Reads the attached code (with the parameter values of symbols): afterwards resumable()
    // says whether pushes can be resumed. Forgets every series. The time taken grows with the
    // code's length alone. False, with nothing resumable, when the deadline passed or every run
    // was stopped (run_stop.h) before the code was read to its end.
    bool plan(const std::uint8_t* code, int count, const CParser& symbols,
              std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());
    bool resumable() const { return planned_; }

    // A whole run happened: the series are made again on the next push.
    void forget();
    // A whole run over bars gave results, and pushes are awaited: the series are made now, and
    // the run's lines are replaced by copies with room for pushes, beside a spare copy per
    // output for the first push. When the series cannot be made yet (too few bars) or differ
    // from the lines, results stay as they are and the next push is met as after forget.
    void takeWholeRun(const BarSet& bars, CResults& results);

    // Brings results (the output lines of a run over before) up to date for now, which differs
    // from before from bar from on: afterwards every line holds the bits of the line before it
    // below bar from. False, with results untouched, when the push cannot be resumed; the
    // formula is then run whole.
    bool resume(const BarSet& before, const BarSet& now, int from, CResults& results);

private:
    enum class Kind { Constant, Column, Map, Shift, Window, Average, Recurrence };

    struct Node {
        Kind kind = Kind::Constant;
        double constant = 0;
        BarColumn column = BarColumn::Close;
        MapKernel kernel = nullptr;
        WindowKernel window = nullptr;
        std::uint32_t function = 0;   // Window: the built-in function
        int a = -1;
        int b = -1;                   // Map: none for a function of one value
        int period = 0;               // MA, Window; Shift: the bars back
        LinearRecurrence recurrence;  // EMA, SMA
        int valueShift = 0;           // SMA: valid one bar after its start
        int start = 0;                // first bar of the input read
        int first = -1;               // first valid bar
        std::vector<double> values;   // all but Constant and Column
    };

    // An output's line of the last result and the few handed out before it, each with its own
    // array and the bars below which it holds the last line's values (-1 for an empty place).
    using OutputLines = KeptBuffers<std::shared_ptr<FormulaLine>, int, -1>;

    // Whether two planned nodes compute the same series, and a hash that agrees with it.
    static bool sameSeries(const Node& x, const Node& y);
    static std::size_t hashOf(const Node& node);
    // A place of the table of planned nodes: a node's index in nodes_ (-1: empty) and its hash.
    struct KnownSlot {
        std::uint32_t hash = 0;
        int node = -1;
    };
    // What reading the code came to.
    enum class Reading { resumable, runsWhole, late };
    // Reads the code into nodes_ and outputs_.
    Reading readCode(const std::uint8_t* code, int count, const CParser& symbols,
                     std::chrono::steady_clock::time_point deadline);
    // The index of node, added unless an equal one was.
    int add(Node node);
    // Takes the columns of bars as the columns the nodes read from now on.
    void readColumns(const BarSet& bars);
    // The series of node: its values, or the column read.
    const double* seriesOf(const Node& node) const;
    // Every node's values over bars, whole; false when one has no valid bar.
    bool build(const BarSet& bars);
    // The values of node at bars [from, count), over the columns read.
    void computeAt(Node& node, int from, int count);
    // The whole build's output lines over bars are the run's, bit for bit.
    bool sameAs(const CResults& results, const BarSet& bars) const;
    // Makes the series over the bars of the run that gave results, unless made already, and
    // keeps its lines as the outputs' newest; false when they cannot be made or differ.
    bool take(const BarSet& bars, const CResults& results);
    // The new last line of output k, with the last line's style, its array holding the bars up
    // to count, up to date below from: a spare nobody else holds, else a new one.
    const std::shared_ptr<FormulaLine>& lineFor(std::size_t k, int from, int count);
    // A new line with line's style and first valid bar, room for pushes, count bars and line's
    // values below from.
    static std::shared_ptr<FormulaLine> copyOf(const FormulaLine& line, int from, int count);

    bool planned_ = false;
    bool built_ = false;
    std::vector<Node> nodes_;
    // While planning: every node of nodes_, once per series, found by its hash in a table open
    // to the next free place, with room for twice the nodes the code can make; nodes are
    // compared only where their hashes agree. Its room is kept from reading to reading (8 bytes
    // for every 4 of code), so that reading a long formula again touches no fresh memory.
    std::vector<KnownSlot> known_;
    std::vector<int> outputs_;  // the node of each output line, in order
    std::vector<OutputLines> lines_;
    std::array<const double*, 6> columns_{};  // by BarColumn
};

}  // namespace formula
