// The two skins: black (style 0) and white (style 1). Each sets its image folder, its style
// index and every program colour id (look/skin/colour_ids.h).
#pragma once

#include "look/skin/look_and_feel_base.h"

class LookAndFeel_S1 : public LookAndFeelBase {
public:
    // Image folder: "res" under the current working directory.
    LookAndFeel_S1();
    ~LookAndFeel_S1() override;
};

class LookAndFeel_S2 : public LookAndFeelBase {
public:
    // Image folder: "res/white" under the current working directory.
    LookAndFeel_S2();
    ~LookAndFeel_S2() override;
};
