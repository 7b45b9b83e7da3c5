// The intraday chart writes large numbers with the charts' shared writer.
#pragma once

#include "app/widgets/large_number.h"

namespace minute {

using ::formatLargeNumber;

// The text of a value that is missing.
inline const char* missingText() { return "--"; }

}  // namespace minute
