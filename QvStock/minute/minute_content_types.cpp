#include "minute/minute_content_types.h"

#include "app/components/component_messages.h"
#include "app/components/content_factory.h"

void registerMinuteContentTypes() {
    auto& factory = ContentFactory::getInstance();
    for (const char* type : {component_names::minuteChart, component_names::ticksPanel, "TimeDetail", "PriceDetailLite",
                             "PriceDetail", "CommodityTitle", component_names::orderBookPanel,
                             component_names::quoteDetailsPanel, "FinancialView"})
        factory.registerType(type, ContentType());
}
