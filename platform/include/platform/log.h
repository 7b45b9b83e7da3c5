// Logging kit used by the data module: named loggers, each writing its own rotating
// files. A record is written and flushed to its file by the thread that logs it, before
// pushLog returns, so a crash, a kill or SIGTERM loses nothing logged before it. A record
// that repeats the one before it (same level, source and text) is counted instead of written
// again: "last line repeated N times" follows in its place before the next other record, at
// a flush, and every 10 s while the repeats go on (a count not yet written is what an abrupt
// end may lose). Every
// record carries the source file and line that wrote it. Secrets never reach a file: any
// "token=" value in a record is masked.
#pragma once

#include <sstream>
#include <string>

namespace platform::log {

enum class Level { Trace = 0, Debug, Info, Warn, Error, Alarm, Fatal };

using LoggerId = int;

// The kit's own main logger, which exists from the start.
constexpr LoggerId kMainLogger = 0;
constexpr LoggerId kInvalidLogger = -1;

// Creates the logger named key, or returns the existing one of that name.
LoggerId createLogger(const std::string& key);

// Configuration; each returns false for an unknown logger. Changes made after start()
// take effect for the records that follow.
bool setLoggerPath(LoggerId id, const std::string& folder);
bool setLoggerLimitsize(LoggerId id, unsigned megabytes);
bool setLoggerDisplay(LoggerId id, bool toConsole);
bool setLoggerOutFile(LoggerId id, bool toFile);
bool setLoggerLevel(LoggerId id, Level minimum);

// Starts writing to files. Records pushed before start() are written only to the console
// (when the logger echoes there).
bool start();

// Writes the counts of repeated records not yet written and anything the file writers still
// hold (records are flushed as they are written; this is for callers that want to be sure).
void flush();

// Writes one record. Records below the logger's minimum level are dropped.
void pushLog(LoggerId id, Level level, const char* file, int line, const std::string& text);

// Masks the values of "token=" parameters (also "s_token="), as they appear in request
// addresses and query texts.
std::string redactSecrets(const std::string& text);

}  // namespace platform::log

#define QV_LOG_AT(id, level, expr)                                                         \
    do {                                                                                   \
        std::ostringstream qvLogStream_;                                                   \
        qvLogStream_ << expr;                                                              \
        ::platform::log::pushLog((id), (level), __FILE__, __LINE__, qvLogStream_.str());   \
    } while (0)
