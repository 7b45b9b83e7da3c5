// A file of the look floor cannot see the frame above it.
#include "app/layout/base_content.h"
