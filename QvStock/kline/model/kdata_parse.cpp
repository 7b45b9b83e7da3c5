/*
 * Decodes replies for a listener: recv sorts out empty replies and other kinds, copies the
 * records, drops impossible bars, gives each bar its previous close and passes the run on. Each
 * call to the listener goes through whileAttached, even the one that fetches the index reference.
 */
#include "kline/model/kdata_parse.h"

#include "data_rules/bar_checks.h"

#include <algorithm>
#include <cstring>
#include <utility>

KData_Parse::KData_Parse(Listener* modelListener) : listener(modelListener) {}

void KData_Parse::resent(int requestId) {
    whileAttached([&] { listener->onResent(requestId); });
}

void KData_Parse::firstReplyLate(int requestId) {
    whileAttached([&] { listener->onFirstReplyLate(requestId); });
}

void KData_Parse::recv(int requestId, unsigned short kind, int param, const char* data, int bytes) {
    if (data == nullptr || bytes <= 0) {
        whileAttached([&] { listener->onKLineEmpty(requestId); });
        return;
    }
    if (kind != RequestKind::KlineBars)
        return;

    // The division drops a cut-off last record; a reply shorter than one record arrives as an
    // empty run through onKLineData, not as onKLineEmpty.
    const std::size_t count = static_cast<std::size_t>(bytes) / sizeof(_KLINEDATA);
    whileAttached([&] {
        BarRun run(count);
        if (count > 0)
            std::memcpy(run.data(), data, count * sizeof(_KLINEDATA));
        // A bar a damaged reply made, or one that cannot be the index's, is left out, as if the
        // reply had not held it.
        const double reference = listener->awaitedIndexReference();
        run.erase(std::remove_if(run.begin(), run.end(),
                                 [reference](const _KLINEDATA& bar) { return !bar_checks::isPossibleBarOf(bar, reference); }),
                  run.end());
        // Done after the filter, so a dropped bar's close never becomes a neighbour's previous
        // close. The first bar takes its own open: bars 9 to 10 and 10 to 11 get 9 and 10.
        for (std::size_t i = 0; i < run.size(); ++i)
            run[i].ZuoShouPanJia = i == 0 ? run[i].KaiPanJia : run[i - 1].ShouPanJia;
        const juce::String code =
            !run.empty() ? juce::String::fromUTF8(run.front().Obj, static_cast<int>(strnlen(run.front().Obj, sizeof run.front().Obj)))
                      : juce::String();
        listener->onKLineData(requestId, code, param, std::move(run));
    });
}
