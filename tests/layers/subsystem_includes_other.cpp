// A subsystem cannot see another subsystem: they meet through component messages.
#include "web/web_content_types.h"
