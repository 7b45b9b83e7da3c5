// The keyword table of the formula language. The codes double as operation codes where
// the code format uses them (EXIT, BEGIN, END, WHILE, BREAK, VARIABLE, DATA2 ...).
#pragma once

#include <string_view>

namespace formula::compiler {

enum KeywordCode : int {
    kKwExit = 770,
    kKwIf = 784,
    kKwBegin = 786,
    kKwEnd = 787,
    kKwThen = 788,
    kKwElse = 789,
    kKwFor = 790,
    kKwTo = 791,
    kKwDownTo = 792,
    kKwDo = 793,
    kKwWhile = 794,
    kKwRepeat = 795,
    kKwUntil = 796,
    kKwBreak = 797,
    kKwContinue = 798,
    kKwInput = 817,
    kKwRefLine = 818,
    kKwVariable = 819,
    kKwData2 = 864,
    kKwData10 = 872,
    kKwAnd = 45,
    kKwOr = 46,
    kKwExplorer = 690,
    kKwSystem = 691,
    kKwNoAxis = 684,
    kKwTFilter = 687,
};

// The built-in function IF, whose statement form IF ... THEN the compiler also knows.
constexpr int kIfFunctionId = 29;

// Code of an upper-case keyword, or -1. The period words (MIN1 ... MULTISEC) count only
// when withPeriods is set; the four trade-signal words are never keywords.
int findKeyword(std::string_view upperWord, bool withPeriods);

// Period code of a reference (#PERIOD) for an upper-case word: MIN1 1 ... MIN60 5, DAY 7,
// WEEK 8, MONTH 9, YEAR 11; -1 for any other word.
int referencePeriodCode(std::string_view upperWord);

// Field code of security data (CODE$FIELD) for an upper-case word: OPEN 0, HIGH 1, LOW 2,
// CLOSE 3, VOL 4, AMOUNT and OPENINT 5, CAPITAL 6; -1 for any other word.
int securityFieldCode(std::string_view upperWord);

// Field of DATAn.FIELD for an upper-case word: OPEN 0 ... AMOUNT 5; -1 for any other word.
int overlayFieldCode(std::string_view upperWord);

}  // namespace formula::compiler
