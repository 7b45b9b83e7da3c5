// A subsystem sees the frame, the look and the data module below it.
#include "QvData2/Qvdata.h"
#include "frame/components/content_factory.h"
#include "look/skin/colour_ids.h"
#include "quotes/quote_content_types.h"
