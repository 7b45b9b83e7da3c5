// The K-line data models cannot see the look above them.
#include "look/skin/skins.h"
