// A subsystem cannot see the shell that links it.
#include "shell/main/main_content.h"
