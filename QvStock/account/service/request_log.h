// The account client's failure log, the program's only log of its own: one text file per day
// in a folder ("log" under the current directory for the program), named "<year>-<month>-<day>.txt"
// without leading zeros, each line a time stamp "MM-dd HH:mm:ss", a blank and the text. A day's
// file stops growing above 10 MB. Lines carry failure texts only, never a request or reply body.
// Any thread: lines of concurrent writers do not interleave.
#pragma once

#include <ctime>
#include <fstream>
#include <functional>
#include <string>

#include <juce_core/juce_core.h>

class RequestLog {
public:
    using Clock = std::function<std::time_t()>;
    static constexpr std::streamoff kMaxKilobytes = 10239;

    // The program's log, made on first use and kept to the end of the process.
    static RequestLog& instance();

    // A log in folder (made when missing) that reads the time from clock.
    RequestLog(juce::File folder, Clock clock);

    // Appends one line; lost silently when the folder or the file cannot be written, or the
    // day's file is full.
    void write(const std::string& text);

private:
    void openDay(const std::string& day);

    const juce::File folder;
    const Clock clock;
    std::ofstream stream;
    std::string openDayText;
};
