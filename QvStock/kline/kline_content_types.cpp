/*
 * Registers a maker that builds a new Qv_KChart, handing it the request's name, each time it is
 * called.
 */
#include "kline/kline_content_types.h"

#include "frame/components/component_messages.h"
#include "frame/components/content_factory.h"
#include "kline/chart/k_chart.h"

void registerKlineContentTypes() {
    ContentFactory::getInstance().registerType(
        component_names::klineChart,
        ContentType().madeBy([](const ContentRequest& r) { return std::make_unique<Qv_KChart>(r.name); }));
}
