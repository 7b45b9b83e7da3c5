/*
 * Turns a parsed settings object into a ChartSettings and back. In read, the two bounded numbers
 * pass through wholeNumberIn and the two name lists through namesIn, so a bad entry drops out
 * alone and the others are still read. toVar puts a default wherever a value is unset, so an entry
 * that read refused comes back as that default once the settings are written again.
 */
#include "kline/chart/chart_archive.h"

#include "kline/model/graph_basic_data.h"

namespace {

const juce::Identifier periodKey("Period");
const juce::Identifier adjustmentKey("recoverRight");
const juce::Identifier groupKey("FormulaGroup");
const juce::Identifier mainChartKey("MainChart");
const juce::Identifier subChartKey("SubChart");
const juce::Identifier fallingStyleKey("YinKStyle");
const juce::Identifier risingStyleKey("YangKStyle");

// The type test comes first because a var also converts texts and booleans to numbers: "3" and
// true are refused, 3 and 3.0 pass, and 3.5 differs from its truncated 3 and is refused.
std::optional<int> wholeNumberIn(const juce::var& value, int low, int high) {
    if (!(value.isInt() || value.isInt64() || value.isDouble()))
        return std::nullopt;
    const double number = value;
    if (number != static_cast<double>(static_cast<int>(number)) || number < low || number > high)
        return std::nullopt;
    return static_cast<int>(number);
}

// A value that is not an array gives an empty list. The order of the names is kept, and so are
// duplicates.
juce::StringArray namesIn(const juce::var& value) {
    juce::StringArray names;
    if (const auto* list = value.getArray())
        for (const auto& name : *list)
            if (name.isString() && name.toString().isNotEmpty())
                names.add(name.toString());
    return names;
}

juce::var listOf(const juce::StringArray& names) {
    juce::Array<juce::var> list;
    for (const auto& name : names)
        list.add(name);
    return list;
}

}  // namespace

std::optional<ChartSettings> ChartSettings::read(const juce::var& settings) {
    const auto* object = settings.getDynamicObject();
    if (object == nullptr)
        return std::nullopt;
    ChartSettings out;
    out.period = wholeNumberIn(object->getProperty(periodKey), 0, kline::kPeriodCount - 1);
    out.adjustment = wholeNumberIn(object->getProperty(adjustmentKey), 0, 2);
    out.formulaGroup = object->getProperty(groupKey);
    out.mainChart = namesIn(object->getProperty(mainChartKey));
    out.subChart = namesIn(object->getProperty(subChartKey));
    const auto falling = object->getProperty(fallingStyleKey);
    const auto rising = object->getProperty(risingStyleKey);
    if (!falling.isVoid() && !rising.isVoid())
        out.candleStyles = std::make_pair(static_cast<int>(falling), static_cast<int>(rising));
    return out;
}

juce::var ChartSettings::toVar() const {
    // The var returned at the end holds the reference that keeps this object alive; nothing here
    // deletes it.
    auto* object = new juce::DynamicObject();
    object->setProperty(periodKey, period.value_or(kline::kDayPeriod));
    object->setProperty(adjustmentKey, adjustment.value_or(1));
    // A void group, as read leaves it when the key is absent, converts to 0.
    object->setProperty(groupKey, static_cast<int>(formulaGroup));
    object->setProperty(mainChartKey, listOf(mainChart));
    object->setProperty(subChartKey, listOf(subChart));
    object->setProperty(fallingStyleKey, candleStyles ? candleStyles->first : 2);
    object->setProperty(risingStyleKey, candleStyles ? candleStyles->second : 1);
    return juce::var(object);
}
