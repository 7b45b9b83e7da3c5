// Bars as comma-separated text: the header "date,time,open,high,low,close,volume,amount",
// then one bar per line, oldest first. date is yyyymmdd, time HHMM (0 for daily bars), both
// in China time.
#pragma once

#include "QvData2/records.h"
#include "formula/bar_sequence.h"

#include <istream>
#include <stdexcept>
#include <string>

namespace formula {

class BarsFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads every bar; throws BarsFormatError naming the line of the first fault.
BarSequence readBarsCsv(std::istream& in);

// The period code the bars imply: the day period when every time is 0, else the intraday
// period of the spacing of the first two bars of one day (1, 5, 15, 30 or 60 minutes).
int periodOfBars(const BarSequence& bars);

}  // namespace formula
