#include "account/service/request_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "look/constants/app_constants.h"
#include "platform/file_in_place.h"

namespace {

std::tm localTime(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

std::string dayText(const std::tm& t) {
    char text[32];
    std::snprintf(text, sizeof(text), "%d-%d-%d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return text;
}

}  // namespace

RequestLog& RequestLog::instance() {
    // Never deleted: a request's worker may write while the process ends.
    static RequestLog* const log = new RequestLog(juce::File::getCurrentWorkingDirectory().getChildFile("log"),
                                                  [] { return std::time(nullptr); });
    return *log;
}

RequestLog::RequestLog(juce::File logFolder, Clock clockToUse) : folder(std::move(logFolder)), clock(std::move(clockToUse)) {}

RequestLog::~RequestLog() { closeDay(); }

void RequestLog::closeDay() {
    if (dayFile >= 0)
        ::close(dayFile);
    dayFile = -1;
}

void RequestLog::openDay(const std::string& day) {
    closeDay();
    openDayText = day;
    // The folder is written in place as the file is: a link there would take the lines elsewhere.
    if (!platform::makeFolderInPlace(folder.getFullPathName().toStdString()))
        return;
    const auto path = folder.getChildFile(juce::String(day) + ".txt").getFullPathName().toStdString();
    // A FIFO would hold the writer, and a link would take the lines elsewhere.
    if (!platform::clearForFileInPlace(path))
        return;
    dayFile = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (dayFile >= 0 && !platform::isFileInPlace(dayFile, path))
        closeDay();
}

void RequestLog::write(const std::string& text) {
    std::lock_guard<std::mutex> lock(AppConstants::accountFailureLogMutex());
    const std::tm now = localTime(clock());
    const std::string day = dayText(now);
    if (day != openDayText || dayFile < 0)
        openDay(day);
    struct stat info {};
    if (dayFile < 0 || ::fstat(dayFile, &info) != 0 || info.st_size / 1024 > kMaxKilobytes)
        return;
    char stamp[32];
    std::snprintf(stamp, sizeof(stamp), "%02d-%02d %02d:%02d:%02d", now.tm_mon + 1, now.tm_mday, now.tm_hour,
                  now.tm_min, now.tm_sec);
    const std::string line = stamp + (' ' + text) + '\n';
    // One write a line: appended whole, or (on a full disk) lost.
    [[maybe_unused]] const auto written = ::write(dayFile, line.data(), line.size());
}
