// Line icons drawn in a 24 x 24 design grid with the sketch's current colour and width.
#pragma once

#include "sketch.h"

void glyphStar(Sketch& s);
void glyphGear(Sketch& s);
void glyphCandles(Sketch& s);
void glyphAnalysis(Sketch& s);
void glyphNews(Sketch& s);
void glyphWrench(Sketch& s);
void glyphShirt(Sketch& s);
void glyphHeadset(Sketch& s);
void glyphBell(Sketch& s);
void glyphProfileCard(Sketch& s);
void glyphInfo(Sketch& s);
void glyphPower(Sketch& s);
void glyphShield(Sketch& s);
void glyphLegal(Sketch& s);
void glyphSignIn(Sketch& s);
void glyphMegaphone(Sketch& s);
void glyphPerson(Sketch& s);
// A glyph with a second parameter does not fit the Glyph type of folder_images.cpp by itself; a
// lambda has to bind the value, as extensionButton does for glyphChevron.
void glyphEye(Sketch& s, bool crossedOut);
void glyphBack(Sketch& s);
void glyphChevron(Sketch& s, bool up);
void glyphMagnifier(Sketch& s);
// The inset is the distance from the grid's edge to the arm ends: 5 draws from 5 to 19, and 12
// leaves no length.
void glyphCross(Sketch& s, float inset);
void glyphPlus(Sketch& s, float inset);
void glyphMinus(Sketch& s, float inset);
void glyphTick(Sketch& s);
void glyphPencil(Sketch& s);
void glyphPlay(Sketch& s);
void glyphQuestion(Sketch& s);
void glyphTrash(Sketch& s);
void glyphLayoutSwitch(Sketch& s);
void glyphBrushStroke(Sketch& s);
