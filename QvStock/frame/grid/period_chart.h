// A K-line chart that the chart grid can set to a period. The K-line chart implements it.
#pragma once

class PeriodChart {
public:
    virtual ~PeriodChart() = default;
    // 0 to 8: 1, 5, 15, 30 and 60 minutes, 2 hours, day, week, month; a negative value is ignored.
    virtual void setPeriod(int periodIndex) = 0;
};
