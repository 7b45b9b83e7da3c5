/*
 * Checks formula objects by themselves, without a store: the defaults of the kinds, what counts as
 * a user change, values built on demand, copying, and the path from source text through compiled
 * instructions to packed code. The code tests pack, clone, unpack and compare, because a stored
 * formula has to come back from its packed bytes. Size limits are tried at the last accepted value
 * and just beyond it.
 */
#include "formula/formula.h"

#include "gbk.h"
#include "golden_record.h"
#include "lzhuf.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace formula;

TEST(Formula, KindsStartWithTheirDefaults) {
    const CTrader trader;
    EXPECT_EQ(trader.getSignalStyle("ENTERLONG"), 5);
    EXPECT_EQ(trader.getSignalColour("EXITSHORT"), 0xFF0000u);
    EXPECT_EQ(trader.getSignalColour("EXITLONG"), 65280u);
    EXPECT_EQ(trader.getSignalColour("BUY"), 255u);  // any other word reads position 0
    EXPECT_TRUE(trader.isMainChart());
    EXPECT_TRUE(CSelector().isMainChart());
    EXPECT_FALSE(CIndicator().isMainChart());
    EXPECT_FALSE(CFormula().isMainChart());
    EXPECT_EQ(CFormula().getType(), kColourKLineType);
    // Kinds 0 to 3 exist; this unknown number gives a null pointer and not an exception, so
    // callers have to test the result.
    EXPECT_EQ(makeFormula(4), nullptr);
}

TEST(Formula, UserChangesClearTheSystemFlag) {
    CIndicator f;
    f.setSystem(true);
    // The stamp is still 0 after setSystem, so the positive value below can only come from
    // setName.
    ASSERT_EQ(f.getModifiedTime(), 0);
    f.setName("MACD");
    EXPECT_FALSE(f.isSystem());
    EXPECT_TRUE(f.isModified());
    EXPECT_GT(f.getModifiedTime(), 0);

    CIndicator g;
    g.setSystem(true);
    g.setCommon(true);  // flags of the store's lists are no user change
    EXPECT_TRUE(g.isSystem());
    EXPECT_FALSE(g.isModified());
}

TEST(Formula, ShortcutIsBuiltFromTheNameOnce) {
    CFormula f;
    f.setName(gbk("重庆路桥"));
    EXPECT_EQ(f.getShortcutCode(), "CQLQ");
    f.setName(gbk("中国"));
    EXPECT_EQ(f.getShortcutCode(), "CQLQ");  // kept until set again
    // Setting an empty code discards the kept one, and the next read builds it from the name held
    // then.
    f.setShortcutCode("");
    EXPECT_EQ(f.getShortcutCode(), "ZG");
}

TEST(Formula, StringConstantsSplitAtFF) {
    CFormula f;
    // The literal is broken in two because a hex escape takes every hex digit that follows, and d
    // and e are hex digits. Each piece ends with FF, so two marks give pieces 0 and 1, and index 2
    // is out of range.
    f.setLiteralText("abc\xFF" "de\xFF");
    EXPECT_EQ(f.getStringConstant(0), "abc");
    EXPECT_EQ(f.getStringConstant(1), "de");
    EXPECT_EQ(f.getStringConstant(2), "");
    EXPECT_EQ(f.getStringConstant(-1), "");
    f.setLiteralText("x\xFF");
    EXPECT_EQ(f.getStringConstant(0), "x");  // a new literal text drops the old pieces
}

TEST(Formula, CloneKeepsKindAndDropsTheNameList) {
    for (std::int32_t type : {0, 1, 2, 3}) {
        auto f = makeFormula(type);
        f->setName("F");
        f->setNameList("A \xFF");
        f->setSource("A:=1;");
        f->lineRecords().append({std::make_shared<FormulaLine>(), nullptr, 0});
        const auto copy = f->clone();
        ASSERT_TRUE(copy) << type;
        EXPECT_EQ(copy->getType(), type);
        // The type number could be right on a plain CFormula; typeid shows that the clone has the
        // derived class as well.
        EXPECT_EQ(typeid(*copy), typeid(*f));
        EXPECT_EQ(copy->getNameList(), "");
        EXPECT_EQ(copy->getSource(), "A:=1;");
        EXPECT_EQ(copy->lineRecords().at(0).line, f->lineRecords().at(0).line);  // shared line
    }
}

TEST(Formula, CopyCarriesKindFields) {
    CIndicator a;
    a.ids() = {4, 2};
    a.condition() = std::make_unique<ConditionParam>();
    a.condition()->value4 = 9;
    CIndicator b;
    b.copyFrom(a);
    EXPECT_EQ(b.ids(), a.ids());
    ASSERT_TRUE(b.condition());
    // The condition is held by unique_ptr, so the copy needs its own object; equal addresses would
    // mean two owners deleting the same one.
    EXPECT_NE(b.condition().get(), a.condition().get());
    EXPECT_EQ(b.condition()->value4, 9);

    CTrader t;
    t.signalStyles[3] = 1;
    t.stopSet.mode = 2;
    CTrader u;
    u.copyFrom(t);
    EXPECT_EQ(u.getSignalStyle("EXITSHORT"), 1);
    EXPECT_EQ(u.stopSet.mode, 2);
}

