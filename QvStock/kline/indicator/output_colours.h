// The colours of an indicator's outputs as a legend shows them (the data model's "Color"
// field), read once for a run's outputs instead of at every refresh: a run that only changed or
// added bars keeps the outputs' colours. The owner forgets them when the skin changes.
//
// Message thread only.
#pragma once

#include <cstdint>
#include <vector>

class CFormula_Data;

class OutputColours {
public:
    // Output k's colour as an ARGB number, as the data's getOutputValue gives it (-DBL_MAX for
    // none).
    double of(const CFormula_Data& data, int k);
    void forget() { colours.clear(); }

private:
    std::uint64_t outputsRun = 0;
    std::vector<double> colours;
};
