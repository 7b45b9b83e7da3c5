/*
 * Parses bar text line by line into a series and infers a period code from the bar times. Any bad
 * header, field count, number, date or order throws BarsFormatError, so a caller gets the complete
 * series or nothing. Times are stored as UTC seconds, and both halves share the China offset:
 * parsing subtracts it, and the midnight test in periodOfBars adds it back.
 */
#include "bars_csv.h"

#include "formula/formula_data.h"

#include <cstring>
#include <ctime>
#include <sstream>
#include <vector>

namespace formula {
namespace {

constexpr const char* kHeader = "date,time,open,high,low,close,volume,amount";
constexpr std::int64_t kChinaOffsetSeconds = 8 * 3600;

std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ',')) fields.push_back(field);
    // getline yields no empty field after a final comma: "a,b," would give two fields instead of
    // three, and the count check would misreport an empty last value.
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    return fields;
}

double toNumber(const std::string& text, int lineNo, const char* what) {
    try {
        std::size_t used = 0;
        const double v = std::stod(text, &used);
        // stod stops at the first character it cannot use, so "12x" converts with used 2 of 3 and
        // is refused. Text with no number throws and ends at the same error below.
        if (used == text.size()) return v;
    } catch (const std::exception&) {
    }
    throw BarsFormatError("line " + std::to_string(lineNo) + ": " + what + " is not a number: \"" + text + "\"");
}

// Seconds since 1970 of a China-time date and clock time.
std::int64_t chinaTime(long date, long hhmm, int lineNo) {
    // Digits are split by division: 20240315 gives 2024, 3 and 15, and a time of 935 gives 9 and
    // 35.
    const int year = static_cast<int>(date / 10000);
    const int month = static_cast<int>(date / 100 % 100);
    const int day = static_cast<int>(date % 100);
    const int hour = static_cast<int>(hhmm / 100);
    const int minute = static_cast<int>(hhmm % 100);
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || hhmm < 0)
        throw BarsFormatError("line " + std::to_string(lineNo) + ": bad date or time");
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // timegm reads the fields as UTC whatever the machine's time zone, so the offset is taken off
    // by hand: 19700101 at 0800 gives 28800 - 28800 = 0.
    return static_cast<std::int64_t>(timegm(&tm)) - kChinaOffsetSeconds;
}

}  // namespace

BarSequence readBarsCsv(std::istream& in) {
    BarSequence bars;
    std::string line;
    int lineNo = 0;
    bool headerSeen = false;
    while (std::getline(in, line)) {
        ++lineNo;
        // Files with CRLF line ends keep the '\r' after getline; left in, it would fail the header
        // comparison and the last number.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank lines are skipped after being counted, so error messages still match the file's
        // line numbers.
        if (line.empty()) continue;
        if (!headerSeen) {
            if (line != kHeader) throw BarsFormatError(std::string("line 1: the header must be \"") + kHeader + "\"");
            headerSeen = true;
            continue;
        }
        const std::vector<std::string> f = splitFields(line);
        if (f.size() != 8)
            throw BarsFormatError("line " + std::to_string(lineNo) + ": 8 fields expected, " +
                                  std::to_string(f.size()) + " found");
        _KLINEDATA bar;
        // Fields of the record that the text does not supply stay zero.
        std::memset(&bar, 0, sizeof bar);
        bar.ShiJian = chinaTime(static_cast<long>(toNumber(f[0], lineNo, "date")),
                                static_cast<long>(toNumber(f[1], lineNo, "time")), lineNo);
        bar.KaiPanJia = toNumber(f[2], lineNo, "open");
        bar.ZuiGaoJia = toNumber(f[3], lineNo, "high");
        bar.ZuiDiJia = toNumber(f[4], lineNo, "low");
        bar.ShouPanJia = toNumber(f[5], lineNo, "close");
        bar.ChengJiaoJia = bar.ShouPanJia;
        bar.ChengJiaoLiang = static_cast<std::int64_t>(toNumber(f[6], lineNo, "volume"));
        bar.ChengJiaoE = toNumber(f[7], lineNo, "amount");
        // Equal times are refused too, so the times rise strictly.
        if (!bars.empty() && bar.ShiJian <= bars.back().ShiJian)
            throw BarsFormatError("line " + std::to_string(lineNo) + ": bars must be in time order");
        bars.push_back(bar);
    }
    // Reached when the input is empty or holds only blank lines; a header alone gives an empty
    // series.
    if (!headerSeen) throw BarsFormatError(std::string("no header: the first line must be \"") + kHeader + "\"");
    return bars;
}

int periodOfBars(const BarSequence& bars) {
    static const int kMinutes[] = {1, 5, 15, 30, 60};
    bool intraday = false;
    for (const _KLINEDATA& b : bars) {
        // A daily bar lies at China midnight: 19700102 is stored as 57600, and adding 28800 gives
        // 86400, remainder 0. One bar off midnight makes the series intraday; an empty series
        // counts as daily.
        if ((b.ShiJian + kChinaOffsetSeconds) % 86400 != 0) intraday = true;
    }
    if (!intraday) return kDayPeriod;
    for (std::size_t i = 1; i < bars.size(); ++i) {
        const std::int64_t gap = bars[i].ShiJian - bars[i - 1].ShiJian;
        // Gaps over an hour, such as a night between sessions, say nothing about the spacing.
        if (gap <= 0 || gap > 3600) continue;
        for (int p = 0; p < 5; ++p) {
            // The code returned is the index in kMinutes: a gap of 300 seconds gives 1. A gap that
            // matches none, such as 600, leaves the decision to the next pair.
            if (gap == kMinutes[p] * 60) return p;
        }
    }
    // Without a matching gap, the result is the same code as for one-minute bars.
    return 0;
}

}  // namespace formula
