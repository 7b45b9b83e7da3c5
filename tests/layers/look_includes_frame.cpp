// A file of the look floor cannot see the frame above it.
#include "frame/layout/base_content.h"
