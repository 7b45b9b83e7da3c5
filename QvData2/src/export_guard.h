// How the exports keep exceptions inside the module: whatever a body throws is logged at
// ERROR and turned into the export's failure result.
#pragma once

#include "module_log.h"

#include <exception>

namespace qvdata {

// The body's result, or failure when it threw.
template <typename Result, typename Body>
Result guarded(Result failure, Body&& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        QVLOG_ERROR(e.what());
    } catch (...) {
        QVLOG_ERROR("unknown exception");
    }
    return failure;
}

template <typename Body>
void guardedVoid(Body&& body) {
    guarded(0, [&] {
        body();
        return 0;
    });
}

}  // namespace qvdata
