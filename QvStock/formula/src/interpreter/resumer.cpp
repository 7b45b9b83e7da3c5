/*
 * Turns compiled formula code into a list of series that can be recomputed from a given bar on, so
 * that new bars need no whole run. plan comes first and reads the code into nodes, operands before
 * their users; the later passes rely on that order. take then computes the nodes over the bars of
 * a finished run and accepts the plan if its lines match that run bit for bit. From there resume
 * recomputes the changed bars and hands out lines, reusing buffers that nobody reads. A false from
 * resume tells the caller to run the formula whole.
 */
#include "resumer.h"

#include "code.h"
#include "formula/run_stop.h"
#include "instructions.h"
#include "line_style.h"
#include "library/function_ids.h"
#include "library/library_support.h"
#include "library/moving_average.h"
#include "library/resumable_kernels.h"
#include "operators.h"
#include "parser.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

namespace formula {

namespace {

bool columnOf(std::uint32_t id, BarColumn& column) {
    switch (id) {
        case library::kOpen: column = BarColumn::Open; return true;
        case library::kHigh: column = BarColumn::High; return true;
        case library::kLow: column = BarColumn::Low; return true;
        case library::kClose: column = BarColumn::Close; return true;
        case library::kVol: column = BarColumn::Volume; return true;
        case library::kAmount: column = BarColumn::Amount; return true;
        default: return false;
    }
}

}  // namespace

// Compares what defines a series, not what build derives from it later. Constants are compared by
// their bits, so a NaN equals itself while 0.0 and -0.0 stay apart. Comparing operands by index is
// enough, because equal operands already share one node.
bool SeriesResumer::sameSeries(const Node& x, const Node& y) {
    return x.kind == y.kind && std::memcmp(&x.constant, &y.constant, sizeof x.constant) == 0 && x.column == y.column &&
           x.kernel == y.kernel && x.function == y.function && x.a == y.a && x.b == y.b && x.period == y.period &&
           x.recurrence.keep == y.recurrence.keep && x.recurrence.weight == y.recurrence.weight &&
           x.recurrence.divisor == y.recurrence.divisor && x.valueShift == y.valueShift;
}

// Must agree with sameSeries: nodes that are equal there need equal hashes here. That is why the
// constant is hashed by its bits, while the recurrence, compared with ==, goes through the hash
// for doubles.
std::size_t SeriesResumer::hashOf(const Node& node) {
    std::uint64_t constantBits = 0;
    std::memcpy(&constantBits, &node.constant, sizeof constantBits);
    const std::hash<double> real;
    std::size_t h = static_cast<std::size_t>(node.kind);
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::hash<std::uint64_t>()(constantBits));
    mix(static_cast<std::size_t>(node.column));
    mix(std::hash<const void*>()(reinterpret_cast<const void*>(node.kernel)));
    mix(node.function);
    mix(static_cast<std::size_t>(node.a));
    mix(static_cast<std::size_t>(node.b));
    mix(static_cast<std::size_t>(node.period));
    mix(real(node.recurrence.keep));
    mix(real(node.recurrence.weight));
    mix(real(node.recurrence.divisor));
    mix(static_cast<std::size_t>(node.valueShift));
    return h;
}

SeriesResumer::SeriesResumer() = default;

int SeriesResumer::add(Node node) {
    // A series the code computes twice (LLV(LOW,9) in both terms of KDJ's RSV) is computed once.
    const auto hash = static_cast<std::uint32_t>(hashOf(node));
    // The table size is a power of two, so the mask works as a modulo: in 16 slots hash 35 starts
    // at slot 3, goes on to 4 and wraps from 15 to 0. The probe ends because the table keeps free
    // slots.
    const std::size_t mask = known_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        KnownSlot& slot = known_[at];
        if (slot.node < 0) {
            slot = {hash, static_cast<int>(nodes_.size())};
            nodes_.push_back(std::move(node));
            return slot.node;
        }
        if (slot.hash == hash && sameSeries(nodes_[static_cast<std::size_t>(slot.node)], node)) return slot.node;
    }
}

