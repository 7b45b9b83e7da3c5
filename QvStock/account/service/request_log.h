// The account client's failure log, the program's only log of its own: one text file per day
// in a folder ("log" under the current directory for the program), named "<year>-<month>-<day>.txt"
// without leading zeros, each line a time stamp "MM-dd HH:mm:ss", a blank and the text. A day's
// file stops growing above 10 MB. Lines carry failure texts only, never a request or reply body.
// A day's file and its folder are written in place (platform/file_in_place.h): a link or FIFO
// planted at the file's name or the folder's is replaced by a file or folder of the log's own,
// never written through.
// Any thread: lines of concurrent writers do not interleave.
#pragma once

#include <ctime>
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
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    // Appends one line; lost silently when the folder or the file cannot be written, or the
    // day's file is full.
    void write(const std::string& text);

private:
    void openDay(const std::string& day);
    void closeDay();

    const juce::File folder;
    const Clock clock;
    // The day's file, open for appending; -1 when it could not be opened.
    int dayFile = -1;
    std::string openDayText;
};
