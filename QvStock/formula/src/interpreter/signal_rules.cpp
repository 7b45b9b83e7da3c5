/*
 * Works in two passes over the outputs: the first marks the signal lines and notes the first line
 * of each name, the second clears repeated signals in each line by walking it beside its partner.
 * Values are changed in place, so later lines see the earlier ones already filtered.
 */
#include "signal_rules.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace formula {

namespace {

constexpr double kSignalThreshold = 1e-6;

struct Signal {
    std::string_view name;
    float code;
    int partner;  // index into kSignals
};

// Partners point at each other by position, so reordering the rows means changing the indexes too.
constexpr std::array<Signal, 4> kSignals = {{
    {"ENTERLONG", 2.0f, 1},
    {"EXITLONG", 4.0f, 0},
    {"ENTERSHORT", 8.0f, 3},
    {"EXITSHORT", 16.0f, 2},
}};

int signalOf(const FormulaLine& line) {
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (line.name == kSignals[i].name) return static_cast<int>(i);
    }
    return -1;
}

bool hasValues(const CDataArray& a) { return a.firstValid() >= 0 && a.firstValid() < a.count(); }

void filterAgainst(CDataArray& line, const CDataArray& partner) {
    double* v = line.values().data();
    const int bars = std::min(line.count(), static_cast<int>(line.values().size()));
    bool signalled = false;
    bool partnerSince = false;
    for (int i = line.firstValid(); i < bars; ++i) {
        if (v[i] > kSignalThreshold) {
            if (signalled && !partnerSince) {
                v[i] = 0;
            } else {
                signalled = true;
                partnerSince = false;
            }
        }
        // Checked after the line's own signal, so a partner signal on the same bar allows the next
        // one.
        if (partner.valueAt(i) > kSignalThreshold) partnerSince = true;
    }
}

}  // namespace

void applySignalRules(const CResults& results) {
    std::array<FormulaLine*, kSignals.size()> lines{};
    for (const FormulaResult& r : results) {
        if (!r.line) continue;
        const int s = signalOf(*r.line);
        if (s < 0) continue;
        r.line->thickness = kSignals[static_cast<std::size_t>(s)].code;
        if (!lines[static_cast<std::size_t>(s)]) lines[static_cast<std::size_t>(s)] = r.line.get();
    }
    for (const FormulaResult& r : results) {
        if (!r.line) continue;
        const int s = signalOf(*r.line);
        if (s < 0) continue;
        const FormulaLine* partner = lines[static_cast<std::size_t>(kSignals[static_cast<std::size_t>(s)].partner)];
        if (!partner || !r.line->data || !partner->data) continue;
        // A first valid bar of -1 would make the filter start before the array.
        if (!hasValues(*r.line->data) || !hasValues(*partner->data)) continue;
        filterAgainst(*r.line->data, *partner->data);
    }
}

}  // namespace formula
