// Text functions: comparing, measuring, cutting and searching GBK texts, numbers to text and
// back, the security's texts and the note of an indicator.
#include "library/library_call.h"

#include "formula/formula.h"
#include "formula/formula_store.h"
#include "formula/gbk_text.h"

#include <gtest/gtest.h>

namespace library_test {
namespace {

// A GBK text argument written in UTF-8.
TestArg G(const char* utf8) {
    // T supplies the kind of a text argument, and only its bytes are replaced afterwards, so a
    // converted text reaches the function the same way as a plain T("...") one.
    TestArg a = T("");
    a.text = formula::utf8ToGbk(utf8);
    return a;
}
// Converts the expected text just as G converts the argument, so a case compares GBK bytes with
// GBK bytes and the UTF-8 of the source never enters the comparison.
Expected gbkText(const char* utf8) { return {ResultKind::Text, formula::utf8ToGbk(utf8), -1}; }
// A text of raw bytes, for GBK characters whose second byte is an ASCII letter:
// 乤 is 0x81 0x61 ('a'), 丄 is 0x81 0x41 ('A').
TestArg B(const char* bytes) { return T(bytes); }

// Positions count bytes from 1, and 中, 文 and 字 take two bytes each, so 中文a has length 5. STRLEFT
// of 中文 with 3 ends on the first half of 文, drops it and keeps 中. STRMID of 中文字 with 2 and 4
// covers bytes 2 to 5: byte 2 is the tail of 中, byte 5 the head of 字, and just 文 at bytes 3 and 4
// remains. STRFIND of 文 in 中文字文 from 4 starts after the head of the 文 at 3, so it answers 7.
const std::vector<Case> kTextCases = {
    // Comparing: bytes unsigned, a shorter text sorts first
    {"STRCMP smaller", "STRCMP", {T("A"), T("B")}, value("-1")},
    {"STRCMP larger", "STRCMP", {T("B"), T("A")}, value("1")},
    {"STRCMP equal", "STRCMP", {T("A"), T("A")}, value("0")},
    {"STRCMP prefix", "STRCMP", {T("AB"), T("ABC")}, value("-1")},
    {"STRCMP high bytes are large", "STRCMP", {G("中"), T("A")}, value("1")},
    {"STRNCMP equal over N", "STRNCMP", {T("abcX"), T("abcY"), K(3)}, value("0")},
    {"STRNCMP differs within N", "STRNCMP", {T("abcX"), T("abcY"), K(4.9)}, value("-1")},
    {"STRNCMP larger", "STRNCMP", {T("b"), T("a"), K(1)}, value("1")},
    {"STRNCMP negative N compares nothing", "STRNCMP", {T("b"), T("a"), K(-1)}, value("0")},
    {"STRLEN counts bytes", "STRLEN", {G("中文a")}, value("5")},
    {"STRLEN empty", "STRLEN", {T("")}, value("0")},

    // Trimming and case
    {"LTRIM", "LTRIM", {T(" \t a b ")}, text("a b ")},
    {"RTRIM", "RTRIM", {T(" a b \r\n")}, text(" a b")},
    {"RTRIM only blanks", "RTRIM", {T("   ")}, text("")},
    {"LOWERSTR", "LOWERSTR", {T("AbC1")}, text("abc1")},
    {"UPPERSTR", "UPPERSTR", {T("aBc1")}, text("ABC1")},
    {"LOWERSTR keeps two-byte characters", "LOWERSTR", {B("\x81\x41Z")}, text("\x81\x41z")},
    {"UPPERSTR keeps two-byte characters", "UPPERSTR", {B("\x81\x61z")}, text("\x81\x61Z")},

    // Cutting: positions and counts are bytes; a character is never cut in half
    {"STRLEFT", "STRLEFT", {T("abcdef"), K(2)}, text("ab")},
    {"STRLEFT longer than the text", "STRLEFT", {T("abc"), K(10)}, text("abc")},
    {"STRLEFT 0", "STRLEFT", {T("abc"), K(0)}, text("")},
    {"STRLEFT empty text", "STRLEFT", {T(""), K(2)}, text("")},
    {"STRLEFT leaves out a cut character", "STRLEFT", {G("中文"), K(3)}, gbkText("中")},
    {"STRRIGHT gives the last N", "STRRIGHT", {T("abcdef"), K(2)}, text("ef")},
    {"STRRIGHT whole text", "STRRIGHT", {T("abcdef"), K(6)}, text("abcdef")},
    {"STRRIGHT longer than the text", "STRRIGHT", {T("abc"), K(10)}, text("abc")},
    {"STRRIGHT 0", "STRRIGHT", {T("abc"), K(0)}, text("")},
    {"STRRIGHT negative", "STRRIGHT", {T("abc"), K(-2)}, text("")},
    {"STRRIGHT empty text", "STRRIGHT", {T(""), K(2)}, text("")},
    {"STRRIGHT two-byte characters", "STRRIGHT", {G("a中文"), K(4)}, gbkText("中文")},
    {"STRRIGHT leaves out a cut character", "STRRIGHT", {G("a中文"), K(3)}, gbkText("文")},
    {"STRRIGHT never returns a second byte", "STRRIGHT", {B("x\x81\x61"), K(1)}, text("")},
    {"STRMID", "STRMID", {T("abcdef"), K(2), K(3)}, text("bcd")},
    {"STRMID N 0 gives the rest", "STRMID", {T("abcdef"), K(2), K(0)}, text("bcdef")},
    {"STRMID N negative gives the rest", "STRMID", {T("abcdef"), K(5), K(-1)}, text("ef")},
    {"STRMID start before 1", "STRMID", {T("abcdef"), K(0), K(2)}, text("ab")},
    {"STRMID past the end", "STRMID", {T("abcdef"), K(5), K(10)}, text("ef")},
    {"STRMID start beyond the text", "STRMID", {T("abcdef"), K(7), K(2)}, text("")},
    {"STRMID empty text", "STRMID", {T(""), K(1), K(1)}, text("")},
    {"STRMID two-byte characters", "STRMID", {G("中文字"), K(3), K(2)}, gbkText("文")},
    {"STRMID leaves out cut characters at both ends", "STRMID", {G("中文字"), K(2), K(4)}, gbkText("文")},
    {"STRMID never starts on a second byte", "STRMID", {B("x\x81\x61y"), K(3), K(0)}, text("y")},

    // Searching
    {"STRFIND from N", "STRFIND", {T("abcabc"), T("c"), K(4)}, value("6")},
    {"STRFIND not found", "STRFIND", {T("abc"), T("x"), K(1)}, value("0")},
    {"STRFIND N below 1 searches from the start", "STRFIND", {T("abcabc"), T("a"), K(0)}, value("1")},
    {"STRFIND N beyond the text", "STRFIND", {T("abc"), T("c"), K(10)}, value("0")},
    {"STRFIND skips second bytes", "STRFIND", {B("\x81\x61xa"), T("a"), K(1)}, value("4")},
    {"STRFIND two-byte text", "STRFIND", {G("中文字文"), G("文"), K(4)}, value("7")},

    // Numbers and texts
    {"NUMTOSTR", "NUMTOSTR", {K(3.14159), K(2)}, text("3.14")},
    {"NUMTOSTR negative decimals", "NUMTOSTR", {K(3.14159), K(-1)}, text("3")},
    {"NUMTOSTR decimals are capped", "NUMTOSTR", {K(2.5), K(1e9)}, text("2.50000000000000000000")},
    {"NUMTOSTR last bar of a series", "NUMTOSTR", {S("1,2,3.456"), K(2)}, text("3.46")},
    {"NUMTOSTR series without valid values", "NUMTOSTR", {Invalid(3), K(2)}, text("")},
    {"NUMTOSTR missing value", "NUMTOSTR", {K(formula::kMissing), K(2)}, text("")},
    {"STRTONUM with commas", "STRTONUM", {T("1,234.5")}, value("1234.5")},
    {"STRTONUM exponent", "STRTONUM", {T("-2.5e3")}, value("-2500")},
    {"STRTONUM no number", "STRTONUM", {T("abc")}, value("0")},

    // Facts this client does not keep
    {"MARKETLABEL", "MARKETLABEL", {}, text("")},
    {"STKMARKET", "STKMARKET", {}, text("")},
    {"MARKETNAME", "MARKETNAME", {}, text("")},
    {"BLKNAME", "BLKNAME", {}, text("")},
    {"STKNAMEEX", "STKNAMEEX", {T("SH600000")}, text("")},
    {"STKLABELN", "STKLABELN", {T("SH600000")}, text("")},
    {"INBLOCK", "INBLOCK", {G("银行")}, value("0")},
    {"STKINBLOCK", "STKINBLOCK", {T("SH600000"), G("银行")}, value("0")},
    {"STKCOUNT", "STKCOUNT", {G("银行")}, value("0")},
    {"TPLDATACOUNT", "TPLDATACOUNT", {T("x")}, value("0")},
    {"STKFROMBLK", "STKFROMBLK", {G("银行"), K(1)}, text("")},
    {"F10FIND", "F10FIND", {T("x"), K(1)}, value("0")},
    {"F10TEXT", "F10TEXT", {K(1), K(2)}, text("")},
    {"SELFSTRING", "SELFSTRING", {T("x")}, text("")},
    {"GETAPPMAINDIR", "GETAPPMAINDIR", {}, text("")},
    {"INDINOTE of no indicator", "INDINOTE", {T("NONAME"), K(0)}, gbkText("无此指标。")},
};

TEST(TextFunctions, Table) { runCases(kTextCases); }

// Asks for the longest text from both sides at once: a value with 301 digits before the point and
// a decimal count far over the cap of 20. A result buffer sized for everyday numbers would cut
// this text or overflow.
TEST(TextFunctions, NumberWithManyDigitsIsWhole) {
    LibraryCall call("NUMTOSTR", {K(1e300), K(1e9)});
    ASSERT_TRUE(call.run());
    // The kind is asserted before the text is read, so a result that is no text ends the test here
    // instead of failing on its size.
    ASSERT_EQ(call.resultKind(), ResultKind::Text);
    // 301 digits, the point and 20 decimals.
    EXPECT_EQ(call.resultText().size(), 322u);
    // Only the leading digits are compared, because 1e300 has no exact double: the nearest one
    // departs from a 1 followed by zeros after about sixteen digits, and the printed digits show
    // that.
    EXPECT_EQ(call.resultText().substr(0, 4), "1000");
}

// Both functions take no arguments. Their text comes from the security set on the call, so each
// call gets the one fact it is asked for before run.
TEST(TextFunctions, SecurityCodeAndName) {
    LibraryCall label("STKLABEL", {});
    label.setCode("SH600000");
    ASSERT_TRUE(label.run());
    EXPECT_EQ(label.resultText(), "SH600000");

    LibraryCall name("STKNAME", {});
    // The name is handed over in GBK and expected back byte for byte, so a conversion on the way
    // would make the test fail.
    name.setName(formula::utf8ToGbk("浦发银行"));
    ASSERT_TRUE(name.run());
    EXPECT_EQ(name.resultText(), formula::utf8ToGbk("浦发银行"));
}

// INDINOTE reads the shared formula store, not data of the call, so the test puts its own entries
// there and takes them out again. Two entries are needed: an indicator whose note must be found
// and a formula of another type that must be passed over.
TEST(TextFunctions, IndicatorNoteComesFromTheStore) {
    formula::CFormulaMgr* store = formula::CFormulaMgr::getInstance();
    auto indicator = std::make_shared<formula::CIndicator>();
    // Mixed case on purpose: the lookup below asks for "noteind", so it succeeds only if names are
    // matched without regard to case.
    indicator->setName("NoteInd");
    indicator->setNote(formula::utf8ToGbk("趋势指标"));
    ASSERT_TRUE(store->addFormula(indicator));
    auto selector = std::make_shared<formula::CSelector>();
    selector->setName("NOTESEL");
    // The selector has a note of its own. If INDINOTE took any formula with a matching name, this
    // text would come back instead of the message for a missing indicator.
    selector->setNote("selector");
    ASSERT_TRUE(store->addFormula(selector));

    LibraryCall found("INDINOTE", {T("noteind"), K(0)});
    ASSERT_TRUE(found.run());
    EXPECT_EQ(found.resultText(), formula::utf8ToGbk("趋势指标"));

    // The name exists in the store but belongs to a selector, and the answer is the same text as
    // for a name that is not there at all, as in the table row for NONAME.
    LibraryCall notIndicator("INDINOTE", {T("NOTESEL"), K(0)});
    ASSERT_TRUE(notIndicator.run());
    EXPECT_EQ(notIndicator.resultText(), formula::utf8ToGbk("无此指标。"));

    // Both deletions go through the store pointer, so they have to come before the instance is
    // released. The names must match those given above, or the entries would stay behind for later
    // tests.
    store->deleteFormula("NoteInd");
    store->deleteFormula("NOTESEL");
    formula::CFormulaMgr::releaseInstance();
}

}  // namespace
}  // namespace library_test
