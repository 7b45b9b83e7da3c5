/*
 * Keeps one formula, the outputs of its last run and their value range, and answers the engine's
 * questions about bars and the security. A formula is placed first; run then executes it over the
 * chart's bars, and onResults compares the delivered outputs with the old ones, swaps them in and
 * works out the range over the visible window. The comparison tells the pane how little it has to
 * redraw. A preview sets the shown formula aside with its outputs and runner, and takeBack
 * restores them. With a range link, the range goes out under the formula's name and must be
 * withdrawn before that name changes.
 */
#include "kline/indicator/formula_data.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "look/skin/colour_ids.h"
#include "kline/indicator/line_ranges.h"
#include "kline/indicator/skin_access.h"
#include "formula/draw.h"
#include "kline/model/calc_max_min_value.h"
#include "kline/model/history_data_mgr.h"
#include "kline/model/k_data.h"

namespace {

// Lines of this style have zero taken into their range, so that the sticks' base is in view.
constexpr int volStickStyle = 4;
// Runs that changed more than their outputs' bars, of every indicator's data.
std::atomic<std::uint64_t> outputsRunsOfAllIndicators{0};
// A line or drawing without a colour of its own.
constexpr std::uint32_t noColour = 0xFFFFFFFFu;

// The largest finite doubles at both ends, and the infinities beyond them, stand for no value.
bool isMissing(double v) { return v <= -DBL_MAX || v >= DBL_MAX; }

// Cuts at size - 1 bytes, so a terminator always remains: a field of 8 takes at most 7. The whole
// field is zeroed first because getSecurityInfo copies entire fields. The text must be terminated
// and the size at least 1.
void copyText(char* field, std::size_t size, const char* text) {
    std::memset(field, 0, size);
    std::memcpy(field, text, std::min(std::strlen(text), size - 1));
}

// Folds a line's range into max and min when it holds a usable value.
bool foldRange(const LineRanges::Range& range, double& maxOut, double& minOut, bool fromZero = false) {
    double lo = range.lo;
    const double hi = range.hi;
    // One missing mark at either end rejects the whole range; max and min then stay as they were.
    if (!range.held || lo <= -DBL_MAX || hi >= DBL_MAX)
        return false;
    // A range 5..9 becomes 0..9, while -3..9 keeps its -3.
    if (fromZero && lo > 0)
        lo = 0;
    // Only widens what is there, so a caller starts with max at the lowest value and min at a very
    // high one.
    maxOut = std::max(maxOut, hi);
    minOut = std::min(minOut, lo);
    return true;
}

// Folds the range of series bars from..to into max and min when it holds a usable value.
bool foldSeries(const formula::CDataArray& series, int from, int to, double& maxOut, double& minOut,
                bool fromZero = false) {
    return foldRange(LineRanges::of(series, from, to), maxOut, minOut, fromZero);
}

// Equal at bars from..until - 1; bars below the first valid one hold no values whatever the arrays
// keep there.
bool sameBars(const formula::CDataArray& a, const formula::CDataArray& b, int fromBar, int until) {
    if (a.firstValid() != b.firstValid())
        return false;
    // With first valid bar 4, fromBar 100 and until 250, bars 100 to 249 are compared.
    const int from = std::max({a.firstValid(), fromBar, 0});
    if (until <= from)
        return true;
    // The stored arrays may be shorter than asked for; memcmp would read past their end.
    if (a.values().size() < static_cast<std::size_t>(until) || b.values().size() < static_cast<std::size_t>(until))
        return false;
    // Compares bits, not numbers: 0.0 and -0.0 count as different, which costs a larger redraw but
    // never hides a change.
    return std::memcmp(a.values().data() + from, b.values().data() + from,
                       static_cast<std::size_t>(until - from) * sizeof(double)) == 0;
}

// After holds `added` bars more than before, and equals it from bar fromBar up to before's newest
// bar (not included).
bool sameUpToNewest(const formula::CDataArray& before, const formula::CDataArray& after, int fromBar, int added) {
    // With 250 bars before and one added, after must hold 251, and bars up to 248 must match. Bar
    // 249, the newest before, may have moved, and bar 250 is new.
    return after.count() == before.count() + added && sameBars(before, after, fromBar, before.count() - 1);
}

}  // namespace

