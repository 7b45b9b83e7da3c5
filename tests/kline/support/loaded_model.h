// A K-line model filled with bars of the test's choice through a stand-in data module, for the
// tests of the painters and axes. Needs a running JUCE session.
#pragma once

#include <memory>

#include "kline/model/k_data.h"
#include "support/kline_test_support.h"

namespace kline_test {

template <typename Model>
struct LoadedModelOf {
    // Shows the newest `count` bars of `run`, of a security whose prices take `decimals`.
    LoadedModelOf(const BarRun& run, int count, int period = kline::kDayPeriod, int decimals = price_decimals::usual) {
        service->codeTable = {"SH600000"};
        service->decimals = decimals;
        model.setDefaultCount(count);
        model.setCode("SH600000");
        model.setPeriod(period);
        model.subscribe(count);
        service->answer(service->last("subscribe").id, run, period);
        deliverPostedMessages();
    }

    // Scrolls the window `bars` to the left; no older bars are to be had.
    void scrollLeft(int bars) {
        if (!model.scroll(true, bars)) {
            service->answer(service->last("page").id, {}, model.getPeriod());
            deliverPostedMessages();
        }
    }

    // A push of bars, handed over to the message thread.
    void push(const BarRun& run) {
        service->answer(model.getSubscriptionId(), run, model.getPeriod());
        deliverPostedMessages();
    }

    std::shared_ptr<FakeKLineService> service = std::make_shared<FakeKLineService>();
    Model model{nullptr, service};
};

using LoadedModel = LoadedModelOf<CK_Data>;

// A bar with all four prices of the test's choice.
inline _KLINEDATA priced(std::int64_t time, double open, double high, double low, double close) {
    _KLINEDATA b = bar("SH600000", time, open, close);
    b.ZuiGaoJia = high;
    b.ZuiDiJia = low;
    return b;
}

}  // namespace kline_test
