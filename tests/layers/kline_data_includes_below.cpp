// The K-line data models see their own folder, the data rules, the data module and the formula
// engine below them.
#include "QvData2/records.h"
#include "data_rules/model_change.h"
#include "formula/bar_set.h"
#include "kline/model/k_data.h"
#include "kline/overlay/shape_overlay_data.h"
