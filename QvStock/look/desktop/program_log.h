// The program's own log: "log/QvStock.log" under the current directory, beside the data
// module's, INFO and above, never on standard output. The program writes its events there:
// pages opened, commands not available yet, dialogs, skin switches, the login, and errors.
// Records carry their source file and line; token values are masked by the logging kit. Any
// thread.
#pragma once

#include "platform/log.h"

platform::log::LoggerId programLog();

#define QV_PROGRAM_LOG(level, expr) QV_LOG_AT(programLog(), ::platform::log::Level::level, expr)