// The source must not be null: its period is read at once. It is not owned here, nor is the
// history cache.
CFormula_Data::CFormula_Data(CK_Data* source, CK_HistoryDataMgr* historyData)
    : CGraphBasicData(nullptr), sourceData(source), history(historyData) {
    period = static_cast<std::uint16_t>(source->getPeriod());
    // The chart's bars take live pushes.
    runner().setAwaitingPushes(true);
}

CFormula_Data::~CFormula_Data() = default;

// Dropping what a preview set aside means takeBack can no longer return to it; preview therefore
// calls placeFormula instead.
void CFormula_Data::setFormula(formula::FormulaPtr newFormula) {
    aside.reset();
    placeFormula(std::move(newFormula));
}

void CFormula_Data::placeFormula(formula::FormulaPtr newFormula) {
    // The link knows ranges by formula name, so the old one has to go while formulaName still
    // holds the old name; otherwise it would keep stretching the shared range.
    if (rangeLink != nullptr && !formulaName.empty())
        rangeLink->removeRange(formulaName);
    formula = std::move(newFormula);
    nameFormula(formula ? formula->getName() : std::string());
    runError = 0;
    dropOutputs();
    resultsChanged = true;
}

// Works out the flags that depend on the name once per change, for getDecimals and showsVolume.
// VOL sets both, RSI only the first, OBV only the second.
void CFormula_Data::nameFormula(const std::string& name) {
    formulaName = name;
    wholeNumbers = name == "VOL" || name == "AMOUNT" || name == "RSI";
    volumeName = name == "VOL" || name == "OBV";
}

// On success the outputs of the formula before stay in place until the next run replaces or drops
// them, so a run has to follow. The name is taken over even when the store does not know it.
bool CFormula_Data::setFormulaByName(const std::string& name, const formula::CFormulaMgr* store) {
    aside.reset();
    if (rangeLink != nullptr && !formulaName.empty())
        rangeLink->removeRange(formulaName);
    const formula::CFormulaMgr* from = store != nullptr ? store : formula::CFormulaMgr::getInstance();
    formula = from->findFormula(name);
    nameFormula(name);
    runError = 0;
    outputNamesMade = false;
    if (formula == nullptr) {
        // Nothing of another formula may stay on show under this name.
        results.clear();
        resultsChanged = true;
        CGraphBasicData::clear();
        return false;
    }
    return true;
}

void CFormula_Data::preview(formula::FormulaPtr shown) {
    // Only the first preview sets anything aside: with A shown, previews of B and then C still
    // return to A.
    if (aside == nullptr && formula != nullptr) {
        aside = std::make_unique<SetAside>();
        aside->formula = formula;
        aside->name = formulaName;
        // The same formula object can be edited in place, so its versions are kept to tell later
        // whether the outputs still belong to it.
        aside->codeVersion = formula->codeVersion();
        aside->paramVersion = formula->paramVersion();
        // Swapped, not copied; placeFormula below then clears whatever is left in results.
        aside->results.swap(results);
        aside->runError = runError;
        aside->missingFormula = missingFormula;
        // Read before the runner is exchanged, as it must be the version of the bars these outputs
        // were made from.
        aside->barsVersion = runner().data().barSet->version();
        // The preview runs on a runner of its own; this one keeps what resumes the next push.
        exchangeRunner(aside->runner);
    }
    placeFormula(std::move(shown));
}

