/*
 * Turns upper-case words into keyword codes by a linear search of one table, and derives the codes
 * for periods and security fields from the result. The callers must upper-case the word first,
 * since the comparison is exact. The derived codes are offsets from table codes, so renumbering
 * the period or field rows changes them as well.
 */
#include "keywords.h"

namespace formula::compiler {
namespace {

struct Keyword {
    std::string_view word;
    int code;
};

constexpr int kPassOver = 65535;  // listed for the editor; lookup passes over it

constexpr Keyword kKeywords[] = {
    {"INPUT", kKwInput},       {"REFLINE", kKwRefLine},   {"VARIABLE", kKwVariable},
    {"IF", kKwIf},             {"BEGIN", kKwBegin},       {"END", kKwEnd},
    {"THEN", kKwThen},         {"ELSE", kKwElse},         {"FOR", kKwFor},
    {"TO", kKwTo},             {"DOWNTO", kKwDownTo},     {"DO", kKwDo},
    {"WHILE", kKwWhile},       {"REPEAT", kKwRepeat},     {"UNTIL", kKwUntil},
    {"BREAK", kKwBreak},       {"CONTINUE", kKwContinue}, {"EXIT", kKwExit},
    {"DATA2", 864},            {"DATA3", 865},            {"DATA4", 866},
    {"DATA5", 867},            {"DATA6", 868},            {"DATA7", 869},
    {"DATA8", 870},            {"DATA9", 871},            {"DATA10", 872},
    {"OR", kKwOr},             {"AND", kKwAnd},           {"EXPLORER", kKwExplorer},
    {"SYSTEM", kKwSystem},     {"STICK", 674},            {"COLORSTICK", 675},
    {"VOLSTICK", 676},         {"LINESTICK", 677},        {"CROSSDOT", 678},
    {"CIRCLEDOT", 679},        {"POINTDOT", 680},         {"LINEDASH", 681},
    {"LINEDOT", 682},          {"LINEDASHDOT", 683},      {"NOAXIS", kKwNoAxis},
    {"TFILTER", kKwTFilter},   {"MIN1", 706},             {"MIN5", 707},
    {"MIN15", 708},            {"MIN30", 709},            {"MIN60", 710},
    {"DAY", 712},              {"WEEK", 713},             {"MONTH", 714},
    {"YEAR", 716},             {"MULTIDAY", 717},         {"MULTIMIN", 718},
    {"MULTISEC", 719},         {"OPEN", 720},             {"HIGH", 721},
    {"LOW", 722},              {"CLOSE", 723},            {"VOL", 724},
    {"AMOUNT", 725},           {"OPENINT", 725},          {"CAPITAL", 726},
    {"ENTERLONG", kPassOver},  {"EXITLONG", kPassOver},   {"ENTERSHORT", kPassOver},
    {"EXITSHORT", kPassOver},
};

constexpr int kFirstPeriod = 706;
constexpr int kLastPeriod = 719;
constexpr int kFirstField = 720;
constexpr int kLastField = 726;

// The range covers 711 and 715 too, which no word in the table has.
bool isPeriodWord(int code) { return code >= kFirstPeriod && code <= kLastPeriod; }

}  // namespace

int findKeyword(std::string_view upperWord, bool withPeriods) {
    for (const Keyword& k : kKeywords) {
        // The scanner searches without periods, so a word such as DAY goes on to its later name
        // checks and can end up as a variable. The reference functions below search with them.
        if (k.code == kPassOver || (!withPeriods && isPeriodWord(k.code))) continue;
        if (k.word == upperWord) return k.code;
    }
    return -1;
}

int referencePeriodCode(std::string_view upperWord) {
    const int code = findKeyword(upperWord, true);
    switch (code) {
    case 706: case 707: case 708: case 709: case 710:  // MIN1 ... MIN60
    case 712: case 713: case 714: case 716:            // DAY, WEEK, MONTH, YEAR
        // MIN1 gives 706 - 705 = 1 and YEAR 716 - 705 = 11. The cases are listed one by one
        // because MULTIDAY, MULTIMIN and MULTISEC are period words as well, but have no reference
        // code.
        return code - 705;
    default:
        return -1;
    }
}

int securityFieldCode(std::string_view upperWord) {
    const int code = findKeyword(upperWord, true);
    // CLOSE gives 723 - 720 = 3. An unknown word arrives as -1 and fails the lower bound.
    return code >= kFirstField && code <= kLastField ? code - kFirstField : -1;
}

int overlayFieldCode(std::string_view upperWord) {
    // OPENINT has the same code as AMOUNT, so it can be told apart by the word alone; by code it
    // would pass as field 5.
    if (upperWord == "OPENINT") return -1;
    const int field = securityFieldCode(upperWord);
    // Turns CAPITAL, field 6, into -1; a -1 from the search passes through unchanged.
    return field <= 5 ? field : -1;
}

}  // namespace formula::compiler