// False means only that time ran out or runs were stopped. Code that cannot be resumed gives true
// and leaves planned_ false, after which resume refuses and the formula runs whole.
bool SeriesResumer::plan(const std::uint8_t* code, int count, const CParser& symbols,
                         std::chrono::steady_clock::time_point deadline) {
    planned_ = false;
    nodes_.clear();
    outputs_.clear();
    forget();
    const Reading reading = code && count > 0 ? readCode(code, count, symbols, deadline) : Reading::runsWhole;
    planned_ = reading == Reading::resumable && !outputs_.empty();
    if (!planned_) {
        nodes_.clear();
        outputs_.clear();
    }
    return reading != Reading::late;
}

// Walks the code as the stack machine would, but with node indexes on the stack instead of values.
// The first instruction or operand it has no node for ends the walk with runsWhole, so a plan
// covers the whole code or nothing.
SeriesResumer::Reading SeriesResumer::readCode(const std::uint8_t* code, int count, const CParser& symbols,
                                               std::chrono::steady_clock::time_point deadline) {
    constexpr int kInstructionsPerCheck = 256;
    // At most a node per instruction: the table stays at most half full.
    std::size_t slots = 16;
    while (slots < 2 * static_cast<std::size_t>(count)) slots *= 2;
    // For 20 instructions the size doubles from 16 to 64, the first power of two not below 40.
    // Refilling also drops the indexes of the previous plan, whose nodes are gone.
    known_.assign(slots, KnownSlot{});

    const int parameters = symbols.parameterCount();
    struct Stored {
        // -1 marks a variable not stored so far. A later store to the same slot replaces both
        // fields, so the last one decides what is handed out.
        int node = -1;
        bool output = false;
    };
    std::vector<Stored> variables(static_cast<std::size_t>(std::max(0, symbols.variableCount())));
    std::vector<int> stack;
    const auto pop = [&stack](int& node) {
        if (stack.empty()) return false;
        node = stack.back();
        stack.pop_back();
        return true;
    };
    const auto constant = [this](double value) {
        Node n;
        n.constant = value;
        return add(std::move(n));
    };
    // A constant period argument: its value as the library reads it.
    const auto period = [&](int& n) {
        int node = -1;
        if (!pop(node) || nodes_[static_cast<std::size_t>(node)].kind != Kind::Constant) return false;
        n = library::periodOf(nodes_[static_cast<std::size_t>(node)].constant);
        return true;
    };
    const auto series = [&](int& node) { return pop(node) && nodes_[static_cast<std::size_t>(node)].kind != Kind::Constant; };

    for (int pc = 0; pc < count; ++pc) {
        // The test also holds at pc 0, so even short code gives up at once when the deadline has
        // passed.
        if (pc % kInstructionsPerCheck == 0 && (runsStopped() || std::chrono::steady_clock::now() > deadline))
            return Reading::late;
        const Instruction ins = readInstruction(code, pc);
        const std::uint32_t op = ins.code;
        BarColumn column = BarColumn::Close;
        if (isNoOperation(op)) continue;
        if (op == kOpPushNumber) {
            stack.push_back(constant(ins.number()));
        } else if (op == kOpPushParam || (op == kOpPushVariable && !ins.flagA() && ins.slot() < parameters)) {
            if (ins.slot() >= parameters) return Reading::runsWhole;
            // The parameter's present value is frozen into the plan, so other parameter values
            // need a new plan.
            stack.push_back(constant(symbols.variable(ins.slot())->value));
        } else if (op == kOpPushVariable) {
            const std::size_t slot = ins.slot();
            if (ins.flagA() || slot >= variables.size() || variables[slot].node < 0) return Reading::runsWhole;
            stack.push_back(variables[slot].node);
        } else if (op == kOpStore) {
            const std::size_t slot = ins.slot();
            int node = -1;
            // A store into a parameter would contradict the constants already read from it, and a
            // stored single value is no series; both make the formula run whole. series is tested
            // last because it pops the stack.
            if (ins.flagB() || ins.slot() < parameters || slot >= variables.size() || !series(node)) return Reading::runsWhole;
            variables[slot] = {node, ins.flagA() == 0};
        } else if (operatorKernel(op) != nullptr || library::elementKernelOf(op) != nullptr) {
            // The operators but OR, ABS of one series, MAX and MIN of two operands.
            Node n;
            n.kind = Kind::Map;
            n.kernel = isOperator(op) ? operatorKernel(op) : library::elementKernelOf(op);
            // The right operand lies on top and is popped first. ABS has no right operand and
            // keeps b at -1.
            if (op != library::kAbs && !pop(n.b)) return Reading::runsWhole;
            if (!pop(n.a)) return Reading::runsWhole;
            const bool constantA = nodes_[static_cast<std::size_t>(n.a)].kind == Kind::Constant;
            if (constantA && (n.b < 0 || nodes_[static_cast<std::size_t>(n.b)].kind == Kind::Constant)) {
                // An operator of two single values is a single value, as the run computes it.
                if (!isOperator(op)) return Reading::runsWhole;
                // N*2 with N at 5 becomes the constant 10 here, which a later function can then
                // take as its period.
                StackSlot left, right;
                left.value = nodes_[static_cast<std::size_t>(n.a)].constant;
                right.value = nodes_[static_cast<std::size_t>(n.b)].constant;
                applyOperator(op, left, right);
                stack.push_back(constant(left.value));
                continue;
            }
            stack.push_back(add(std::move(n)));
        } else if (op == library::kIf) {
            // IF of single values is the single value of the branch its condition names (a
            // line's period chosen by a parameter).
            int condition = -1, yes = -1, no = -1;
            if (!pop(no) || !pop(yes) || !pop(condition)) return Reading::runsWhole;
            for (const int node : {condition, yes, no})
                if (nodes_[static_cast<std::size_t>(node)].kind != Kind::Constant) return Reading::runsWhole;
            const double value = library::conditionHolds(nodes_[static_cast<std::size_t>(condition)].constant)
                                     ? nodes_[static_cast<std::size_t>(yes)].constant
                                     : nodes_[static_cast<std::size_t>(no)].constant;
            stack.push_back(constant(value));
        } else if (columnOf(op, column)) {
            Node n;
            n.kind = Kind::Column;
            n.column = column;
            stack.push_back(add(std::move(n)));
        } else if (op == library::kMa) {
            Node n;
            n.kind = Kind::Average;
            // The period lies above the series, so it is popped first. A period that is itself a
            // series has no fixed window and makes the formula run whole.
            if (!period(n.period) || !series(n.a)) return Reading::runsWhole;
            stack.push_back(add(std::move(n)));
        } else if (op == library::kRef) {
            Node n;
            n.kind = Kind::Shift;
            if (!period(n.period) || !series(n.a)) return Reading::runsWhole;
            stack.push_back(add(std::move(n)));
        } else if (op == library::kHhv || op == library::kLlv || op == library::kStd || op == library::kSum ||
                   op == library::kCount) {
            Node n;
            n.kind = Kind::Window;
            n.function = op;
            if (!period(n.period) || !series(n.a)) return Reading::runsWhole;
            stack.push_back(add(std::move(n)));
        } else if (op == library::kEma) {
            Node n;
            n.kind = Kind::Recurrence;
            if (!period(n.period) || !series(n.a) || n.period < 1) return Reading::runsWhole;
            // EMA(X,12) weighs 11 parts of the previous result and 2 parts of the new value,
            // divided by 13.
            n.recurrence = LinearRecurrence{n.period - 1.0, 2, n.period + 1.0};
            stack.push_back(add(std::move(n)));
        } else if (op == library::kSma) {
            Node n;
            n.kind = Kind::Recurrence;
            int weight = 0;
            // The weight lies on top, then the period. SMA(X,3,1) gives keep 2, weight 1 and
            // divisor 3; a weight that is not between 0 and the period runs whole. The valueShift
            // of 1 puts the first valid bar one after the operand's.
            if (!period(weight) || !period(n.period) || !series(n.a)) return Reading::runsWhole;
            if (n.period <= 0 || weight <= 0 || weight >= n.period) return Reading::runsWhole;
            n.recurrence = LinearRecurrence{static_cast<double>(n.period - weight), static_cast<double>(weight),
                                            static_cast<double>(n.period)};
            n.valueShift = 1;
            stack.push_back(add(std::move(n)));
        } else {
            return Reading::runsWhole;
        }
    }
    if (!stack.empty()) return Reading::runsWhole;
    // The run hands out every variable it stored, from the first after the parameters: each of
    // them must be one of this plan's series.
    int used = parameters;
    // used ends one past the highest stored slot. With 2 parameters and stores to slots 2 and 4 it
    // is 5, and the gap at slot 3 makes the formula run whole. Outputs are collected in slot
    // order, the order in which sameAs compares them with the run's results.
    for (std::size_t slot = 0; slot < variables.size(); ++slot)
        if (variables[slot].node >= 0) used = static_cast<int>(slot) + 1;
    for (int slot = parameters; slot < used; ++slot) {
        const Stored& v = variables[static_cast<std::size_t>(slot)];
        if (v.node < 0) return Reading::runsWhole;
        if (v.output) outputs_.push_back(v.node);
    }
    return Reading::resumable;
}

