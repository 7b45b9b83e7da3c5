// The percent axis on the right of the price pane. It owns the pane's common range
// (CalcMaxMinValue), registers the displayed security's price range in it and labels the ticks
// in percent of the previous close. The price axis and the pane follow it through its signals.
#pragma once

#include "minute/axes/basic_y_coordinate.h"
#include "minute/axes/calc_max_min_value.h"
#include "minute/signal.h"

class Min_Data;

class MainPercentY : public BasicYCoodinate, public CalcMaxMinValue::Listener {
public:
    // The axis of the security data holds; data outlives it.
    MainPercentY(Min_Data& data, int side);
    ~MainPercentY() override;

    // Takes the previous close and price range of the model again and registers them.
    void refresh();
    // Registers the displayed security's range: its high and low, widened about the previous
    // close to at least one unit of the price's last decimal and 0.01 % of the previous close
    // per interval. Without a range, a usable previous close or room for
    // ticks the axis is empty and the price axis is told so.
    void updateRange() override;
    // Percent ticks of the common range; then percentRangeSignal.
    void buildTicks() override;
    void showValueAt(double y) override;
    void rangeChanged(CalcMaxMinValue& changed) override;

    double getBase() const { return base; }
    Min_Data& getData() const { return data; }
    CalcMaxMinValue& getRange() { return range; }

    // After every rebuild caused by the range.
    minute::Signal<> rangeChangedSignal;
    // The range in fractions of the previous close (top, bottom); -DBL_MAX and DBL_MAX when
    // there is none.
    minute::Signal<double, double> percentRangeSignal;

private:
    void clearAxis();

    double base;
    Min_Data& data;
    CalcMaxMinValue range;
};
