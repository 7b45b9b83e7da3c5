// The data module's logger ("Qvdata"); every layer writes through these macros, so each
// record carries the source file and line that wrote it.
#pragma once

#include "platform/log.h"

namespace qvdata {

// The logger id, created on first use under the key "Qvdata".
platform::log::LoggerId moduleLogger();

// Configures the module's logger as the module runs it: folder, 10 MB per file,
// no console echo, INFO and above; starts the writer thread.
void setUpModuleLogger(const std::string& folder);

}  // namespace qvdata

#define QVLOG_DEBUG(expr) QV_LOG_AT(::qvdata::moduleLogger(), ::platform::log::Level::Debug, expr)
#define QVLOG_INFO(expr) QV_LOG_AT(::qvdata::moduleLogger(), ::platform::log::Level::Info, expr)
#define QVLOG_WARN(expr) QV_LOG_AT(::qvdata::moduleLogger(), ::platform::log::Level::Warn, expr)
#define QVLOG_ERROR(expr) QV_LOG_AT(::qvdata::moduleLogger(), ::platform::log::Level::Error, expr)
