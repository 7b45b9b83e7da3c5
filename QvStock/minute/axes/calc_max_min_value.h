// The common value range of the price pane. Every line the pane draws (the displayed security,
// its price-pane formulas, each overlaid security) registers its high and low with its own
// previous close; the range is held in percent of each line's previous close, so securities of
// any price share one scale, and is given back in prices of the displayed security (the entry
// with the empty id). Message thread only.
#pragma once

#include <string>
#include <vector>

class CalcMaxMinValue {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void rangeChanged(CalcMaxMinValue& range) = 0;
    };

    // Contributors register this kind.
    static constexpr int lineKind = 2;

    struct RangeEntry {
        std::string id;  // empty: the displayed security; else a formula name or a security code
        double max;
        double min;
        double base;  // the contributor's previous close
        int kind;
    };

    CalcMaxMinValue();
    virtual ~CalcMaxMinValue() = default;

    void setListener(Listener* newListener) { listener = newListener; }

    // Forgets every entry; max, min and the main base become -DBL_MAX. Nobody is told.
    void clear();
    // Updates or appends the contributor's entry and recomputes. Ignored for a contributor
    // without data (max -DBL_MAX or min DBL_MAX) or without a usable previous close.
    void setRange(const std::string& id, double max, double min, int kind, double base);
    // With entries present, erases the first entry of the id and recomputes.
    void remove(const std::string& id);

    // The previous close of the displayed security's entry; -DBL_MAX without one.
    double getMainBase() const;
    // The range as fractions of the main base (0.05 is 5 %); -DBL_MAX and DBL_MAX without one.
    void getPercentRange(double& top, double& bottom) const;
    double getMax() const { return max; }
    double getMin() const { return min; }
    const std::vector<RangeEntry>& getEntries() const { return entries; }

private:
    // Widest percentages of all entries, in prices of the displayed security; the listener hears
    // of it when the displayed security is registered.
    void recompute();

    Listener* listener = nullptr;
    double max;
    double min;
    double mainBase;
    std::vector<RangeEntry> entries;
};
