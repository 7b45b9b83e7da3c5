/*
 * Pairs one count per constructor with one per destructor; copying is deleted, so no holder can
 * let go without having been counted.
 */
#include "kline/chart/shared_toolbox.h"

#include "drawing/draw_line_tools.h"

namespace {

int holdCount = 0;

}  // namespace

SharedToolbox::SharedToolbox() {
    ++holdCount;
    CDrawLineTools::getInstance();
}

SharedToolbox::~SharedToolbox() {
    if (--holdCount == 0)
        CDrawLineTools::deleteInstance();
}

CDrawLineTools& SharedToolbox::get() const { return *CDrawLineTools::getInstance(); }

int SharedToolbox::holders() { return holdCount; }
