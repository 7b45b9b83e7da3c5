// The value axis of a lower indicator pane: its range comes from the pane's indicator data, the
// top 20 pixels stay free for the pane title, and values above a million are shown divided by a
// power of ten (the tick "X100" at the bottom names the divisor).
#pragma once

#include "minute/axes/basic_y_coordinate.h"

class MinFormulaData;

class FormulaNumberY : public BasicYCoodinate {
public:
    // formulaData outlives the axis.
    FormulaNumberY(MinFormulaData& formulaData, int side);
    ~FormulaNumberY() override;

    // Takes the indicator's range and label format again.
    void refresh();
    // Without a range, with an end of the range that is not finite, or in a pane of 20 pixels or
    // less, the axis is empty.
    void updateRange() override;
    void buildTicks() override;
    void showValueAt(double y) override;

    // The divisor of the labels: 1, or a power of ten from 10 up.
    double getUnit() const { return unit; }

private:
    double unit = 1;
    MinFormulaData& formulaData;
};
