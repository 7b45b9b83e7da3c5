// Series of a run computed when they are first read. The element-wise maps, recurrences,
// shifts and windows that a run meets are noted with their operands; when a reader needs one,
// it and the pending series it depends on are computed together, block by block: the
// recurrences that do not read one another advance side by side in one loop, a recurrence that
// reads another follows it one block behind, and the maps and windows run over each block
// while it is in the cache. A series that only feeds others of the same computation lives in a
// few blocks of scratch, never as a whole series.
//
// Threads: one, the runner's. Ownership: the graph owns the arrays of its series until a
// variable takes one (adopt). An array handed out stays valid until the run ends, a variable
// takes it, or the series goes (settle, or shedding beyond kMaxArrays).
#pragma once

#include "formula/series.h"
#include "library/series_kernels.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace formula {

class DeferredSeries {
public:
    // The arrays that readers outside the graph hold and read later (the stack's series);
    // they are computed whole.
    using HeldArrays = std::function<void(std::vector<const CDataArray*>&)>;

    // An operand of a series: one of the graph's series, an array computed already that the
    // graph does not own (a bar column, a variable's series), or a constant.
    struct Operand {
        int node = -1;
        const CDataArray* array = nullptr;
        double constant = 0;
    };

    // Bars per block; a few blocks of every series in flight stay in the first-level cache.
    static constexpr int kBlock = 256;
    // Arrays the graph keeps at most: beyond this it computes everything and lets go of what
    // nothing reads any more.
    static constexpr std::size_t kMaxArrays = 64;

    explicit DeferredSeries(HeldArrays held);

    // Starts a run over bars bars: no series, every array free.
    void reset(int bars);

    // A computed series taken in: its values change places with a free array of the graph.
    int take(CDataArray& values);
    // kernel(a, b) at the bars from first on.
    int map(MapKernel kernel, const Operand& a, const Operand& b, int first);
    // The recurrence over x from bar start on, y[start] = x[start], valid from first.
    int recurrence(const Operand& x, const LinearRecurrence& r, int start, int first);
    // y[i] = x[i - lag], valid from first.
    int shift(const Operand& x, int lag, int first);
    // The window function kernel of x (computed already) from bar start on, valid from first.
    int window(const Operand& x, WindowKernel kernel, int start, int length, int first);

    // The series of node, its count and first valid bar set; its values once computed.
    const CDataArray& series(int node) const { return *nodes_[static_cast<std::size_t>(node)].out; }
    // The node whose series lies at array, -1 for none.
    int find(const CDataArray* array) const;
    bool pending(int node) const { return nodes_[static_cast<std::size_t>(node)].pending; }
    // False once the series has gone.
    bool available(int node) const { return nodes_[static_cast<std::size_t>(node)].out != nullptr; }
    bool adopted(int node) const { return nodes_[static_cast<std::size_t>(node)].adopted; }

    // Computes node, whole, with what it depends on.
    void compute(int node);
    // Computes every pending series; those nothing holds live in blocks only and go.
    void computeAll();
    // When the run ends: computes what the variables kept after the run (the outputs) read. A
    // series that only a variable of this run holds is computed as far as the outputs need it,
    // in blocks, and that variable is left without valid values.
    void finishRun();
    // The series of node moves into into (a variable's series), which it holds from then on;
    // into's old values go to a free array. Readers of the node read into. keptAfterRun: the
    // variable's values are read after the run (an output).
    void adopt(int node, CDataArray& into, bool keptAfterRun);
    // Before array (a variable's series) changes: computes the pending series that read it or
    // fill it, and the series lying there goes.
    void settle(const CDataArray* array);

private:
    enum class Kind { Taken, Map, Recurrence, Shift, Window };

    struct Node {
        Kind kind = Kind::Taken;
        CDataArray* out = nullptr;  // null once the series has gone
        int array = -1;             // the graph's array holding it, -1 once adopted or gone
        bool pending = false;
        bool adopted = false;
        bool keptAfterRun = false;  // adopted by a variable that the run's results read
        Operand a;
        Operand b;
        MapKernel kernel = nullptr;
        WindowKernel windowKernel = nullptr;
        LinearRecurrence recurrence;
        int start = 0;
        int lag = 0;
        int length = 0;
        int first = 0;
    };

    static Node pendingNode(Kind kind, const Operand& x, int first);
    int add(Node node);
    int freeArray();
    // array is free again.
    void release(int array);
    void letGo(Node& node);
    // Drops the computed series that nothing outside the graph reads, when the arrays run out.
    void shedIfFull();
    // runEnds: nothing reads the series of variables that are not kept after the run.
    void computeSet(const std::vector<int>& wanted, bool wantedWhole, bool runEnds = false);

    // The computation in blocks (deferred_blocks.cpp): which nodes, at which level, into whole
    // arrays or blocks of scratch; then the blocks.
    void plan(const std::vector<int>& wanted, bool wantedWhole, bool runEnds);
    // The scratch by node back to its defaults, as long as the nodes.
    void restoreScratch();
    void runBlocks();
    // While the recurrences of a step run, the next block of the whole arrays the maps read and
    // write comes into the cache.
    void prefetchNextBlocks(int step, int firstBlock, int lastBlock) const;
    const double* operandAt(const Operand& operand, int block) const;
    double* outputAt(int node, int block);

    // The node whose series lies at an array, for every node that has one.
    void place(int node, const CDataArray* at);
    void unplace(int node);

    HeldArrays held_;
    int bars_ = 0;
    std::vector<Node> nodes_;
    // By array: the node whose series lies there (find), so that a run of many operations never
    // searches all its nodes for each operand.
    std::unordered_map<const CDataArray*, int> nodeAt_;
    std::vector<std::unique_ptr<CDataArray>> arrays_;
    std::vector<int> free_;
    // By array: the node whose series lies there, -1 while it is free or a variable took it;
    // the arrays are few, so that shedding never walks all the nodes of a long run.
    std::vector<int> owner_;
    // The pending nodes, in order of creation: a computation of every pending series costs
    // what is pending, not every node made since the run began.
    std::vector<int> pendingNodes_;

    // Scratch of one computation, kept from run to run. The arrays by node hold their
    // defaults but at the nodes in touched_, which the next computation restores: planning
    // costs the nodes it computes and reads, not every node of the run.
    std::vector<int> set_;         // the nodes computed, in order
    std::vector<int> touched_;     // the nodes whose entries below the last computation set
    std::vector<char> inSet_;      // by node
    std::vector<int> level_;       // by node: blocks behind the first
    std::vector<char> whole_;      // by node: computed into its whole array
    std::vector<std::ptrdiff_t> ring_;  // by node: offset of its blocks in scratch_, -1 when whole
    std::vector<int> readers_;     // by node: same-level maps still to read its ring, -1: others read it
    std::vector<double> state_;    // by node: a recurrence's last value
    std::vector<double> scratch_;
    std::vector<std::vector<std::ptrdiff_t>> freeRings_;  // by level: rings whose series is read out
    std::vector<const CDataArray*> heldArrays_;
    int levels_ = 0;
};

}  // namespace formula
