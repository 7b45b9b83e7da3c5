/*
 * Creates the one shared history manager on first request, under a lock so that two threads cannot
 * each make one; JUCE deletes its holder at shutdown, which ends the returned pointer's validity.
 */
#include <juce_events/juce_events.h>

#include "kline/model/history_data_mgr.h"

namespace {

// Holds the program's manager until JUCE shuts down.
class ProgramHistoryData : public juce::DeletedAtShutdown {
public:
    ProgramHistoryData() : manager(dataModuleKLineService()) {}
    CK_HistoryDataMgr manager;
};

}  // namespace

CK_HistoryDataMgr* CK_HistoryDataMgr::getInstance() {
    static std::mutex creation;
    static ProgramHistoryData* holder = nullptr;
    std::lock_guard<std::mutex> guard(creation);
    if (holder == nullptr)
        holder = new ProgramHistoryData();
    return &holder->manager;
}
