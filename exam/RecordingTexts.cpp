#include "exam/RecordingTexts.h"

#include "shell/Language.h"

#include <algorithm>

namespace exam {

namespace {
QString TwoDigits(int64_t value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}
} // namespace

QString ClockText(std::chrono::milliseconds time) {
    const int64_t seconds = std::max<int64_t>(0, time.count() / 1000);
    const int64_t hours = seconds / 3600;
    const QString minutesSeconds = TwoDigits(seconds / 60 % 60) + ':' + TwoDigits(seconds % 60);
    return hours > 0 ? QString::number(hours) + ':' + minutesSeconds : minutesSeconds;
}

QString PlayTimeText(int64_t ms) {
    const int64_t tenths = std::max<int64_t>(0, ms) / 100;
    return TwoDigits(tenths / 600) + ':' + TwoDigits(tenths / 10 % 60) + '.' +
           QString::number(tenths % 10);
}

QString RecordingIndicatorText(const RecordingProgress& progress) {
    if (!progress.timeLapse)
        return GetLangText("IDS_REC_RUNNING").arg(ClockText(progress.elapsed));
    const auto taken = static_cast<int64_t>(progress.status.written);
    const int64_t toGo =
        std::max<int64_t>(0, capture::TimeLapsePictures(*progress.timeLapse) - taken);
    return GetLangText("IDS_TIMELAPSE_RUNNING").arg(taken).arg(toGo);
}

std::optional<QString> RecordingEndTip(const EndedRecording& recording) {
    switch (recording.end) {
    case capture::RecordingEnd::Stopped:
    case capture::RecordingEnd::TimeLapseComplete:
        return std::nullopt;
    case capture::RecordingEnd::SizeLimit:
        return GetLangText("IDS_REC_SIZE_LIMIT").arg(recording.limits.maxBytes / (1024 * 1024));
    case capture::RecordingEnd::DurationLimit:
        return GetLangText("IDS_REC_TIME_LIMIT").arg(recording.limits.maxDurationMs / 60000);
    case capture::RecordingEnd::DiskFull:
        return GetLangText(recording.path.empty() ? "IDS_REC_DISK_FULL_EMPTY"
                                                  : "IDS_REC_DISK_FULL");
    case capture::RecordingEnd::WriteFailed:
        return GetLangText("IDS_REC_WRITE_FAILED");
    case capture::RecordingEnd::PictureSizeChanged:
        return GetLangText("IDS_REC_SIZE_CHANGED");
    }
    return std::nullopt;
}

} // namespace exam