// What was set aside is used up whatever the answer. On false the preview's formula is still in
// place, and the caller has to load another.
bool CFormula_Data::takeBack(const formula::FormulaPtr& stored) {
    auto back = std::move(aside);
    if (back == nullptr || stored == nullptr || back->formula != stored)
        return false;
    // This withdraws the preview's range, since formulaName is still the preview's here.
    if (rangeLink != nullptr && !formulaName.empty())
        rangeLink->removeRange(formulaName);
    formula = back->formula;
    nameFormula(back->name);
    results.swap(back->results);
    runError = back->runError;
    missingFormula = back->missingFormula;
    outputNamesMade = false;
    exchangeRunner(back->runner);
    // The outputs set aside can be shown again as they are only if bars, code and parameters are
    // all at the versions they were made with.
    const formula::BarSetPtr bars = sourceData->getBarSet();
    const bool changed = bars == nullptr || bars->version() != back->barsVersion ||
                         formula->codeVersion() != back->codeVersion || formula->paramVersion() != back->paramVersion;
    back.reset();  // the preview's outputs and runner
    if (changed) {
        run();
    } else {
        CGraphBasicData::clear();
        // The window may have moved during the preview, so the range is worked out and linked
        // again even without a run.
        refreshRange();
    }
    // Other outputs than those shown last, whatever the run found.
    resultsChanged = true;
    // Overrides what run or refreshRange left: they judge against the outputs set aside, but the
    // screen still shows the preview's.
    runChange = RunChange::everything;
    // The new number tells anyone who keeps something derived from the outputs by this number that
    // it is out of date.
    outputsRunNumber = ++outputsRunsOfAllIndicators;
    return true;
}

// ---- runs ------------------------------------------------------------------------------------

void CFormula_Data::run() {
    // Read at each run, as the chart may have changed its period since the last.
    period = static_cast<std::uint16_t>(sourceData->getPeriod());
    ++runNumber;
    // Set to the widest change before the early returns below; only onResults narrows it.
    resultsChanged = true;
    runChange = RunChange::everything;
    if (formulaName.empty())
        return;
    CGraphBasicData::clear();
    if (sourceData->getSize() <= 0 || formula == nullptr) {
        // No bars, no outputs: those of the bars before (another security, period or adjustment)
        // went with them, and no legend, axis or painter may read them under the new series.
        dropOutputs();
        return;
    }
    // A formula that ran out of time is not run again at each push while its code and parameters
    // are the same; an edit changes a version and lets it through. The weak pointer does not keep
    // a deleted formula alive.
    if (timedOut.lock() == formula && formula->codeVersion() == timedOutCode && formula->paramVersion() == timedOutParams) {
        runError = formula::kErrTimeLimit;
        return;
    }
    // Has to come before execute, because the engine may ask for the security's facts during the
    // run.
    takeSecurity();
    code = sourceData->getCode();
    // The outputs come in through onResults, which stores them; here only the error state remains
    // to be read.
    execute(formula, code.toStdString(), period, sourceData->getRight());
    runError = lastError();
    missingFormula = runner().missingFormula();
    if (!runTimedOut())
        return;
    timedOut = formula;
    timedOutCode = formula->codeVersion();
    timedOutParams = formula->paramVersion();
    // Outputs of an earlier run would otherwise stay on show beside the time limit error.
    dropOutputs();
}

// The names are made from the results, so both must go together.
void CFormula_Data::dropOutputs() {
    results.clear();
    outputNamesMade = false;
}

