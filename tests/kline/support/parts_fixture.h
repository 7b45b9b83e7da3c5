// What the tests of the chart's parts share: the JUCE session and skin of the indicator tests,
// a stand-in data module whose code table also knows names, and a main chart model with the
// price pane's range object, loaded with bars of the test's choice.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "indicator/indicator_fixture.h"
#include "kline/model/calc_max_min_value.h"

namespace kline_test {

class PartsTest : public SkinnedFolderTest {
protected:
    PartsTest() : SkinnedFolderTest("qv_kline_parts") {}
};

// The stand-in data module with security names.
class NamedKLineService : public FakeKLineService {
public:
    std::map<std::string, std::string> names;  // code -> UTF-8 name

    int lookUpSecurity(ObjInfo& out, const std::string& code) override {
        const int found = FakeKLineService::lookUpSecurity(out, code);
        const auto name = names.find(out.Code);
        if (found == 1 && name != names.end())
            std::strncpy(out.CNName, name->second.c_str(), sizeof out.CNName - 1);
        return found;
    }
};

// The main security's bars (SH600000, the newest `count` visible, all without a count) and the
// price pane's range object.
struct MainChart {
    explicit MainChart(const BarRun& run, int shown = 0, int period = kline::kDayPeriod) {
        service->codeTable = {"SH000001", "SH600000", "SZ000001", "SZ000002", "SZ399001"};
        service->names = {{"SH000001", "上证指数"}, {"SH600000", "浦发银行"}, {"SZ000001", "平安银行"},
                          {"SZ000002", "万科A"}, {"SZ399001", "深证成指"}};
        const int count = shown > 0 ? shown : static_cast<int>(run.size());
        model.setDefaultCount(count);
        model.setCode("SH600000");
        model.setPeriod(period);
        model.subscribe(count);
        service->answer(service->last("subscribe").id, run, period);
        deliverPostedMessages();
    }

    std::shared_ptr<NamedKLineService> service = std::make_shared<NamedKLineService>();
    CCalc_MaxMinValue range;
    CK_Data model{&range, service};
};

// Bars of the code at the times, open and close at the price of each, high and low one around.
inline BarRun barsAt(const std::string& code, const std::vector<std::int64_t>& times, double price = 10) {
    BarRun run;
    for (const auto t : times)
        run.push_back(bar(code, t, price, price));
    return run;
}

}  // namespace kline_test
