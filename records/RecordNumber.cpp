#include "records/RecordNumber.h"

#include <cstdio>
#include <mutex>

namespace records {

namespace {
std::function<QDateTime()>& RecordClock() {
    static std::function<QDateTime()> clock;
    return clock;
}
} // namespace

std::string MakeRecordNumber(const QDateTime& localTime) {
    const QDate d = localTime.date();
    const QTime t = localTime.time();
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%2d%02d%02d%02d%02d%02d%02d", d.year(), d.month(),
                  d.day(), t.hour(), t.minute(), t.second(), t.msec());
    return buffer;
}

std::string MakeRecordNumber() {
    const auto& clock = RecordClock();
    return MakeRecordNumber(clock ? clock() : QDateTime::currentDateTime());
}

std::optional<std::string>
NextRecordNumber(const std::function<std::optional<bool>(const std::string&)>& taken) {
    // The last time given by this process: a number is never given twice
    // by it, however fast the records come.
    static std::mutex mutex;
    static QDateTime lastGiven;
    std::lock_guard lock(mutex);
    const auto& clock = RecordClock();
    QDateTime time = clock ? clock() : QDateTime::currentDateTime();
    if (lastGiven.isValid() && time <= lastGiven)
        time = lastGiven.addMSecs(1);
    for (int i = 0; i < 1000; ++i, time = time.addMSecs(1)) {
        const std::string number = MakeRecordNumber(time);
        const std::optional<bool> isTaken = taken(number);
        if (!isTaken)
            return std::nullopt;
        if (!*isTaken) {
            lastGiven = time;
            return number;
        }
    }
    return std::nullopt;
}

void SetRecordClock(std::function<QDateTime()> clock) {
    RecordClock() = std::move(clock);
}

} // namespace records
