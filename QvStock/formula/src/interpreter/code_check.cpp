/*
 * Follows the paths through compiled code without running it, tracking only how many operands the
 * stack holds before each instruction. A first scan marks the slots declared as arrays; then a
 * worklist starts at instruction 0 with depth 0, works out the effect of one instruction at a time
 * and passes the resulting depth to its successors. The first error stops the walk and becomes the
 * result. Operand values are not tracked, so both ways out of a conditional jump are followed.
 */
#include "code_check.h"

#include "code.h"
#include "formula/errors.h"
#include "inner_functions.h"
#include "instructions.h"
#include "operators.h"

#include <vector>

namespace formula {

namespace {

// Operands a path may hold at once: every slot of the stack but the floor.
constexpr int kMaxDepth = 1023;

// What one instruction does to the stack and where control goes next.
struct Effect {
    int pops = 0;
    int pushes = 0;
    bool fallsThrough = true;
    bool jumps = false;
    int target = 0;
};

class Checker {
public:
    Checker(const std::uint8_t* code, int count, const CodeShape& shape, const CInnerFuncInfo& functions)
        : code_(code),
          count_(count),
          shape_(shape),
          functions_(functions),
          depth_(static_cast<std::size_t>(count) + 1, -1) {}

    int run() {
        if (count_ <= 0) return 0;
        markArraySlots();
        if (error_) return error_;
        reach(0, 0);
        // reach() queues an instruction only when it first gets a depth, so loops in the code end
        // too: at most count_ steps are taken.
        while (!pending_.empty() && !error_) {
            const int at = pending_.back();
            pending_.pop_back();
            step(at);
        }
        return error_;
    }

private:
    void fail(int code) {
        if (!error_) error_ = code;
    }

    bool variableSlot(const Instruction& ins) const { return ins.slot() < shape_.variables; }

    // Slots that become arrays. Reading one without an index would take the stack's top as
    // an index on some paths and push on others, so such code is refused.
    void markArraySlots() {
        arraySlots_.assign(static_cast<std::size_t>(shape_.variables > 0 ? shape_.variables : 0), false);
        // The scan covers unreached instructions too, so a declaration counts wherever it stands.
        // An out-of-range slot is passed over here and refused by effectOf() if a path gets there.
        for (int i = 0; i < count_; ++i) {
            const Instruction ins = readInstruction(code_, i);
            if (ins.code == kOpDeclareArray && variableSlot(ins)) arraySlots_[ins.slot()] = true;
        }
    }

    void reach(int at, int depth) {
        if (at < 0 || at > count_) return fail(kErrRun);
        // Bound before the test for the end, which is why depth_ has count + 1 elements.
        int& known = depth_[static_cast<std::size_t>(at)];
        if (at == count_) return;  // the end: paths may stop with anything on the stack
        if (known < 0) {
            known = depth;
            pending_.push_back(at);
        } else if (known != depth) {
            // A loop that leaves one operand behind per round comes back to its head with depth 1
            // where 0 was recorded, and fails here.
            fail(kErrRun);
        }
    }

    void step(int at) {
        const Instruction ins = readInstruction(code_, at);
        Effect e;
        if (!effectOf(ins, e)) return;
        const int depth = depth_[static_cast<std::size_t>(at)];
        // Checked before the pushes are added: an operator at depth 1 needs 2 operands and fails,
        // although its net effect would leave 0.
        if (depth < e.pops) return fail(kErrRun);
        const int after = depth - e.pops + e.pushes;
        // A depth of 1023 still passes; a push from there would make 1024 and is refused.
        if (after > kMaxDepth) return fail(kErrStackOverflow);
        if (e.fallsThrough) reach(at + 1, after);
        if (e.jumps) reach(e.target, after);
    }

    // False when the instruction ends the path (the run stops there) or is refused.
    bool effectOf(const Instruction& ins, Effect& e) {
        const std::uint32_t code = ins.code;
        if (isOperator(code)) {
            e.pops = 2;
            e.pushes = 1;
            return true;
        }
        switch (code) {
            case kOpPushNumber:
            case kOpPushPercent:
            case kOpPushText:
            case kDataCountId:
                e.pushes = 1;
                return true;
            case kOpPushParam:
                if (ins.slot() >= shape_.parameters) return refuse();
                e.pushes = 1;
                return true;
            case kOpPushVariable:
                if (!variableSlot(ins)) return refuse();
                // An indexed read swaps the index for the element, so the depth stays the same; a
                // plain read adds one operand.
                if (ins.flagA()) {
                    e.pops = 1;
                } else if (arraySlots_[ins.slot()]) {
                    return refuse();
                }
                e.pushes = 1;
                return true;
            case kOpStore:
                if (!variableSlot(ins)) return refuse();
                e.pops = ins.flagB() ? 2 : 1;
                return true;
            case kOpReference:
                if (ins.refIndex() >= shape_.references) return refuse();
                e.pops = ins.refArgCount();
                e.pushes = 1;
                return true;
            case kOpJumpIfNot:
            case kOpJump:
                e.pops = code == kOpJumpIfNot ? 1 : 0;
                // The conditional jump has two successors, both with its operand already taken;
                // the plain jump has only its target. reach() checks the target's range.
                e.fallsThrough = code == kOpJumpIfNot;
                e.jumps = true;
                e.target = ins.target();
                return true;
            case kOpExit:
                return false;
            case kOpRaise:
            case kOpLower:
                // refuse() runs only for a bad slot and returns false; a good slot gives true with
                // the stack unchanged.
                return variableSlot(ins) || refuse();
            case kOpDeclareArray:
            case kOpFillArray:
                if (!variableSlot(ins)) return refuse();
                e.pops = 1;
                return true;
            default:
                break;
        }
        if (isNoOperation(code)) return true;
        const InnerFuncDef* def = functions_.findById(static_cast<int>(code));
        // An unknown id ends the path without recording an error, so the code can still pass the
        // check.
        if (!def) return false;
        e.pops = def->argCount;
        e.pushes = 1;
        return true;
    }

    bool refuse() {
        fail(kErrRun);
        return false;
    }

    const std::uint8_t* code_;
    const int count_;
    const CodeShape shape_;
    const CInnerFuncInfo& functions_;
    std::vector<int> depth_;  // stack depth before each instruction, -1 while unreached
    std::vector<int> pending_;
    std::vector<bool> arraySlots_;
    int error_ = 0;
};

}  // namespace

int checkCode(const std::uint8_t* code, int count, const CodeShape& shape, const CInnerFuncInfo& functions) {
    return Checker(code, count, shape, functions).run();
}

}  // namespace formula
