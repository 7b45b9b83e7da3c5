/*
 * Keeps what the compiler knows about built-in functions in static tables keyed by name, and
 * derives the kind of a call's result. The argument table decides which names exist; the result,
 * flag and sorting tables only refine entries it has created. The first lookup merges them into
 * one map, which later lookups share unchanged. A caller looks up the signature and hands it back
 * with the kinds of the actual arguments; the result step does not compare those kinds with the
 * accepted sets, so that check belongs before it.
 */
#include "signatures.h"

#include "code.h"
#include "formula/formula.h"

#include <initializer_list>
#include <map>
#include <string>

namespace formula::compiler {
namespace {

// Kind sets of arguments.
constexpr int S = kSingleValue;
// The kinds are single bits, so a set accepts a kind when the two share a bit: 6 takes a single
// value (2) or a series (4) but not text (8).
constexpr int R = kSeriesValue;                // a series
constexpr int T = kTextValue;
constexpr int SR = kSingleValue | kSeriesValue;  // 6
constexpr int ST = kSingleValue | kTextValue;    // 10
constexpr int SRT = SR | kTextValue;             // 14
// This is zero, not a set: it shares a bit with no kind, so it has to be recognised before an
// argument is tested against a set.
constexpr int V = kVariableArgument;

// Both lists only refer to arrays that live as long as the static tables below. A row built as a
// temporary and kept would be left with dangling lists.
struct ArgumentRow {
    std::initializer_list<int> arguments;
    std::initializer_list<const char*> names;
};

// The length of the first list is the number of arguments, and an empty one means the function
// takes none. A name belongs in one row only, because a second row would replace its arguments.
const ArgumentRow kArgumentRows[] = {
    {{}, {"OPEN", "HIGH", "LOW", "CLOSE", "VOL", "AMOUNT", "ADVANCE", "DECLINE", "DAY", "WEEKDAY", "MONTH",
          "YEAR", "MINUTE", "HOUR", "ISUP", "ISEQUAL", "ISDOWN", "INDEXO", "INDEXH", "INDEXL", "INDEXC",
          "INDEXV", "INDEXA", "INDEXADV", "INDEXDEC", "BUYVOL", "SELLVOL", "ISBUYORDER", "DATE", "TIME",
          "BARSTATUS", "BARPOS", "ISLASTBAR", "TR", "QT", "OPENINT", "PINGPAN", "KONGPAN", "DAYS1970",
          "TIME0"}},
    {{}, {"VOLUNIT", "CAPITAL", "DRAWNULL", "DATATYPE", "STKTYPE", "MINDIFF", "CURRENTDATE", "CURRENTTIME",
          "DATACOUNT", "ISSPLIT", "DATATYPEM"}},
    {{}, {"MARKETLABEL", "STKLABEL", "STKNAME", "BLKNAME", "MARKETNAME", "GETAPPMAINDIR"}},
    {{SR}, {"REVERSE", "ABS", "SGN", "NOT", "LOG", "LN", "EXP", "SQRT", "COST", "WINNER", "SIN", "COS", "TAN",
            "ASIN", "ACOS", "ATAN", "CEILING", "FLOOR", "INTPART", "FRACPART", "ROUND", "OPENMINUTES",
            "D1970TODATE", "DATETOD1970", "T0TOTIME", "TIMETOT0", "VERTLINE"}},
    {{R}, {"BARSSINCE", "BARSLAST", "BARSCOUNT", "UBOUND", "LBOUND"}},
    {{S}, {"BIDPRICE", "BIDVOL", "ASKPRICE", "ASKVOL", "DYNAINFO", "FINANCE", "PPART", "BETA", "BETAUP",
           "BETADOWN", "SPLIT", "SPLITBARS", "DIVIDEND", "DIVIDBARS", "SPLITDATA", "SYSPARAM", "RAND"}},
    {{ST}, {"EXTDATA", "ESTDATA", "SELFDATA"}},
    {{T}, {"FINDINDEXBYTIME", "OPTIONLASTDAY", "STKLABELN", "INBLOCK", "STRLEN", "STKCOUNT", "TPLDATACOUNT",
           "STKNAMEEX", "LTRIM", "RTRIM", "LOWERSTR", "UPPERSTR", "STRTONUM", "SELFSTRING"}},
    {{SR, SR}, {"COUNT", "SUM", "REF", "HHV", "LLV", "MOD", "MAX", "MIN", "CROSS", "POW", "HHVBARS", "LLVBARS",
                "DMA", "BACKSET", "SUMBARS", "POLYLINE", "ANY", "ALL", "REFX", "DATEDIFF", "PARTLINE"}},
    {{R, SR}, {"MA", "STD", "STDP", "VAR", "VARP", "AVEDEV", "DEVSQ", "FILTER", "FILTERX", "FORCAST", "SLOPE"}},
    {{R, S}, {"EMA", "MD", "FFT", "WMA", "FLATZIGA", "ZIGA", "HOD", "LOD"}},
    {{SR, S}, {"ZIG", "FLATZIG", "NUMTOSTR"}},
    {{SR, SRT}, {"VALUEWHEN"}},
    {{R, R}, {"ALTFILTER"}},
    {{S, T}, {"DYNAINFO2", "FINANCE2"}},
    {{S, S}, {"F10TEXT"}},
    {{S, SR}, {"LWINNER", "PWINNER"}},
    {{T, T}, {"STRCMP", "STKINBLOCK"}},
    {{T, S}, {"STKFROMBLK", "STRLEFT", "STRRIGHT", "F10FIND", "FBSTDAT", "INDINOTE"}},
    {{ST, T}, {"DS"}},
    {{SR, T}, {"EXPLAIN", "DRAWBKBMP"}},
    {{SR, ST}, {"EXPLAINICON"}},
    {{SR, SRT, SRT}, {"IF"}},
    {{SR, SR, SR}, {"SAR", "SARTURN", "LONGCROSS", "BETWEEN", "RANGE", "LAST", "TMA", "FILLRGN", "FILLRGNEX"}},
    {{SR, S, S}, {"PEAK", "PEAKBARS", "TROUGH", "TROUGHBARS"}},
    {{R, S, S}, {"SMA", "VOLO", "PEAKA", "PEAKBARSA", "TROUGHA", "TROUGHBARSA"}},
    {{R, R, S}, {"RELATE", "COVAR", "BETA2"}},
    {{S, S, S}, {"COLORRGB"}},
    {{SR, SR, ST}, {"DRAWICON"}},
    {{SR, SR, T}, {"DRAWTEXT"}},
    {{T, T, S}, {"STRNCMP", "STRFIND"}},
    {{T, S, S}, {"STRMID"}},
    {{T, T, S, S}, {"STKINDI"}},
    {{T, R, S, S}, {"CORRTPL"}},
    {{SR, SR, SR, SR}, {"SETVAL"}},
    {{SR, SR, SR, S}, {"DRAWNUMBER", "PLANELINEEX"}},
    {{SR, S, S, S}, {"DRAWGBK"}},
    {{V, S}, {"SETLBOUND"}},
    {{V, S, S, S}, {"SORT", "SORTPOS"}},
    {{SR, SR, R, SR, S}, {"DRAWLINE"}},
    {{SR, SR, SR, SR, S}, {"STICKLINE", "DRAWSL", "STICKLINEUD", "STICKLINEEX"}},
    {{SR, S, S, S, T}, {"DRAWTEXTEX"}},
    {{SR, T, SR, S, S}, {"EXPLAINEX"}},
    {{R, R, R, R, S}, {"KLINE"}},
    {{R, SR, R, SR, S, S}, {"LINEVALUE"}},
    {{S, SR, SR, SR, S, SR, S}, {"OPTION", "DELTA", "GAMMA", "THETA", "VEGA", "RHO", "IMV"}},
};

// A rule relies on the argument count given above: Conditional reads three kinds and TwoSeries
// two, so a function moved to such a rule needs at least that many arguments.
struct ResultRow {
    ResultRule rule;
    std::initializer_list<const char*> names;
};

// Functions whose result is not a series, or not always one.
const ResultRow kResultRows[] = {
    {ResultRule::NoValue,
     {"DRAWICON", "DRAWLINE", "POLYLINE", "STICKLINE", "DRAWTEXT", "DRAWTEXTEX", "DRAWNUMBER", "VERTLINE",
      "PARTLINE", "FILLRGN", "FILLRGNEX", "EXPLAIN", "EXPLAINEX", "EXPLAINICON", "KLINE", "DRAWGBK", "DRAWBKBMP",
      "DRAWSL", "STICKLINEUD", "STICKLINEEX", "PLANELINEEX"}},
    {ResultRule::SingleValue,
     {"INBLOCK", "STRCMP", "STRNCMP", "STRLEN", "STKCOUNT", "TPLDATACOUNT", "DYNAINFO", "FINANCE", "DYNAINFO2",
      "FINANCE2", "UBOUND", "LBOUND", "FINDINDEXBYTIME", "STKINBLOCK", "STRTONUM", "STRFIND", "F10FIND",
      "SYSPARAM", "RAND", "COLORRGB", "SORT", "SORTPOS", "SETLBOUND", "VOLUNIT", "CAPITAL", "DRAWNULL",
      "DATATYPE", "STKTYPE", "MINDIFF", "CURRENTDATE", "CURRENTTIME", "DATACOUNT", "ISSPLIT", "DATATYPEM"}},
    {ResultRule::Text,
     {"STKLABELN", "STKNAMEEX", "STKFROMBLK", "LTRIM", "RTRIM", "LOWERSTR", "UPPERSTR", "STRLEFT", "STRRIGHT",
      "STRMID", "NUMTOSTR", "F10TEXT", "SELFSTRING", "INDINOTE", "MARKETLABEL", "STKLABEL", "STKNAME", "BLKNAME",
      "MARKETNAME", "GETAPPMAINDIR"}},
    {ResultRule::SingleIfFirstSingle,
     {"REVERSE", "ABS", "SGN", "NOT", "LOG", "LN", "EXP", "SQRT", "SIN", "COS", "TAN", "ASIN", "ACOS", "ATAN",
      "CEILING", "FLOOR", "INTPART", "FRACPART", "ROUND", "OPENMINUTES", "D1970TODATE", "DATETOD1970",
      "T0TOTIME", "TIMETOT0", "POW"}},
    {ResultRule::SingleIfAllSingle, {"MOD", "MAX", "MIN", "DATEDIFF", "BETWEEN", "RANGE"}},
    {ResultRule::OptionPricing, {"OPTION", "DELTA", "GAMMA", "THETA", "VEGA", "RHO", "IMV"}},
    {ResultRule::Conditional, {"IF"}},
    {ResultRule::TwoSeries, {"VALUEWHEN"}},
};

struct FlagRow {
    std::uint16_t flag;
    std::initializer_list<const char*> names;
};

// A name may stand in several rows, as BUYVOL and SELLVOL do; their bits are combined.
const FlagRow kFlagRows[] = {
    {kTickDataFlag, {"BUYVOL", "SELLVOL", "ISBUYORDER", "BIDPRICE", "BIDVOL", "ASKPRICE", "ASKVOL"}},
    {kIndexBreadthFlag, {"ADVANCE", "DECLINE"}},
    {kVolumeFlag, {"VOL", "AMOUNT", "BUYVOL", "SELLVOL"}},
};

// Their variable argument must be a series variable or an array.
const char* const kSortingFunctions[] = {"SORT", "SORTPOS"};

// The argument rows must come first, since they create the entries, with Series as the default
// result. The later steps use at(), so a name missing from the argument table throws
// std::out_of_range at the first lookup instead of quietly adding a function without arguments.
std::map<std::string, FunctionSignature, std::less<>> buildSignatures() {
    std::map<std::string, FunctionSignature, std::less<>> table;
    for (const ArgumentRow& row : kArgumentRows) {
        for (const char* name : row.names) table[name].arguments = row.arguments;
    }
    for (const ResultRow& row : kResultRows) {
        for (const char* name : row.names) {
            FunctionSignature& s = table.at(name);
            s.result = row.rule;
            s.drawing = row.rule == ResultRule::NoValue;
        }
    }
    for (const FlagRow& row : kFlagRows) {
        for (const char* name : row.names) table.at(name).formulaFlags |= row.flag;
    }
    for (const char* name : kSortingFunctions) table.at(name).sortsVariable = true;
    return table;
}

}  // namespace

// The map is built once, on the first call, and never changed, so the returned pointer stays valid
// until the program ends. std::less<> allows the search by string_view without building a
// std::string.
const FunctionSignature* findSignature(std::string_view name) {
    static const auto table = buildSignatures();
    const auto it = table.find(name);
    return it != table.end() ? &it->second : nullptr;
}

int resultKind(const FunctionSignature& signature, const std::vector<int>& kinds) {
    // A missing argument counts as not single, so the rules using this test fall back to a series
    // on a short list.
    const auto single = [&](std::size_t i) { return i < kinds.size() && kinds[i] == kSingleValue; };
    switch (signature.result) {
    case ResultRule::Series:
        return kSeriesValue;
    case ResultRule::SingleValue:
        return kSingleValue;
    case ResultRule::Text:
        return kTextValue;
    case ResultRule::NoValue:
        return kNoValue;
    // Only the first argument counts: POW with kinds {2, 4} gives a single value.
    case ResultRule::SingleIfFirstSingle:
        return single(0) ? kSingleValue : kSeriesValue;
    case ResultRule::SingleIfAllSingle:
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            if (!single(i)) return kSeriesValue;
        }
        return kSingleValue;
    case ResultRule::OptionPricing:
        // The fourth argument may also be a series, but it has no influence on the result.
        return single(1) || single(2) || single(5) ? kSingleValue : kSeriesValue;
    case ResultRule::Conditional: {
        const bool firstText = kinds.at(1) == kTextValue;
        const bool secondText = kinds.at(2) == kTextValue;
        // Text branches win over the kind of the condition: {4, 8, 8} gives text. One text branch
        // alone, as in {2, 8, 2}, is an error, and {4, 2, 2} gives a series because the condition
        // varies.
        if (firstText && secondText) return kTextValue;
        if (firstText || secondText) return -1;
        return single(0) && single(1) && single(2) ? kSingleValue : kSeriesValue;
    }
    case ResultRule::TwoSeries:
        // The argument table accepts more kinds than this rule does; {2, 4} passes there and is
        // refused here with -1.
        return kinds.at(0) == kSeriesValue && kinds.at(1) == kSeriesValue ? kSeriesValue : -1;
    }
    return kSeriesValue;
}

}  // namespace formula::compiler
