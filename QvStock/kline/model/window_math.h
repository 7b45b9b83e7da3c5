// Halves of a bar count, rounded down and up, for negative counts too.
#pragma once

inline int floorHalf(int d) { return d >= 0 ? d / 2 : -((-d + 1) / 2); }
inline int ceilHalf(int d) { return d - floorHalf(d); }