// Drops the computed state but keeps the plan, so the next take builds and compares again.
void SeriesResumer::forget() {
    built_ = false;
    lines_.clear();
}

void SeriesResumer::readColumns(const BarSet& bars) {
    // These pointers belong to the bar set, so they must be read again for another set before
    // anything is computed from it.
    for (std::size_t c = 0; c < columns_.size(); ++c) columns_[c] = bars.column(static_cast<BarColumn>(c));
}

// Null for a constant: the kernels take its value as a separate argument.
const double* SeriesResumer::seriesOf(const Node& node) const {
    if (node.kind == Kind::Column) return columns_[static_cast<std::size_t>(node.column)];
    return node.kind == Kind::Constant ? nullptr : node.values.data();
}

// Computes the nodes in list order, so an operand's first valid bar and values are ready before
// its users need them. Returns false as soon as a series has no valid bar within the set.
bool SeriesResumer::build(const BarSet& bars) {
    const int c = bars.size();
    readColumns(bars);
    for (Node& node : nodes_) {
        switch (node.kind) {
            case Kind::Constant: break;
            case Kind::Column: node.first = c > 0 ? 0 : -1; break;
            case Kind::Map: {
                const Node& a = nodes_[static_cast<std::size_t>(node.a)];
                // A constant is valid from bar 0, so the first valid bar of the result comes from
                // the operand that is a series.
                node.first = a.kind == Kind::Constant ? 0 : a.first;
                if (node.b >= 0) {
                    const Node& b = nodes_[static_cast<std::size_t>(node.b)];
                    node.first = std::max(node.first, b.kind == Kind::Constant ? 0 : b.first);
                }
                break;
            }
            case Kind::Shift:
                node.start = nodes_[static_cast<std::size_t>(node.a)].first;
                // With the operand valid from bar 8 and period 1, the first value falls on bar 9.
                // A period that reaches past the last bar leaves no value.
                if (node.period < 0 || node.period >= c - node.start) return false;
                node.first = node.start + node.period;
                break;
            case Kind::Window: {
                node.start = nodes_[static_cast<std::size_t>(node.a)].first;
                // The kernel is picked here for the bars at hand and reused by computeAt on later
                // pushes; null means the window yields no value.
                const library::ResumableWindow window = library::windowOf(node.function, node.period, c - node.start);
                if (window.kernel == nullptr) return false;
                node.window = window.kernel;
                node.first = node.start + window.offset;
                break;
            }
            case Kind::Average: {
                node.start = nodes_[static_cast<std::size_t>(node.a)].first;
                if (node.period < 1 || node.period > c - node.start) return false;
                node.first = node.start + node.period - 1;
                break;
            }
            case Kind::Recurrence:
                node.start = nodes_[static_cast<std::size_t>(node.a)].first;
                // Both cases ask for at least one bar after the operand's first valid one; they
                // differ in which of the two bars counts as the first result.
                if (node.start + node.valueShift >= c || (node.valueShift == 0 && node.start >= c - 1)) return false;
                node.first = node.start + node.valueShift;
                break;
        }
        if (node.kind != Kind::Constant && (node.first < 0 || node.first >= c)) return false;
        if (node.kind != Kind::Constant && node.kind != Kind::Column) {
            // Room for the pushes to come: appended bars do not move the values.
            node.values.clear();
            reserveForPushes(node.values, static_cast<std::size_t>(c));
            node.values.assign(static_cast<std::size_t>(c), kMissing);
            computeAt(node, 0, c);
        }
    }
    return true;
}

