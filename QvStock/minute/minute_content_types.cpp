/*
 * Connects the minute chart, tick, price, quote and financial components to the content factory
 * under their type names, so that other code can create them by name without including their
 * headers. It also installs the maker of the past-day dialog, which is reached through the
 * PastDayMinutes interface instead of the factory.
 */
#include "minute/minute_content_types.h"

#include "frame/components/component_messages.h"
#include "frame/components/content_factory.h"
#include "frame/components/past_day_minutes.h"

#include "minute/chart/minute_view.h"
#include "minute/chart/past_day_dialog.h"
#include "minute/detail/financial_view.h"
#include "minute/detail/stock_info_detail.h"
#include "minute/detail/stock_info_five.h"
#include "minute/detail/stock_info_title.h"
#include "minute/ticks/fen_bi.h"
#include "minute/ticks/fen_jia.h"

namespace {

// The past-day dialog as the K-line chart reaches it.
class PastDayDialog : public PastDayMinutes {
public:
    // Each override hands straight on to the manager, which the adapter owns by value, so the
    // manager lives exactly as long as the adapter.
    void setCode(const juce::String& code) override { manager.setCode(code); }
    void setTime(std::int64_t seconds) override { manager.setTime(seconds); }
    void showDay() override { manager.showDay(); }
    bool isShowing() const override { return manager.isShowing(); }

private:
    MinuteDlgManager manager;
};

template <class Content>
ContentType madeAs() {
    // The lambda captures nothing and builds a new Content on each call, passing on the requested
    // name; registering a type therefore creates no component. Content needs a constructor that
    // accepts that name.
    return ContentType().madeBy([](const ContentRequest& r) { return std::make_unique<Content>(r.name); });
}

}  // namespace

void registerMinuteContentTypes() {
    auto& factory = ContentFactory::getInstance();
    factory.registerType(component_names::minuteChart, madeAs<MinuteView>());
    factory.registerType(component_names::ticksPanel, madeAs<CFenBi>());
    factory.registerType("TimeDetail", madeAs<CFenBiDetail>());
    factory.registerType("PriceDetailLite", madeAs<CFenJia>());
    factory.registerType("PriceDetail", madeAs<CFenJiaDetail>());
    factory.registerType("CommodityTitle", madeAs<CStockInfoTitle>());
    factory.registerType(component_names::orderBookPanel, madeAs<CStockInfoFive>());
    factory.registerType(component_names::quoteDetailsPanel, madeAs<CStockInfoDetail>());
    factory.registerType("FinancialView", madeAs<FinancialView>());
    PastDayMinutes::installMaker([] { return std::make_unique<PastDayDialog>(); });
}
