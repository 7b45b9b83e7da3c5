// The seam between the formula engine and its host: the interpreter asks the listener for
// bars, security facts, real-time values and system parameters. All calls happen on the
// thread that asked for the run, inside that request.
#pragma once

#include "QvData2/records.h"
#include "formula/bar_sequence.h"
#include "formula/bar_set.h"

#include <string>

namespace formula {

// Security facts of the current run, filled by the listener.
struct FormulaSecurityInfo {
    char code[16] = {};       // full code with market prefix, e.g. "SH600000"
    char shortCode[32] = {};  // code without the prefix; written by the interpreter
    char name[32] = {};
    char indexCode[16] = {};  // market index read by the index functions
    double shareCapital = 0;  // circulating share capital
};

class FormulaRunnerListener {
public:
    virtual ~FormulaRunnerListener() = default;

    // Fills out (empty, provided by the caller) with the bars of code in period, oldest
    // first. Returns their number; below 1 means no data. option is passed on from the run
    // request (0 when the interpreter asks for another security or the market index).
    virtual int getKData(const std::string& code, int period, int option, BarSequence& out) = 0;

    // The bar set of code in period when the host keeps one (a chart does): the run then
    // reads it in place. Null, the default, makes the run ask getKData instead.
    virtual BarSetPtr getBarSet(const std::string& code, int period, int option);

    // Current value of one quote field of code; the missing value by default.
    virtual double getRealtimeValue(const std::string& code, int field);

    // Fills the security facts of code; does nothing by default.
    virtual void getSecurityInfo(const std::string& code, FormulaSecurityInfo& info);

    // Value of system parameter index for SYSPARAM; 0 by default.
    virtual double getSysParam(int index);
};

}  // namespace formula
