// Data beyond the run's own bars: the market index matched to the run's bars, real-time,
// financial and extra data this client does not keep, the tick-list functions, the market
// breadth of the run's bars, and FINDINDEXBYTIME.
#include "library/bar_alignment.h"
#include "library_support.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string>

namespace formula::library {
namespace {

enum MarketFunctionId : std::uint32_t {
    kAdvance = 8,
    kDecline = 9,
    kIndexO = 201,
    kIndexH = 202,
    kIndexL = 203,
    kIndexC = 204,
    kIndexV = 205,
    kIndexA = 206,
    kIndexAdv = 207,
    kIndexDec = 208,
    kBuyVol = 241,
    kSellVol = 242,
    kIsBuyOrder = 243,
    kBidPrice = 244,
    kBidVol = 245,
    kAskPrice = 246,
    kAskVol = 247,
    kExtData = 248,
    kEstData = 249,
    kDynaInfo = 252,
    kFinance = 253,
    kCapital = 254,
    kDynaInfo2 = 1024,
    kFinance2 = 1025,
    kFindIndexByTime = 44803,
    kSplit = 52481,
    kSplitBars = 52482,
    kDividend = 52483,
    kDividBars = 52484,
    kSplitData = 52737,
    kSelfData = 52741,
    kFbstDat = 52752,
    kDs = 52784,
};

// The column of the market index bar matched to each run bar, valid from bar 0.
template <BarColumn F>
void indexField(FunctionCall& fc) {
    FormulaRunnerListener* listener = fc.listener();
    const std::string indexCode = fixedText(fc.securityInfo().indexCode, sizeof fc.securityInfo().indexCode);
    if (!listener || indexCode.empty()) return returnNoValue(fc);
    BarSequence indexBars;
    if (listener->getKData(indexCode, fc.period(), 0, indexBars) < 1) return returnNoValue(fc);
    const SeriesCall call(fc);
    const BarSetPtr index = BarSet::fromRecords(indexBars);
    const std::vector<int> partners = alignBars(fc.data().barSet->times(), index->times(), fc.period());
    if (partners.empty() || static_cast<int>(partners.size()) < call.bars()) return returnNoValue(fc);
    const double* x = index->column(F);
    double* y = call.out();
    for (int i = 0; i < call.bars(); ++i) y[i] = x[partners[static_cast<std::size_t>(i)]];
    call.finish(0);
}

// The market breadth of the run's own bars (index bars carry it), valid from bar 0.
template <BarColumn F>
void breadth(FunctionCall& fc) {
    const SeriesCall call(fc);
    const BarSet& bars = *fc.data().barSet;
    if (call.bars() == 0 || bars.size() < call.bars()) return returnNoValue(fc);
    std::copy(bars.column(F), bars.column(F) + call.bars(), call.out());
    call.finish(0);
}

// Data this client does not keep, reported as 0 at every bar.
void zeroSeries(FunctionCall& fc) {
    const SeriesCall call(fc);
    if (call.bars() == 0) return returnNoValue(fc);
    std::fill(call.out(), call.out() + call.bars(), 0.0);
    call.finish(0);
}

// DYNAINFO(N), FINANCE(N): 0 for a number; a series has no valid value.
void fieldByNumber(FunctionCall& call) {
    if (call.isConstant(0)) return call.returnValue(0);
    returnNoValue(call);
}

void capital(FunctionCall& call) { call.returnValue(call.securityInfo().shareCapital); }

// BIDPRICE(N) and its kin: value k = N - 1 (0 to 2) of every tick record. The tick list is
// the latest trades, so it is laid on the last bars.
void tickValue(FunctionCall& fc) {
    constexpr int kLastTickValue = 2;
    const auto& ticks = fc.data().ticks;
    const SeriesCall call(fc);
    const int n = std::min(static_cast<int>(ticks.size()), call.bars());
    if (n == 0) return returnNoValue(fc);
    const int k = std::clamp(truncToInt(fc.constant(0)) - 1, 0, kLastTickValue);
    const int first = call.bars() - n;
    auto tick = std::next(ticks.begin(), static_cast<long>(ticks.size()) - n);
    for (int i = first; i < call.bars(); ++i, ++tick) call.out()[i] = (*tick)[static_cast<std::size_t>(k)];
    call.finish(first);
}

// The time of 'yyyymmdd HHMMSS' or 'HHMMSS' (today's date then), with line breaks and blanks
// removed; missing trailing time digits count as 0. False for any other text.
bool parseBarTime(const std::string& text, std::int64_t& time) {
    constexpr std::size_t kTimeOnly = 7;
    constexpr std::size_t kDate = 8;
    constexpr std::size_t kDateTime = 14;
    std::string digits;
    for (const char ch : text) {
        if (ch != '\r' && ch != '\n' && ch != ' ') digits.push_back(ch);
    }
    if (digits.size() < kTimeOnly) {
        const std::time_t now = std::time(nullptr);
        std::tm today{};
        if (!localtime_r(&now, &today)) return false;
        char date[16];
        if (std::strftime(date, sizeof date, "%Y%m%d", &today) == 0) return false;
        digits.insert(0, date);
    }
    if (digits.size() < kDate || digits.size() > kDateTime) return false;
    const auto isDigit = [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; };
    if (!std::all_of(digits.begin(), digits.end(), isDigit)) return false;
    digits.resize(kDateTime, '0');
    const auto number = [&](std::size_t at, std::size_t length) { return std::stoi(digits.substr(at, length)); };
    std::tm fields{};
    fields.tm_year = number(0, 4) - 1900;
    fields.tm_mon = number(4, 2) - 1;
    fields.tm_mday = number(6, 2);
    fields.tm_hour = number(8, 2);
    fields.tm_min = number(10, 2);
    fields.tm_sec = number(12, 2);
    fields.tm_isdst = -1;
    const std::time_t t = std::mktime(&fields);
    if (t == static_cast<std::time_t>(-1)) return false;
    time = t;
    return true;
}

// The position (counted from 1, as BARPOS counts) of the first bar at or after the time;
// 0 when there is none or the text is no time.
void findIndexByTime(FunctionCall& call) {
    std::int64_t time = 0;
    if (!call.isText(0) || !parseBarTime(call.text(0), time)) return call.returnValue(0);
    const BarTimes times = call.data().barSet->times();
    const int count = std::min(call.barCount(), static_cast<int>(times.size()));
    for (int i = 0; i < count; ++i) {
        if (times[static_cast<std::size_t>(i)] >= time) return call.returnValue(i + 1);
    }
    call.returnValue(0);
}

}  // namespace
}  // namespace formula::library

