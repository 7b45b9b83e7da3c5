// A subsystem cannot see the shell that links it.
#include "app/main/main_content.h"
