#include "exam/Snapshot.h"

#include "platform/Log.h"
#include "platform/UniqueFileName.h"

#include <QRegularExpression>
#include <cstdio>
#include <opencv2/imgcodecs.hpp>
#include <vector>

namespace exam {

std::string SnapshotStem(const QDateTime& time) {
    const QDate d = time.date();
    const QTime t = time.time();
    char name[64];
    std::snprintf(name, sizeof name, "%d-%02d-%02d %02d-%02d-%02d", d.year(), d.month(), d.day(),
                  t.hour(), t.minute(), t.second());
    return name;
}

QString ThumbnailLabel(std::string_view stem) {
    QString name = QString::fromUtf8(stem.data(), static_cast<qsizetype>(stem.size()));
    // A same-second sequel keeps the label of the second it was taken in.
    static const QRegularExpression sequel(
        QStringLiteral("^(\\d{4,}-\\d{2}-\\d{2} \\d{2}-\\d{2}-\\d{2})-\\d+$"));
    if (const auto match = sequel.match(name); match.hasMatch())
        name = match.captured(1);
    QString time = name.right(8);
    time.replace(QLatin1Char('-'), QLatin1Char(':'));
    return name.left(11) + time;
}

std::optional<std::string> SaveSnapshot(const cv::Mat& picture, const std::string& folder,
                                        const QDateTime& time) {
    if (picture.empty())
        return std::nullopt;
    std::vector<uchar> jpeg;
    try {
        if (!cv::imencode(".jpg", picture, jpeg)) {
            platform::Log(platform::LogLevel::Error, "snapshot", "the picture cannot be encoded");
            return std::nullopt;
        }
    } catch (const cv::Exception& error) {
        platform::Log(platform::LogLevel::Error, "snapshot",
                      std::string("the picture cannot be encoded: ") + error.what());
        return std::nullopt;
    }
    return platform::CreateUniqueFile(
        folder, SnapshotStem(time), ".jpg",
        std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()));
}

} // namespace exam
