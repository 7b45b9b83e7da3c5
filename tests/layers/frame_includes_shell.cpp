// A file of the frame cannot see the shell above it.
#include "shell/main/main_content.h"