// Rewrites the values from bar from up to count and relies on those before it, so the operands
// must already be up to date. Bars before the node's first valid bar are not part of the result.
void SeriesResumer::computeAt(Node& node, int from, int count) {
    double* y = node.values.data();
    switch (node.kind) {
        case Kind::Map: {
            const Node& a = nodes_[static_cast<std::size_t>(node.a)];
            const Node* b = node.b >= 0 ? &nodes_[static_cast<std::size_t>(node.b)] : nullptr;
            const int at = std::max(from, node.first);
            if (at >= count) return;
            const double* x = seriesOf(a);
            const double* z = b != nullptr ? seriesOf(*b) : nullptr;
            // The pointers are moved to the first bar to compute because the kernel counts from 0.
            // A constant operand is passed as null with its value beside it.
            node.kernel(x ? x + at : nullptr, a.constant, z ? z + at : nullptr, b != nullptr ? b->constant : 0.0, y + at,
                        count - at);
            return;
        }
        case Kind::Shift: {
            const double* x = seriesOf(nodes_[static_cast<std::size_t>(node.a)]);
            for (int i = std::max(from, node.first); i < count; ++i) y[i] = x[i - node.period];
            return;
        }
        case Kind::Window: {
            const int at = std::max(from, node.first);
            // The kernel gets the operand from its beginning, as a window ending at bar at reaches
            // back before it; only the output pointer is moved.
            if (at < count)
                node.window(seriesOf(nodes_[static_cast<std::size_t>(node.a)]), node.start, count, node.period, at,
                            count, y + at);
            return;
        }
        case Kind::Average: {
            const double* x = seriesOf(nodes_[static_cast<std::size_t>(node.a)]);
            // If the first average itself may have changed, the whole line is computed again; past
            // it, each changed bar is computed on its own.
            if (from <= node.first) {
                library::movingAverage(x, node.start, count, node.period, y);
                return;
            }
            for (int i = from; i < count; ++i) y[i] = library::movingAverageAt(x, node.start, node.period, i);
            return;
        }
        case Kind::Recurrence: {
            const double* x = seriesOf(nodes_[static_cast<std::size_t>(node.a)]);
            if (from <= node.start) {
                node.recurrence.run(x, node.start, count, y);
                return;
            }
            // Continues from y[from - 1], which lies before the changed bars and still holds. With
            // from at start + 1 that is y[start], which is needed even where valueShift makes the
            // first valid bar a later one.
            node.recurrence.chain(x, from, count, y[from - 1], y);
            return;
        }
        default: return;
    }
}

