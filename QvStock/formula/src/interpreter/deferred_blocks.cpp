// How the pending series of one computation are laid out and computed block by block.
//
// Every node gets a level: a recurrence is one level above the pending series it reads, a map
// or a shift is at the level of its operands. At step t, a node of level L computes block
// t - L: first every recurrence of the step, all in one loop (they read blocks finished at
// earlier steps, never one another), then the maps and shifts by level and in order of
// creation. A series read only by the same computation's maps and recurrences needs its last
// levels + 1 blocks only and lives in a ring of scratch blocks; a shift reads earlier bars and
// reads whole series.
#include "deferred_series.h"

#include <algorithm>
#include <cstring>

namespace formula {

namespace {

// One recurrence over the bars [begin, end) of a block: x and y at the block's first bar, its
// last value in state.
struct Chain {
    const double* x;
    double* y;
    int begin;
    int end;
    double* state;
    const LinearRecurrence* recurrence;
};

// A map, a shift or a window over the bars [begin, end) of a block starting at bar blockStart;
// y, and a and b of a map, at the block's first bar; a of a shift or a window at bar 0 of its
// whole operand.
struct Task {
    MapKernel kernel;            // a map
    WindowKernel windowKernel;   // a window
    const double* a;
    double constantA;
    const double* b;
    double constantB;
    double* y;
    int begin;
    int end;
    int blockStart;
    int lag;     // a shift
    int start;   // a window: its first bar, the bar count and its length
    int count;
    int length;
};

// K recurrences side by side over bars [from, to) of their blocks: their divisions overlap
// instead of waiting on one another.
template <int K>
void advanceTogether(const Chain* chains, int from, int to) {
    double last[K];
    LinearRecurrence r[K];
    const double* x[K];
    double* y[K];
    for (int k = 0; k < K; ++k) {
        last[k] = *chains[k].state;
        r[k] = *chains[k].recurrence;
        x[k] = chains[k].x;
        y[k] = chains[k].y;
    }
    for (int i = from; i < to; ++i) {
        // Unrolled, so that every chain's last value stays in a register.
#pragma GCC unroll 4
        for (int k = 0; k < K; ++k) {
            last[k] = r[k].next(last[k], x[k][i]);
            y[k][i] = last[k];
        }
    }
    for (int k = 0; k < K; ++k) *chains[k].state = last[k];
}

// Every chain over its bars, four at a time when they share them, which all do but in the
// blocks where a recurrence starts and in the last block.
void advance(const std::vector<Chain>& chains) {
    const std::size_t count = chains.size();
    for (std::size_t g = 0; g < count; g += 4) {
        const Chain* group = chains.data() + g;
        const int k = static_cast<int>(std::min<std::size_t>(4, count - g));
        bool shared = true;
        for (int i = 1; i < k; ++i) shared = shared && group[i].begin == group[0].begin && group[i].end == group[0].end;
        if (!shared) {
            for (int i = 0; i < k; ++i) advanceTogether<1>(group + i, group[i].begin, group[i].end);
            continue;
        }
        const int from = group[0].begin;
        const int to = group[0].end;
        switch (k) {
            case 1: advanceTogether<1>(group, from, to); break;
            case 2: advanceTogether<2>(group, from, to); break;
            case 3: advanceTogether<3>(group, from, to); break;
            default: advanceTogether<4>(group, from, to); break;
        }
    }
}

void perform(const Task& t) {
    const int count = t.end - t.begin;
    if (t.kernel) {
        t.kernel(t.a ? t.a + t.begin : nullptr, t.constantA, t.b ? t.b + t.begin : nullptr, t.constantB, t.y + t.begin,
                 count);
    } else if (t.windowKernel) {
        t.windowKernel(t.a, t.start, t.count, t.length, t.blockStart + t.begin, t.blockStart + t.end, t.y + t.begin);
    } else {
        const double* from = t.a + t.blockStart + t.begin - t.lag;
        std::memcpy(t.y + t.begin, from, sizeof(double) * static_cast<std::size_t>(count));
    }
}

}  // namespace

void DeferredSeries::restoreScratch() {
    for (const int t : touched_) {
        const std::size_t i = static_cast<std::size_t>(t);
        inSet_[i] = 0;
        level_[i] = 0;
        whole_[i] = 0;
        ring_[i] = -1;
        readers_[i] = 0;
        state_[i] = 0.0;
    }
    touched_.clear();
    const std::size_t count = nodes_.size();
    inSet_.resize(count, 0);
    level_.resize(count, 0);
    whole_.resize(count, 0);
    ring_.resize(count, -1);
    readers_.resize(count, 0);
    state_.resize(count, 0.0);
}

void DeferredSeries::plan(const std::vector<int>& wanted, bool wantedWhole, bool runEnds) {
    restoreScratch();

    // The wanted nodes and the pending nodes they read, in order of creation.
    set_.clear();
    std::vector<int> todo(wanted);
    while (!todo.empty()) {
        const int i = todo.back();
        todo.pop_back();
        Node& n = nodes_[static_cast<std::size_t>(i)];
        if (inSet_[static_cast<std::size_t>(i)] || !n.pending) continue;
        inSet_[static_cast<std::size_t>(i)] = 1;
        set_.push_back(i);
        for (const Operand* o : {&n.a, &n.b})
            if (o->node >= 0) todo.push_back(o->node);
    }
    std::sort(set_.begin(), set_.end());
    touched_ = set_;

    levels_ = 0;
    for (const int i : set_) {
        const Node& n = nodes_[static_cast<std::size_t>(i)];
        int level = 0;
        for (const Operand* o : {&n.a, &n.b}) {
            if (o->node < 0 || !inSet_[static_cast<std::size_t>(o->node)]) continue;
            level = std::max(level, level_[static_cast<std::size_t>(o->node)] + (n.kind == Kind::Recurrence ? 1 : 0));
        }
        level_[static_cast<std::size_t>(i)] = level;
        levels_ = std::max(levels_, level);
    }

    // Whole: what a variable holds (when the run ends, a variable kept after it), what the
    // caller or the stack reads afterwards, what a shift or a series outside this computation
    // reads.
    heldArrays_.clear();
    held_(heldArrays_);
    const auto markWhole = [this](int i) {
        whole_[static_cast<std::size_t>(i)] = 1;
        touched_.push_back(i);
    };
    if (wantedWhole)
        for (const int i : wanted) markWhole(i);
    for (const int i : set_) {
        const Node& n = nodes_[static_cast<std::size_t>(i)];
        const bool variable = n.adopted && (n.keptAfterRun || !runEnds);
        if (variable || std::find(heldArrays_.begin(), heldArrays_.end(), n.out) != heldArrays_.end()) markWhole(i);
    }
    for (const int i : pendingNodes_) {
        const Node& n = nodes_[static_cast<std::size_t>(i)];
        if (inSet_[static_cast<std::size_t>(i)] && n.kind != Kind::Shift) continue;
        for (const Operand* o : {&n.a, &n.b})
            if (o->node >= 0) markWhole(o->node);
    }

    // A window whose series is wanted whole reads only series computed already, and so does a
    // recurrence wanted whole over a series outside this computation: they run over all their
    // bars at once, outside the blocks (a recurrence in stretches side by side).
    std::size_t kept = 0;
    for (const int i : set_) {
        Node& n = nodes_[static_cast<std::size_t>(i)];
        const bool computedOperand = n.a.node < 0 || !inSet_[static_cast<std::size_t>(n.a.node)];
        const bool atOnce = whole_[static_cast<std::size_t>(i)] &&
                            (n.kind == Kind::Window || (n.kind == Kind::Recurrence && computedOperand));
        if (!atOnce) {
            set_[kept++] = i;
            continue;
        }
        const CDataArray& x = n.a.node >= 0 ? *nodes_[static_cast<std::size_t>(n.a.node)].out : *n.a.array;
        double* y = n.out->values().data();
        if (n.kind == Kind::Window)
            n.windowKernel(x.values().data(), n.start, bars_, n.length, n.first, bars_, y + n.first);
        else
            n.recurrence.run(x.values().data(), n.start, bars_, y);
        n.pending = false;
    }
    set_.resize(kept);

    // The series read only by maps of their own level: their readers, which run after them at
    // every step, are counted; a series read by anything else keeps its ring to itself (-1).
    const auto inRing = [this](const Operand& o) {
        return o.node >= 0 && inSet_[static_cast<std::size_t>(o.node)] && !whole_[static_cast<std::size_t>(o.node)];
    };
    for (const int i : set_) {
        const Node& n = nodes_[static_cast<std::size_t>(i)];
        for (const Operand* o : {&n.a, &n.b}) {
            if (!inRing(*o)) continue;
            int& readers = readers_[static_cast<std::size_t>(o->node)];
            const bool sameLevelMap =
                n.kind == Kind::Map && level_[static_cast<std::size_t>(i)] == level_[static_cast<std::size_t>(o->node)];
            readers = readers >= 0 && sameLevelMap ? readers + 1 : -1;
        }
    }

    // A ring of levels + 1 blocks for every series that lives in blocks. Once the last reader of
    // such a series has been laid out, a later map, shift or window of the same level takes its
    // ring over: at each step it writes there after those readers have read. A long chain of
    // maps then runs in two rings that stay in the first-level cache. A recurrence always gets
    // a ring of its own, since the recurrences of a step run before its maps.
    const std::ptrdiff_t ringLength = static_cast<std::ptrdiff_t>(levels_ + 1) * kBlock;
    freeRings_.resize(static_cast<std::size_t>(levels_) + 1);
    for (std::vector<std::ptrdiff_t>& rings : freeRings_) rings.clear();
    std::ptrdiff_t used = 0;
    for (const int i : set_) {
        const Node& n = nodes_[static_cast<std::size_t>(i)];
        if (!whole_[static_cast<std::size_t>(i)]) {
            std::vector<std::ptrdiff_t>& rings = freeRings_[static_cast<std::size_t>(level_[static_cast<std::size_t>(i)])];
            if (n.kind == Kind::Recurrence || rings.empty()) {
                ring_[static_cast<std::size_t>(i)] = used;
                used += ringLength;
            } else {
                ring_[static_cast<std::size_t>(i)] = rings.back();
                rings.pop_back();
            }
        }
        for (const Operand* o : {&n.a, &n.b}) {
            if (!inRing(*o)) continue;
            const std::size_t read = static_cast<std::size_t>(o->node);
            if (readers_[read] > 0 && --readers_[read] == 0)
                freeRings_[static_cast<std::size_t>(level_[read])].push_back(ring_[read]);
        }
    }
    if (scratch_.size() < static_cast<std::size_t>(used)) scratch_.resize(static_cast<std::size_t>(used));
}

const double* DeferredSeries::operandAt(const Operand& operand, int block) const {
    if (operand.node >= 0) {
        const std::ptrdiff_t ring = ring_[static_cast<std::size_t>(operand.node)];
        if (ring >= 0) return scratch_.data() + ring + static_cast<std::ptrdiff_t>(block % (levels_ + 1)) * kBlock;
        return nodes_[static_cast<std::size_t>(operand.node)].out->values().data() +
               static_cast<std::ptrdiff_t>(block) * kBlock;
    }
    if (operand.array) return operand.array->values().data() + static_cast<std::ptrdiff_t>(block) * kBlock;
    return nullptr;
}

double* DeferredSeries::outputAt(int node, int block) {
    const std::ptrdiff_t ring = ring_[static_cast<std::size_t>(node)];
    if (ring >= 0) return scratch_.data() + ring + static_cast<std::ptrdiff_t>(block % (levels_ + 1)) * kBlock;
    return nodes_[static_cast<std::size_t>(node)].out->values().data() + static_cast<std::ptrdiff_t>(block) * kBlock;
}

void DeferredSeries::prefetchNextBlocks(int step, int firstBlock, int lastBlock) const {
    constexpr int kLine = 64 / sizeof(double);
    const auto fetch = [](const double* p, bool write) {
        for (int i = 0; i < kBlock; i += kLine) {
            if (write)
                __builtin_prefetch(p + i, 1);
            else
                __builtin_prefetch(p + i, 0);
        }
    };
    for (const int i : set_) {
        const Node& n = nodes_[static_cast<std::size_t>(i)];
        const int block = step + 1 - level_[static_cast<std::size_t>(i)];
        if (n.kind == Kind::Recurrence || n.kind == Kind::Shift || block < firstBlock || block >= lastBlock) continue;
        for (const Operand* o : {&n.a, &n.b}) {
            const bool whole = o->array || (o->node >= 0 && ring_[static_cast<std::size_t>(o->node)] < 0);
            if (whole) fetch(operandAt(*o, block), false);
        }
        if (ring_[static_cast<std::size_t>(i)] < 0)
            fetch(n.out->values().data() + static_cast<std::ptrdiff_t>(block) * kBlock, true);
    }
}

void DeferredSeries::runBlocks() {
    int lowest = bars_;
    for (const int i : set_) {
        const Node& n = nodes_[static_cast<std::size_t>(i)];
        lowest = std::min(lowest, n.kind == Kind::Recurrence ? n.start : n.first);
    }
    if (lowest >= bars_) return;
    const int firstBlock = lowest / kBlock;
    const int lastBlock = (bars_ - 1) / kBlock;
    std::vector<Chain> chains;
    std::vector<Task> tasks;

    for (int step = firstBlock; step <= lastBlock + levels_; ++step) {
        chains.clear();
        tasks.clear();
        for (int level = 0; level <= levels_; ++level) {
            const int block = step - level;
            if (block < firstBlock || block > lastBlock) continue;
            const int lo = block * kBlock;
            const int size = std::min(bars_, lo + kBlock) - lo;
            for (const int i : set_) {
                Node& n = nodes_[static_cast<std::size_t>(i)];
                if (level_[static_cast<std::size_t>(i)] != level) continue;
                double* y = outputAt(i, block);
                if (n.kind == Kind::Recurrence) {
                    if (lo + size <= n.start) continue;
                    const double* x = operandAt(n.a, block);
                    int begin = 0;
                    if (n.start >= lo) {
                        const int k = n.start - lo;
                        y[k] = x[k];
                        state_[static_cast<std::size_t>(i)] = x[k];
                        begin = k + 1;
                    }
                    chains.push_back({x, y, begin, size, &state_[static_cast<std::size_t>(i)], &n.recurrence});
                    continue;
                }
                const int begin = std::max(0, n.first - lo);
                if (begin >= size) continue;
                Task task{};
                task.y = y;
                task.begin = begin;
                task.end = size;
                task.blockStart = lo;
                if (n.kind == Kind::Map) {
                    task.kernel = n.kernel;
                    task.a = operandAt(n.a, block);
                    task.constantA = n.a.constant;
                    task.b = operandAt(n.b, block);
                    task.constantB = n.b.constant;
                } else {
                    // A shift or a window reads its whole operand, bars before the block too.
                    task.a = n.a.node >= 0 ? nodes_[static_cast<std::size_t>(n.a.node)].out->values().data()
                                           : n.a.array->values().data();
                    task.lag = n.lag;
                    task.windowKernel = n.kind == Kind::Window ? n.windowKernel : nullptr;
                    task.start = n.start;
                    task.count = bars_;
                    task.length = n.length;
                }
                tasks.push_back(task);
            }
        }
        prefetchNextBlocks(step, firstBlock, lastBlock);
        advance(chains);
        for (const Task& t : tasks) perform(t);
    }
}

}  // namespace formula