void CFormula_Data::onResults(const formula::FormulaPtr&, const std::string&, formula::CResults& delivered) {
    // A push's run: its lines hold the bits of the lines before below this bar.
    const int unchanged = runner().unchangedBars();
    // The comparison needs the old outputs, so it must come before the swap. No added bar is tried
    // first, then one; anything else counts as a full change.
    if (sameOutputsUpToNewest(results, delivered, 0, unchanged))
        runChange = RunChange::newestBarOnly;
    else if (sameOutputsUpToNewest(results, delivered, 1, unchanged))
        runChange = RunChange::newBarAppended;
    else
        runChange = RunChange::everything;
    // Pushes that touch only the newest bars leave the number alone, so work tied to it can be
    // kept through them.
    if (runChange == RunChange::everything)
        outputsRunNumber = ++outputsRunsOfAllIndicators;
    // Asked before the swap, while results are still the outputs the kept line ranges may belong
    // to. Without that match, 0 makes every bar count as changed.
    const int rangesUnchanged = lineRanges.takenOver(results) ? unchanged : 0;
    // The caller gets the old outputs back in exchange.
    results.swap(delivered);
    // Names survive only a run that resumed the last one; after any other they are made again when
    // next asked for.
    outputNamesMade = outputNamesMade && runner().lastRunResumed();
    if (results.empty())
        return;
    // The range is taken over this window, so the window must be set first.
    setWindow(sourceData->getBeginIndex(), sourceData->getEndIndex());
    recomputeRange(rangesUnchanged);
}

bool CFormula_Data::sameOutputsUpToNewest(const formula::CResults& before, const formula::CResults& after, int added,
                                          int unchanged) const {
    // With no outputs before there is nothing on show to keep, and another number of outputs
    // cannot be matched one by one.
    if (before.empty() || before.size() != after.size())
        return false;
    // Only the visible bars are painted: bars left of the window may differ.
    const int from = std::max(sourceData->getBeginIndex(), unchanged);
    // A drawing's arrays that it does not use hold no bars.
    const auto same = [&](const formula::CDataArray& a, const formula::CDataArray& b) {
        return (a.count() == 0 && b.count() == 0) || sameUpToNewest(a, b, from, added);
    };
    // With the window beginning at 180, 240 unchanged bars and 250 bars before, only bars 240 to
    // 248 of each array are compared; with no unchanged bars, 180 to 248.
    for (std::size_t k = 0; k < before.size(); ++k) {
        const auto& a = before.at(k);
        const auto& b = after.at(k);
        if ((a.line == nullptr) != (b.line == nullptr) || (a.draw == nullptr) != (b.draw == nullptr))
            return false;
        // Style, colour and thickness apply to the whole line, so a change in one of them needs
        // more than the newest column.
        if (a.line != nullptr) {
            if (a.line->lineStyle != b.line->lineStyle || a.line->colour != b.line->colour ||
                a.line->thickness != b.line->thickness || !same(*a.line->data, *b.line->data))
                return false;
        } else if (a.draw != nullptr) {
            const auto& x = *a.draw;
            const auto& y = *b.draw;
            if (x.kind != y.kind || x.text != y.text || x.d1 != y.d1 || x.d2 != y.d2 || x.d3 != y.d3 ||
                x.colour != y.colour || !same(x.A, y.A) || !same(x.B, y.B) || !same(x.C, y.C) || !same(x.D, y.D) ||
                !same(x.E, y.E))
                return false;
            // Lines and single-record drawings reach back from the newest bar: only kinds drawn
            // per bar can change their newest columns alone.
            if (x.kind == 2 || x.kind == 20 || x.kind == 22 || x.kind == 27)
                return false;
        }
    }
    return true;
}

// For a moved window: the outputs stay, only the range follows. The 0 says that no part of the
// former ranges may be assumed to hold.
void CFormula_Data::refreshRange() {
    resultsChanged = false;
    if (results.empty())
        return;
    setWindow(sourceData->getBeginIndex(), sourceData->getEndIndex());
    recomputeRange(0);
}

