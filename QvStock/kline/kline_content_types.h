// The content type of the K-line chart (component_names::klineChart); until it is built a
// placeholder stands in.
// Registered once by the shell at start-up. Message thread only.
#pragma once

void registerKlineContentTypes();