namespace formula {

void registerMarketFunctions(FunctionRegistry& registry) {
    using namespace library;
    registry.add(kIndexO, indexField<BarColumn::Open>);
    registry.add(kIndexH, indexField<BarColumn::High>);
    registry.add(kIndexL, indexField<BarColumn::Low>);
    registry.add(kIndexC, indexField<BarColumn::Close>);
    registry.add(kIndexV, indexField<BarColumn::Volume>);
    registry.add(kIndexA, indexField<BarColumn::Amount>);
    registry.add(kIndexAdv, indexField<BarColumn::Advances>);
    registry.add(kIndexDec, indexField<BarColumn::Declines>);
    registry.add(kAdvance, breadth<BarColumn::Advances>);
    registry.add(kDecline, breadth<BarColumn::Declines>);

    registry.add(kDynaInfo, fieldByNumber);
    registry.add(kFinance, fieldByNumber);
    for (const std::uint32_t id : {kDynaInfo2, kFinance2}) registry.add(id, zeroValue);
    registry.add(kCapital, capital);
    for (const std::uint32_t id : {kBidPrice, kBidVol, kAskPrice, kAskVol}) registry.add(id, tickValue);
    for (const std::uint32_t id : {kExtData, kEstData, kSelfData, kBuyVol, kSellVol, kIsBuyOrder, kFbstDat, kDs})
        registry.add(id, returnNoValue);
    for (const std::uint32_t id : {kSplit, kSplitBars, kDividend, kDividBars, kSplitData}) registry.add(id, zeroSeries);
    registry.add(kFindIndexByTime, findIndexByTime);
}

}  // namespace formula
