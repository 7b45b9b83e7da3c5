// A file of the look floor sees the look.
#include "app/skin/skins.h"