void CFormula_Data::recomputeRange(int unchanged) {
    const int end = getEndIndex();
    // A negative end means the window holds no bars; the former range is left as it is.
    if (end < 0)
        return;
    const int type = formula ? formula->getType() : formula::kIndicatorType;
    // These types take the range of the bars themselves, not of their outputs.
    if (type == formula::kSelectorType || type == formula::kTraderType) {
        sourceData->getRange(maxValue, minValue);
    } else if (const auto* ranges = lineRanges.take(results, getBeginIndex(), end, unchanged)) {
        // Starting values for folding. If no line holds a usable value they stay, leaving max
        // below min.
        maxValue = -DBL_MAX;
        minValue = static_cast<double>(FLT_MAX);
        // The ranges stand at the same positions as the results, so k serves both; an output
        // without a line is passed over.
        for (std::size_t k = 0; k < ranges->size(); ++k) {
            const auto& line = results.at(k).line;
            if (line != nullptr)
                foldRange((*ranges)[k], maxValue, minValue, line->lineStyle == volStickStyle);
        }
    } else {
        // The slower way, from the values themselves, which also covers drawings.
        outputRange(getBeginIndex(), end, maxValue, minValue);
    }
    // Linked under the same name that removeRange later uses.
    if (rangeLink != nullptr)
        rangeLink->setRange(formulaName, maxValue, minValue, CCalc_MaxMinValue::absoluteValues, -DBL_MAX);
}

// Both begin and end are included. If nothing usable is found, max stays at its low start and min
// at its high one.
void CFormula_Data::outputRange(int begin, int end, double& maxOut, double& minOut) const {
    maxOut = -DBL_MAX;
    minOut = static_cast<double>(FLT_MAX);
    for (const auto& result : results) {
        if (result.line != nullptr) {
            const formula::CDataArray& series = *result.line->data;
            // A line without a first valid bar holds no values at all, whatever its array keeps.
            if (series.firstValid() < 0)
                continue;
            // Each line over its own valid bars: one line's late start never narrows another's.
            foldSeries(series, begin, end, maxOut, minOut, result.line->lineStyle == volStickStyle);
        } else if (result.draw != nullptr) {
            const formula::FormulaDraw& d = *result.draw;
            // The kind decides which of a drawing's arrays hold values on the axis; the others
            // must not widen the range.
            switch (d.kind) {
                case 2:
                    // The second array counts only when the first held usable values in the
                    // window.
                    if (foldSeries(d.B, begin, end, maxOut, minOut))
                        foldSeries(d.D, begin, end, maxOut, minOut);
                    break;
                case 4: case 15: case 26:
                    if (foldSeries(d.B, begin, end, maxOut, minOut))
                        foldSeries(d.C, begin, end, maxOut, minOut);
                    break;
                case 1: case 3: case 5: case 11: case 12: case 14: case 25:
                    foldSeries(d.B, begin, end, maxOut, minOut);
                    break;
                case 19: {
                    // Takes the top from B and the bottom from C alone. With B at 10..12 and C at
                    // 6..8 the range is widened to 6..12; if C has nothing usable, only the
                    // maximum moves.
                    const LineRanges::Range top = LineRanges::of(d.B, begin, end);
                    if (top.held && top.hi < DBL_MAX && top.hi > -DBL_MAX) {
                        maxOut = std::max(maxOut, top.hi);
                        const LineRanges::Range bottom = LineRanges::of(d.C, begin, end);
                        if (bottom.held && bottom.lo > -DBL_MAX && bottom.lo < DBL_MAX)
                            minOut = std::min(minOut, bottom.lo);
                    }
                    break;
                }
                default:
                    foldSeries(d.A, begin, end, maxOut, minOut);
                    break;
            }
        }
    }
}

// ---- what painters and legends read ------------------------------------------------------------

const std::vector<CFormula_Data::OutputName>& CFormula_Data::getOutputNames() const {
    // Made when first asked for and kept until the outputs or the formula change, so that runs
    // nobody reads names from cost nothing here.
    if (!outputNamesMade) {
        makeOutputNames(outputNames);
        outputNamesMade = true;
    }
    return outputNames;
}