// Checks that the plan reproduces a whole run, output by output. A drawing, a different first
// valid bar or one differing bit in a value is enough to refuse it; bars before the first valid
// one are not compared.
bool SeriesResumer::sameAs(const CResults& results, const BarSet& bars) const {
    const int count = bars.size();
    if (results.size() != outputs_.size()) return false;
    for (std::size_t k = 0; k < outputs_.size(); ++k) {
        const FormulaResult& r = results.at(k);
        if (!r.line || !r.line->data || r.draw) return false;
        const CDataArray& got = *r.line->data;
        const Node& node = nodes_[static_cast<std::size_t>(outputs_[k])];
        if (got.count() != count || got.firstValid() != node.first || static_cast<int>(got.values().size()) < count)
            return false;
        const std::size_t bytes = static_cast<std::size_t>(count - node.first) * sizeof(double);
        if (std::memcmp(got.values().data() + node.first, seriesOf(node) + node.first, bytes) != 0) return false;
    }
    return true;
}

std::shared_ptr<FormulaLine> SeriesResumer::copyOf(const FormulaLine& line, int from, int count) {
    auto out = std::make_shared<FormulaLine>();
    std::vector<double>& values = out->data->values();
    reserveForPushes(values, static_cast<std::size_t>(count));
    // Takes over just the first from values; the caller fills the bars from there up to count.
    // Room is reserved beforehand, so the assignment does not have to allocate again.
    values.assign(line.data->values().begin(), line.data->values().begin() + from);
    out->data->setSize(count);
    // The style alone: the line keeps its own array.
    copyLineStyle(line, *out);
    out->data->setFirstValid(line.data->firstValid());
    return out;
}

