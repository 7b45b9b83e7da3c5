/*
 * Returns a drawing record to empty: no text, no valid values, numbers zero.
 */
#include "formula/draw.h"

namespace formula {

void FormulaDraw::reset() {
    name.clear();
    text.clear();
    thickness = 0.0f;
    for (CDataArray* field : {&A, &B, &C, &D, &E}) field->setFirstValid(-1);
    d1 = d2 = d3 = 0;
}

}  // namespace formula