void CFormula_Data::makeOutputNames(std::vector<OutputName>& out) const {
    out.clear();
    const bool movingAverages = formulaName == "MA";
    std::size_t k = 0;
    for (const auto& result : results) {
        const int output = static_cast<int>(k);
        // A line without values gets no name, but k counts on, so each name keeps the position of
        // its output. With parameters 5, 10 and 20 and an empty second line, MA5 goes with output
        // 0 and MA20 with output 2.
        const bool validLine = result.line != nullptr && result.line->data->firstValid() >= 0;
        if (movingAverages) {
            if (validLine) {
                if (formula && k < formula->params().size()) {
                    // As a stream writes the value by default (six significant digits).
                    char name[48];
                    // The %g form drops trailing zeros: 5.0 gives MA5 and 2.5 gives MA2.5.
                    std::snprintf(name, sizeof name, "MA%g", static_cast<double>(formula->params()[k].getValue()));
                    out.push_back({name, output});
                } else {
                    out.push_back({result.line->name, output});
                }
            }
        } else if (validLine) {
            out.push_back({result.line->name, output});
        } else if (result.draw != nullptr) {
            out.push_back({result.draw->text, output});
        }
        ++k;
    }
}

double CFormula_Data::getOutputValue(int k, int i, const juce::String& field) const {
    if (k < 0 || static_cast<std::size_t>(k) >= results.size())
        return -DBL_MAX;
    if (field == "ShiJian")
        return sourceData->getValue(i, field);
    // Any field name other than the two tested here gives the line's value.
    if (field != "Color")
        return getLineValue(k, i);
    const auto& result = results.at(static_cast<std::size_t>(k));
    const std::uint32_t rgb = result.line != nullptr ? result.line->colour
                              : result.draw != nullptr ? result.draw->colour : noColour;
    juce::Colour colour;
    // Without a usable colour of its own, an output takes one of nine skin colours by position;
    // output 9 starts again with the first.
    if (rgb == noColour || (rgb & 0x80000000u) != 0)
        colour = kline::skinColour(colour_ids::formulaLine1 + k % 9);
    else
        colour = kline::formulaColour(static_cast<int>(rgb & 0xFFFFFFu));
    // A double holds every 32-bit colour exactly, so the reader can convert it back without loss.
    const double value = static_cast<double>(colour.getARGB());
    return isMissing(value) ? -DBL_MAX : value;
}

double CFormula_Data::getLineValue(int k, int i) const {
    if (k < 0 || static_cast<std::size_t>(k) >= results.size())
        return -DBL_MAX;
    const auto& line = results.at(static_cast<std::size_t>(k)).line;
    // A drawing has no line value. All forms of a missing value leave as -DBL_MAX, so readers need
    // to test for one mark only.
    const double value = line != nullptr ? line->data->valueAt(i) : -DBL_MAX;
    return isMissing(value) ? -DBL_MAX : value;
}

double CFormula_Data::getBarValue(int i, const juce::String& field) const { return sourceData->getValue(i, field); }

int CFormula_Data::getBarDirection(int i) const { return sourceData->barDirection(i); }

int CFormula_Data::getBarCount() const { return sourceData->getSize(); }

bool CFormula_Data::showsLargeValues() const { return formula && (formula->getFlags() & formula::kVolumeFlag) != 0; }

// Goes by name, unlike showsLargeValues, which goes by the formula's flag. A name without a
// formula gives false.
bool CFormula_Data::showsVolume() const {
    return formula && volumeName;
}

// ---- the base's operations --------------------------------------------------------------------

int CFormula_Data::getCrosshairOffset() const { return sourceData->getCrosshairOffset(); }
bool CFormula_Data::isAtNewest() const { return sourceData->isAtNewest(); }
bool CFormula_Data::isAtOldest() const { return sourceData->isAtOldest(); }
int CFormula_Data::getCount() const { return sourceData->getCount(); }

// With a link, the shared range is returned instead of this formula's own, so that all who share
// it are drawn to one scale.
void CFormula_Data::getRange(double& maxOut, double& minOut) const {
    if (rangeLink != nullptr)
        rangeLink->getRange(maxOut, minOut);
    else {
        maxOut = maxValue;
        minOut = minValue;
    }
}

