// A file of the look floor sees the look.
#include "look/skin/skins.h"
