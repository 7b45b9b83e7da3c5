// The price pane's value-range calculator: merges the range of the visible K-line bars with the
// ranges of the indicators drawn over the pane (absolute values) and of overlaid securities
// (relative change against their first visible close, mapped onto the K-line's base price), and
// tells its listener asynchronously when the merged range changed, so that a whole pass of
// registrations gives one notice. A pass of the listener's own, which reads the merged range
// itself when its registrations are in, holds the notices (HeldNotices): one would come after
// the work it asks for.
//
// Message thread only.
#pragma once

#include <cfloat>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>

class CCalc_MaxMinValue : public juce::AsyncUpdater {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onRangeChanged(CCalc_MaxMinValue* calculator) = 0;
    };

    // Range kinds.
    static constexpr int absoluteValues = 1;
    static constexpr int relativeChange = 2;

    CCalc_MaxMinValue();
    ~CCalc_MaxMinValue() override;

    void setListener(Listener* newListener) { listener = newListener; }

    // While one lives, a change of the merged range is not told: for a pass whose maker reads
    // the merged range once the pass is over. Passes nest.
    class HeldNotices {
    public:
        explicit HeldNotices(CCalc_MaxMinValue& held) : calculator(held) { ++calculator.heldPasses; }
        ~HeldNotices() { --calculator.heldPasses; }
        HeldNotices(const HeldNotices&) = delete;
        HeldNotices& operator=(const HeldNotices&) = delete;

    private:
        CCalc_MaxMinValue& calculator;
    };

    // Forgets every range and sets the main (K-line) range; base is the first visible close:
    // a new pass of registrations. The merges of the pass notify once it has changed the merged
    // range from where the last pass left it; this call does not.
    void setMainRange(double max, double min, double base);
    // Registers or updates a named range (kind 1 with base -DBL_MAX for indicators, kind 2 with
    // the first visible close for overlays). A range with a missing end is not registered.
    // A relative range whose base or the main base is not a positive price cannot be mapped
    // and leaves the merged range as it is. Returns 0.
    int setRange(const std::string& name, double max, double min, int kind, double base);
    // Takes a named range away and merges the others again; notifies.
    void removeRange(const std::string& name);
    // The merged range; -DBL_MAX for both while none is set.
    void getRange(double& maxOut, double& minOut) const;
    // Forgets every range.
    void reset();

private:
    struct NamedRange {
        std::string name;
        double max;
        double min;
        double base;
        int kind;
    };

    void handleAsyncUpdate() override;
    double mainBase() const;
    // Folds one range into the merged one; false when it cannot be mapped.
    bool fold(double& mergedMax, double& mergedMin, double max, double min, int kind, double base) const;
    void recompute();
    void merge(double max, double min, int kind, double base);

    Listener* listener = nullptr;
    double maxValue = -DBL_MAX;
    double minValue = -DBL_MAX;
    // A new pass began: its first merge compares with where the last pass left the range.
    bool pending = false;
    double lastPassMax = -DBL_MAX;
    double lastPassMin = -DBL_MAX;
    int heldPasses = 0;
    std::vector<NamedRange> ranges;
};
