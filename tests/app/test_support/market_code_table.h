// A code table put under security_lookup in place of the data module's, answering reads as the
// data module does: within the code's market (its two-letter prefix), step 0 the first code not
// below the one asked (so possibly another), step n the n-th code after that place, step -n the
// n-th before it. Put back on destruction.
//
// Its securities: SH000001 上证指数 (an index) and SZ000001 平安银行, the same number on both
// markets; SH600000 浦发银行 on Shanghai alone; SZ000002 万科A and SZ300750 宁德时代 on Shenzhen.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "frame/security/security_lookup.h"

class MarketCodeTable {
public:
    MarketCodeTable() {
        security_lookup::setCodeTableReader(
            [this](ObjInfo& out, const std::string& code, int step) { return read(out, code, step); });
    }
    ~MarketCodeTable() { security_lookup::setCodeTableReader({}); }
    MarketCodeTable(const MarketCodeTable&) = delete;
    MarketCodeTable& operator=(const MarketCodeTable&) = delete;

private:
    int read(ObjInfo& out, const std::string& code, int step) const {
        std::vector<std::map<std::string, std::string>::const_iterator> market;
        for (auto it = names.begin(); it != names.end(); ++it)
            if (it->first.compare(0, 2, code, 0, 2) == 0)
                market.push_back(it);
        std::size_t at = 0;
        while (at < market.size() && market[at]->first < code)
            ++at;
        const long index = static_cast<long>(at) + step;
        if (index < 0 || index >= static_cast<long>(market.size()))
            return 0;
        const auto& row = *market[static_cast<std::size_t>(index)];
        std::strncpy(out.Code, row.first.c_str(), sizeof(out.Code) - 1);
        std::strncpy(out.CNName, row.second.c_str(), sizeof(out.CNName) - 1);
        out.Type = row.first == "SH000001" ? 0 : 1;
        return 1;
    }

    const std::map<std::string, std::string> names{{"SH000001", "上证指数"}, {"SH600000", "浦发银行"},
                                                   {"SZ000001", "平安银行"}, {"SZ000002", "万科A"},
                                                   {"SZ300750", "宁德时代"}};
};
