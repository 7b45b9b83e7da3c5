// The price axis on the left of the price pane: it mirrors the percent axis, labelling the same
// rows with prices of the displayed security in its own price decimals.
#pragma once

#include "minute/axes/basic_y_coordinate.h"

class MainPercentY;

class MainNumberY : public BasicYCoodinate {
public:
    // Follows percentAxis, which outlives it.
    MainNumberY(int side, MainPercentY& percentAxis);
    ~MainNumberY() override;

    // The percent range (fractions of the previous close) changed; -DBL_MAX or DBL_MAX clears.
    void onPercentRange(double topPercent, double bottomPercent);
    void updateRange() override;
    void buildTicks() override;
    void showValueAt(double y) override;

private:
    MainPercentY& percentAxis;
};
