#include "kline/kline_content_types.h"

#include "app/components/component_messages.h"
#include "app/components/content_factory.h"

void registerKlineContentTypes() { ContentFactory::getInstance().registerType(component_names::klineChart, ContentType()); }
