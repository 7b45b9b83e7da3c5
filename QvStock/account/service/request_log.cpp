#include "account/service/request_log.h"

#include <cstdio>

#include "look/constants/app_constants.h"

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

void RequestLog::openDay(const std::string& day) {
    if (stream.is_open())
        stream.close();
    stream.clear();
    openDayText = day;
    if (!folder.isDirectory() && !folder.createDirectory().wasOk())
        return;
    stream.open(folder.getChildFile(juce::String(day) + ".txt").getFullPathName().toStdString(),
                std::ios::out | std::ios::app | std::ios::binary);
}

void RequestLog::write(const std::string& text) {
    std::lock_guard<std::mutex> lock(AppConstants::accountFailureLogMutex());
    const std::tm now = localTime(clock());
    const std::string day = dayText(now);
    if (day != openDayText || !stream.is_open())
        openDay(day);
    if (!stream.is_open())
        return;
    stream.seekp(0, std::ios::end);
    if (stream.tellp() / 1024 > kMaxKilobytes)
        return;
    char stamp[32];
    std::snprintf(stamp, sizeof(stamp), "%02d-%02d %02d:%02d:%02d", now.tm_mon + 1, now.tm_mday, now.tm_hour,
                  now.tm_min, now.tm_sec);
    stream << stamp << ' ' << text << '\n';
    stream.flush();
}