TEST(Formula, CodePacksAndUnpacks) {
    CFormula f;
    std::uint8_t* code = f.resetCode();
    const int instructions = 64000;
    for (int i = 0; i < instructions; ++i) {
        // Each instruction is 8 bytes: four for the operation, then two for i, which the last
        // index, 63999, still fits. The changing index keeps the data from being one short
        // repeated pattern.
        const std::uint32_t op = i % 3 == 0 ? 65 : 31 + i % 4;
        std::memcpy(code + i * 8, &op, 4);
        std::memcpy(code + i * 8 + 4, &i, 2);
    }
    f.setInstructionCount(instructions);
    ASSERT_TRUE(f.packCode());
    ASSERT_FALSE(f.packedCode().empty());

    const auto copy = f.clone();
    ASSERT_TRUE(copy->unpackCode());
    EXPECT_EQ(copy->getInstructionCount(), instructions);
    // The pointer was taken before packing, so this also requires packing to leave the raw
    // instructions in place and unchanged.
    EXPECT_EQ(std::memcmp(copy->code(), code, instructions * 8), 0);
}

TEST(Formula, CodeTooLargeToPackIsRefused) {
    CFormula f;
    f.resetCode();
    f.setInstructionCount(static_cast<int>(lzhuf::kMaxUnpackedBytes / kInstructionBytes));
    ASSERT_TRUE(f.packCode());
    f.setInstructionCount(static_cast<int>(lzhuf::kMaxUnpackedBytes / kInstructionBytes) + 1);
    // A refused call must also drop the bytes packed just before; otherwise the formula would keep
    // code that belongs to the smaller count.
    EXPECT_FALSE(f.packCode());
    EXPECT_TRUE(f.packedCode().empty());
    f.setInstructionCount(static_cast<int>(kCodeBufferBytes / kInstructionBytes) + 1);
    EXPECT_FALSE(f.packCode());
}

// Code the compiler can hold but the packer cannot still runs, but the formula holds no packed
// code and says so: the store keeps nothing else, and such a formula once stored came back
// without code (every run failing with error 108).
TEST(Formula, CompiledCodeBeyondThePackersLimitIsNotHeldPacked) {
    // n ones added up take 2n - 1 instructions, plus the store.
    const auto sumOfOnes = [](int n) {
        std::string source = "X:1";
        for (int i = 1; i < n; ++i) source += "+1";
        return source + ";";
    };
    const auto f = makeFormula(kIndicatorType);
    int column = 0, reserved = 0, line = 0;
    // Half the limit in ones gives exactly the limit: n = 3 is three constants, two additions and
    // the store, 6 = 2n. A further one adds two instructions, hence the + 2 below.
    f->setSource(sumOfOnes(kMaxPackedInstructions / 2));
    ASSERT_EQ(f->compile(column, reserved, line), 0);
    ASSERT_EQ(f->getInstructionCount(), kMaxPackedInstructions);
    EXPECT_TRUE(f->hasPackedCode());
    const auto stored = f->clone();
    ASSERT_TRUE(stored->unpackCode());
    EXPECT_EQ(stored->getInstructionCount(), kMaxPackedInstructions);

    f->setSource(sumOfOnes(kMaxPackedInstructions / 2 + 1));
    // Compiling still succeeds past the limit; it is hasPackedCode that tells the caller the
    // result cannot be stored.
    ASSERT_EQ(f->compile(column, reserved, line), 0);
    EXPECT_EQ(f->getInstructionCount(), kMaxPackedInstructions + 2);
    EXPECT_FALSE(f->hasPackedCode());
    EXPECT_TRUE(makeFormula(kIndicatorType)->hasPackedCode()) << "no code at all needs no packing";
}

// The packed code of three formulas as compiled before the code buffer stopped being cleared:
// compiling gives the same bytes, also into a formula whose buffer held longer code.
TEST(Formula, CompiledCodeIsUnchanged) {
    const struct {
        const char* source;
        int instructions;
        const char* packed;
    } cases[] = {
        {"X:MA(C,5);", 4, "20000000c8e323c01cd8e029673347200fe85e85c0"},
        {"DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2,COLORSTICK;", 18,
         "90000000c8e323c01cd8e02f330b49200f970bae4905f597c17e85b03f3e587f9cbb13c687f1b281fb303d507c88ff0c5f8981ad"
         "af17e3a309f0"},
        {"VARIABLE:A[3]:=0;FOR I:=1 TO 3 DO A[I]:=I;X:A[2]+REF(C,1),LINETHICK2;", 27,
         "d8000000dfe3f191c00e6e10179981dc9607e1dceec803f817c270ce5f42300d8db500f3ec01e4c7fb8ba1be9a98def531be82a8"
         "1b3d587f222f9703c690f391369919c3f4c43e7e41bcda01f94b031e64929e69634b293f30c7849b88afd5ca1790d7c7500f"},
    };
    auto compile = [](CFormula& f, const char* source) {
        f.setSource(source);
        int column = 0, reserved = 0, line = 0;
        return f.compile(column, reserved, line);
    };
    const auto reused = makeFormula(kIndicatorType);
    for (const auto& c : cases) {
        const std::string expected = golden::hex(c.packed);
        const auto fresh = makeFormula(kIndicatorType);
        ASSERT_EQ(compile(*fresh, c.source), 0) << c.source;
        EXPECT_EQ(fresh->getInstructionCount(), c.instructions) << c.source;
        EXPECT_EQ(std::string(fresh->packedCode().begin(), fresh->packedCode().end()), expected) << c.source;

        // The longest source goes first and leaves 27 instructions in the buffer; compiling a
        // shorter one over it must not let the old tail into the packed bytes.
        ASSERT_EQ(compile(*reused, cases[2].source), 0);
        ASSERT_EQ(compile(*reused, c.source), 0) << c.source;
        EXPECT_EQ(std::string(reused->packedCode().begin(), reused->packedCode().end()), expected) << c.source;
    }
}