// Returns a line of count bars that agrees with the newest one before bar from; resume writes the
// rest. It takes an older buffer if one is free and copies the newest line otherwise, so a line
// still held elsewhere is not overwritten.
const std::shared_ptr<FormulaLine>& SeriesResumer::lineFor(std::size_t k, int from, int count) {
    OutputLines& lines = lines_[k];
    const FormulaLine& last = *lines.newest;
    const std::vector<double>& lastValues = last.data->values();
    // A line nobody else holds, nor its array.
    OutputLines::Kept* spare = lines.firstUnread([](const std::shared_ptr<FormulaLine>& line) {
        // Both counts matter: a reader may have let go of the line but still hold its array.
        return line && line.use_count() == 1 && line->data.use_count() == 1;
    });
    std::shared_ptr<FormulaLine> out;
    if (spare != nullptr) {
        out = std::move(spare->buffer);
        reserveForPushes(out->data->values(), static_cast<std::size_t>(count));
        out->data->setSize(count);
        // Values before agreeing already match the newest line. With agreeing at 99 and from at
        // 100 a single value is copied instead of the whole history.
        if (spare->agreeing < from)
            std::copy(lastValues.begin() + spare->agreeing, lastValues.begin() + from,
                      out->data->values().begin() + spare->agreeing);
        copyLineStyle(last, *out);
        out->data->setFirstValid(last.data->firstValid());
    } else {
        out = copyOf(last, from, count);
    }
    lines.advance(std::move(out), from, spare);
    return lines.newest;
}

// Needs results to be the lines of a run over these same bars. Too few bars keep the plan for a
// later try, while a mismatch discards it for good; once built, it returns true without comparing
// again.
bool SeriesResumer::take(const BarSet& bars, const CResults& results) {
    if (built_) return true;
    // Too few bars for a series to have a value: taken once there are enough.
    if (!build(bars)) return false;
    if (!sameAs(results, bars)) {
        // Lines this plan does not reproduce: the formula runs whole from now on.
        planned_ = false;
        nodes_.clear();
        outputs_.clear();
        return false;
    }
    built_ = true;
    lines_.assign(outputs_.size(), OutputLines());
    for (std::size_t k = 0; k < outputs_.size(); ++k) lines_[k].newest = results.at(k).line;
    return true;
}

// Starts afresh after each whole run, since the earlier buffers no longer belong to the lines
// handed out. If the plan is not taken, results stays as the run left it.
void SeriesResumer::takeWholeRun(const BarSet& bars, CResults& results) {
    forget();
    if (!planned_ || !take(bars, results)) return;
    // The run's lines have no room for pushes: lines with room take their place, and a second
    // one per output waits for the first push, which finds it unread.
    const int c = bars.size();
    CResults handedOut;
    for (std::size_t k = 0; k < outputs_.size(); ++k) {
        OutputLines& lines = lines_[k];
        const FormulaLine& run = *lines.newest;
        lines.older.front() = {copyOf(run, c, c), c};
        // run refers to the line that newest is about to release; results still holds that line
        // until the swap, so the reference stays valid.
        lines.newest = copyOf(run, c, c);
        handedOut.append({lines.newest, nullptr, 0});
    }
    results.swap(handedOut);
}

// from is the first bar that changed. If the last of 100 bars changed and one was added, from is
// 99 and bars 99 and 100 are recomputed; a pure append has from at 100. results must hold the
// lines for before and is left untouched when the answer is false.
bool SeriesResumer::resume(const BarSet& before, const BarSet& now, int from, CResults& results) {
    if (!planned_ || from < 0 || from > before.size() || now.size() < before.size() || from >= now.size())
        return false;
    // Has to come before the columns of now are read: a first call builds over before and points
    // the columns there.
    if (!take(before, results)) return false;
    const int c = now.size();
    readColumns(now);
    for (Node& node : nodes_) {
        if (node.kind == Kind::Constant || node.kind == Kind::Column) continue;
        reserveForPushes(node.values, static_cast<std::size_t>(c));
        node.values.resize(static_cast<std::size_t>(c), kMissing);
        computeAt(node, from, c);
    }
    // The list keeps its room from push to push: it takes the new lines in place of the last.
    results.clear();
    for (std::size_t k = 0; k < outputs_.size(); ++k) {
        const std::shared_ptr<FormulaLine>& line = lineFor(k, from, c);
        const double* values = seriesOf(nodes_[static_cast<std::size_t>(outputs_[k])]);
        // lineFor vouches only for the values before from, and a reused buffer may hold old ones
        // after it.
        std::copy(values + from, values + c, line->data->values().begin() + from);
        results.append({line, nullptr, 0});
    }
    return true;
}

}  // namespace formula