// The order matters: VOL in its own pane gives 0, while the same formula with a range link takes
// the decimals of the chart's bars.
int CFormula_Data::getDecimals() const {
    // Lines over the candles are prices whatever their name and units.
    if (rangeLink == nullptr && wholeNumbers)
        return 0;
    // Amounts and volumes in 万 and 亿 keep their own form.
    if ((rangeLink == nullptr && showsLargeValues()) || sourceData == nullptr)
        return price_decimals::usual;
    return sourceData->getDecimals();
}

// ---- the formula engine's questions --------------------------------------------------------------

formula::BarSetPtr CFormula_Data::getBarSet(const std::string& askedCode, int askedPeriod, int) {
    // Hands out the chart's own bar set only when both code and period match; any other series
    // gets null here and is served by getKData.
    if (askedCode == sourceData->getCode().toStdString() && askedPeriod == sourceData->getPeriod())
        return sourceData->getBarSet();
    return nullptr;
}

int CFormula_Data::getKData(const std::string& askedCode, int askedPeriod, int option, BarSequence& out) {
    const bool ownSecurity = askedCode == sourceData->getCode().toStdString();
    if (ownSecurity && askedPeriod == sourceData->getPeriod())
        return sourceData->copyBars(out);
    // The chart's own security in another period comes with the chart's adjustment, so that its
    // bars line up with the chart's.
    const int adjustment = ownSecurity ? sourceData->getRight() : option;
    // A cache set for this model comes before the program's.
    CK_HistoryDataMgr* cache = history != nullptr ? history : CK_HistoryDataMgr::getInstance();
    return cache->getKline(juce::String(askedCode), askedPeriod, adjustment, out);
}

// Compares the whole record with the one last used, so the facts are rebuilt only when something
// in it changed.
void CFormula_Data::takeSecurity() {
    sourceData->getObjInfo(security);
    if (securityFactsMade && std::memcmp(&factsSource, &security, sizeof security) == 0)
        return;
    factsSource = security;
    securityCode.assign(security.Code, strnlen(security.Code, sizeof security.Code));
    formula::FormulaSecurityInfo& facts = securityFacts;
    copyText(facts.code, sizeof facts.code, security.Code);
    copyText(facts.name, sizeof facts.name, security.CNName);
    // A code containing SH gets the first index, any other the second.
    copyText(facts.indexCode, sizeof facts.indexCode,
             securityCode.find("SH") != std::string::npos ? "SH000001" : "SZ399001");
    facts.shareCapital = security.LiuTongGuBen;
    securityFactsMade = true;
}

void CFormula_Data::getSecurityInfo(const std::string& askedCode, formula::FormulaSecurityInfo& info) {
    // For any other security the caller's record is left untouched.
    if (askedCode != securityCode)
        return;
    std::memcpy(info.code, securityFacts.code, sizeof info.code);
    std::memcpy(info.name, securityFacts.name, sizeof info.name);
    std::memcpy(info.indexCode, securityFacts.indexCode, sizeof info.indexCode);
    info.shareCapital = securityFacts.shareCapital;
}

// 1 and 2 give the ends of the visible window; 3 and 4 give a price from the bar with the highest
// or lowest value. Unknown numbers give 0.
double CFormula_Data::getSysParam(int index) {
    switch (index) {
        case 1: return sourceData->getBeginIndex();
        case 2: return sourceData->getEndIndex();
        case 3:
        case 4: {
            // Both start at -1, so if no extreme is found, getBar is asked for a bar that does not
            // exist; its failure gives 0.
            int maxIndex = -1, minIndex = -1;
            sourceData->getExtremeIndexes(maxIndex, minIndex);
            _KLINEDATA bar{};
            if (!sourceData->getBar(index == 3 ? maxIndex : minIndex, bar))
                return 0;
            return index == 3 ? bar.ZuiGaoJia : bar.ZuiDiJia;
        }
        default: return 0;
    }
}
