/*
 * Holds the state shared by the chart's data models: code and security record, period, bar count
 * and visible window. Setters only store what they are given and mark the view info; none of them
 * emits changeSignal, so telling the views is left to the derived model.
 */
#include "kline/model/graph_basic_data.h"

#include <cstring>
#include <utility>

CGraphBasicData::CGraphBasicData(std::shared_ptr<KLineService> dataService) : service(std::move(dataService)) {}

CGraphBasicData::~CGraphBasicData() = default;

void CGraphBasicData::setCode(const juce::String& newCode) {
    if (newCode.isEmpty())
        return;
    code = newCode;
    const std::string asked = newCode.toStdString();
    // The code table answers with the first code not below the one asked: another code is not
    // this security.
    if (service == nullptr || service->lookUpSecurity(security, asked) != 1 ||
        std::strncmp(security.Code, asked.c_str(), sizeof security.Code) != 0)
        security = ObjInfo{};
    // Set even when the lookup failed, since the code itself was stored.
    viewInfo.changed = 1;
}

void CGraphBasicData::setPeriod(int newPeriod) {
    if (kline::isValidPeriod(newPeriod))
        period = static_cast<std::uint16_t>(newPeriod);
}

void CGraphBasicData::clear() {
    maxValue = minValue = -DBL_MAX;
    viewInfo.changed = 1;
    // An end of -1 makes both getSize and getVisibleCount 0.
    setWindow(0, -1);
}

void CGraphBasicData::setCount(int n) {
    count = n;
    viewInfo.wantedBars = n + 60;
}

void CGraphBasicData::getRange(double& maxOut, double& minOut) const {
    maxOut = -DBL_MAX;
    minOut = -DBL_MAX;
}
