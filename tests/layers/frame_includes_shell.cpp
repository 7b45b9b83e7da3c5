// A file of the frame cannot see the shell above it.
#include "app/main/main_content.h"
