/*
 * Keeps the series of a run as nodes and puts off their values until something needs them. map,
 * recurrence, shift and window append a pending node with its operands, while take adds one whose
 * values exist already; compute, computeAll, settle and finishRun hand sets of pending nodes to
 * computeSet, which plans them and runs them in blocks. A series lies in an array the graph owns
 * or, after adopt, in a variable's own, and free_, owner_ and nodeAt_ must stay in step whenever
 * an array changes hands. reset has to come before the first node of a run.
 */
#include "deferred_series.h"

#include <algorithm>
#include <utility>

namespace formula {

DeferredSeries::DeferredSeries(HeldArrays held) : held_(std::move(held)) {}

void DeferredSeries::reset(int bars) {
    bars_ = bars;
    nodes_.clear();
    nodeAt_.clear();
    pendingNodes_.clear();
    free_.clear();
    // Pushed from the highest index down, because freeArray pops from the back: array 0 is handed
    // out first.
    for (std::size_t i = arrays_.size(); i-- > 0;) free_.push_back(static_cast<int>(i));
    owner_.assign(arrays_.size(), -1);
    touched_.clear();
    inSet_.clear();
    level_.clear();
    whole_.clear();
    ring_.clear();
    readers_.clear();
    state_.clear();
}

int DeferredSeries::freeArray() {
    if (free_.empty()) {
        arrays_.push_back(std::make_unique<CDataArray>());
        owner_.push_back(-1);
        return static_cast<int>(arrays_.size()) - 1;
    }
    const int array = free_.back();
    free_.pop_back();
    return array;
}

void DeferredSeries::release(int array) {
    owner_[static_cast<std::size_t>(array)] = -1;
    free_.push_back(array);
}

// Shedding comes before the array is taken, since it may give arrays back; an operand the graph
// owns survives it only while held_ reports its array. Size and first valid bar of a pending
// series are set at once, so callers can ask for them before any value exists.
int DeferredSeries::add(Node node) {
    shedIfFull();
    node.array = freeArray();
    node.out = arrays_[static_cast<std::size_t>(node.array)].get();
    if (node.kind != Kind::Taken) {
        node.out->setSize(bars_);
        node.out->setFirstValid(node.first);
        node.pending = true;
    }
    nodes_.push_back(node);
    const int index = static_cast<int>(nodes_.size()) - 1;
    owner_[static_cast<std::size_t>(node.array)] = index;
    if (node.pending) pendingNodes_.push_back(index);
    place(index, node.out);
    return index;
}

void DeferredSeries::place(int node, const CDataArray* at) { nodeAt_[at] = node; }

void DeferredSeries::unplace(int node) {
    const auto it = nodeAt_.find(nodes_[static_cast<std::size_t>(node)].out);
    // place overwrites the entry when another node comes to lie at the same array, so only an
    // entry that still names this node is erased.
    if (it != nodeAt_.end() && it->second == node) nodeAt_.erase(it);
}

int DeferredSeries::take(CDataArray& values) {
    const int n = add(Node{});
    // An exchange, not a copy: values comes back with whatever the free array held before.
    std::swap(*nodes_[static_cast<std::size_t>(n)].out, values);
    return n;
}

DeferredSeries::Node DeferredSeries::pendingNode(Kind kind, const Operand& x, int first) {
    Node node;
    node.kind = kind;
    node.a = x;
    node.first = first;
    return node;
}

int DeferredSeries::map(MapKernel kernel, const Operand& a, const Operand& b, int first) {
    Node node = pendingNode(Kind::Map, a, first);
    node.kernel = kernel;
    node.b = b;
    return add(node);
}

int DeferredSeries::recurrence(const Operand& x, const LinearRecurrence& r, int start, int first) {
    Node node = pendingNode(Kind::Recurrence, x, first);
    node.recurrence = r;
    node.start = start;
    return add(node);
}

int DeferredSeries::shift(const Operand& x, int lag, int first) {
    Node node = pendingNode(Kind::Shift, x, first);
    node.lag = lag;
    return add(node);
}

int DeferredSeries::window(const Operand& x, WindowKernel kernel, int start, int length, int first) {
    Node node = pendingNode(Kind::Window, x, first);
    node.windowKernel = kernel;
    node.start = start;
    node.length = length;
    return add(node);
}

int DeferredSeries::find(const CDataArray* array) const {
    if (!array) return -1;
    const auto it = nodeAt_.find(array);
    return it != nodeAt_.end() && nodes_[static_cast<std::size_t>(it->second)].out == array ? it->second : -1;
}

void DeferredSeries::compute(int node) {
    if (pending(node)) computeSet({node}, true);
}

void DeferredSeries::computeAll() {
    // Works on a copy, because computeSet removes the finished nodes from pendingNodes_.
    if (!pendingNodes_.empty()) computeSet(std::vector<int>(pendingNodes_), false);
}

void DeferredSeries::finishRun() {
    std::vector<int> wanted;
    for (const int i : pendingNodes_) {
        const Node& n = nodes_[static_cast<std::size_t>(i)];
        if (n.adopted && n.keptAfterRun) wanted.push_back(i);
    }
    if (!wanted.empty()) computeSet(wanted, false, true);
    // What no output reads is never computed; a variable holding it keeps no values.
    for (const int i : pendingNodes_) {
        Node& n = nodes_[static_cast<std::size_t>(i)];
        n.pending = false;
        if (n.adopted) n.out->setFirstValid(-1);
        letGo(n);
    }
    pendingNodes_.clear();
}

// Swapping the contents carries size, first valid bar and any computed values into the variable.
// The index stays in pendingNodes_, so a pending node later writes straight into the variable's
// array. A series already lying at into must be settled first, as place replaces its entry.
void DeferredSeries::adopt(int node, CDataArray& into, bool keptAfterRun) {
    Node& n = nodes_[static_cast<std::size_t>(node)];
    unplace(node);
    std::swap(*n.out, into);
    if (n.array >= 0) release(n.array);
    n.array = -1;
    n.out = &into;
    n.adopted = true;
    n.keptAfterRun = keptAfterRun;
    place(node, n.out);
}

// Direct readers are enough: nodes further down read those, not array. If pending node 5 lies at
// array, 7 reads 5 and 9 reads 7, then 5 and 7 are computed whole and 9 may stay pending.
void DeferredSeries::settle(const CDataArray* array) {
    const int lying = find(array);
    const auto reads = [&](const Operand& o) { return o.array == array || (lying >= 0 && o.node == lying); };
    std::vector<int> wanted;
    for (const int i : pendingNodes_) {
        const Node& n = nodes_[static_cast<std::size_t>(i)];
        if (i == lying || reads(n.a) || reads(n.b)) wanted.push_back(i);
    }
    if (!wanted.empty()) computeSet(wanted, true);
    if (lying >= 0) letGo(nodes_[static_cast<std::size_t>(lying)]);
}

// node must be an element of nodes_, as its index is worked out from its address. An adopted node
// has array -1, so nothing is freed here and the variable keeps its array.
void DeferredSeries::letGo(Node& node) {
    if (node.out != nullptr) unplace(static_cast<int>(&node - nodes_.data()));
    if (node.array >= 0) release(node.array);
    node.array = -1;
    node.out = nullptr;
    node.adopted = false;
}

// Everything pending is computed first, otherwise a pending node could lose an operand. If the
// readers hold all the arrays, none is freed and freeArray simply adds another.
void DeferredSeries::shedIfFull() {
    if (arrays_.size() - free_.size() < kMaxArrays) return;
    computeAll();
    heldArrays_.clear();
    held_(heldArrays_);
    for (const int owner : owner_) {
        if (owner < 0) continue;
        Node& n = nodes_[static_cast<std::size_t>(owner)];
        if (std::find(heldArrays_.begin(), heldArrays_.end(), n.out) == heldArrays_.end()) letGo(n);
    }
}

void DeferredSeries::computeSet(const std::vector<int>& wanted, bool wantedWhole, bool runEnds) {
    plan(wanted, wantedWhole, runEnds);
    runBlocks();
    for (const int i : set_) {
        Node& n = nodes_[static_cast<std::size_t>(i)];
        n.pending = false;
        if (whole_[static_cast<std::size_t>(i)]) continue;
        if (n.adopted) n.out->setFirstValid(-1);
        letGo(n);
    }
    pendingNodes_.erase(std::remove_if(pendingNodes_.begin(), pendingNodes_.end(),
                                       [this](int i) { return !nodes_[static_cast<std::size_t>(i)].pending; }),
                        pendingNodes_.end());
}

}  // namespace formula
