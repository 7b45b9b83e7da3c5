// The content type of the K-line chart (component_names::klineChart): Qv_KChart, in its full
// and its lite form (layout property "isLite").
// Registered once by the shell at start-up. Message thread only.
#pragma once

void registerKlineContentTypes();
