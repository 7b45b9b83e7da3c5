// A subsystem sees the frame, the look and the data module below it.
#include "QvData2/Qvdata.h"
#include "app/components/content_factory.h"
#include "app/skin/colour_ids.h"
#include "quotes/quote_content_types.h"
