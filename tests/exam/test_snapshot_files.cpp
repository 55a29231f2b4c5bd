// Snapshot names, labels and files: never replacing an earlier picture.
#include "exam/Snapshot.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/UniqueFileName.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

namespace {
const QDateTime kTime(QDate(2014, 5, 1), QTime(9, 3, 7));

cv::Mat Pattern(int w, int h, int seed) {
    cv::Mat m(h, w, CV_8UC3);
    cv::randu(m, cv::Scalar::all(seed), cv::Scalar::all(seed + 40));
    return m;
}
} // namespace

TEST(SnapshotNames, StemFromTheLocalTime) {
    EXPECT_EQ(exam::SnapshotStem(kTime), "2014-05-01 09-03-07");
    EXPECT_EQ(exam::SnapshotStem(QDateTime(QDate(2031, 12, 31), QTime(23, 59, 59))),
              "2031-12-31 23-59-59");
}

TEST(SnapshotNames, LabelShowsDateAndTime) {
    struct Case {
        const char* stem;
        const char* label;
    } cases[] = {
        {"2014-05-01 09-03-07", "2014-05-01 09:03:07"},
        {"2014-05-01 09-03-07-2", "2014-05-01 09:03:07"}, // same-second sequel
        {"2014-05-01 09-03-07-12", "2014-05-01 09:03:07"},
        {"photo", "photophoto"}, // not a snapshot: first 11 and last 8 as they are
        {"a-b-c-d-e-f-g-h-i-j", "a-b-c-d-e-f:g:h:i:j"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exam::ThumbnailLabel(c.stem), QString::fromUtf8(c.label)) << c.stem;
}

TEST(UniqueFileName, NumberedNames) {
    EXPECT_EQ(platform::NumberedFileName("2014-05-01 09-03-07", 1, ".jpg"),
              "2014-05-01 09-03-07.jpg");
    EXPECT_EQ(platform::NumberedFileName("2014-05-01 09-03-07", 2, ".jpg"),
              "2014-05-01 09-03-07-2.jpg");
    EXPECT_EQ(platform::NumberedFileName("page", 10, ".bmp"), "page-10.bmp");
}

TEST(UniqueFileName, NeverReplacesAFile) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    auto first = platform::CreateUniqueFile(folder, "s", ".txt", "one");
    auto second = platform::CreateUniqueFile(folder, "s", ".txt", "two");
    auto third = platform::CreateUniqueFileWith(folder, "s", ".txt", [](const std::string& temp) {
        return platform::WriteFileAtomically(temp, "three");
    });
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(*first, platform::JoinPath(folder, "s.txt"));
    EXPECT_EQ(*second, platform::JoinPath(folder, "s-2.txt"));
    EXPECT_EQ(*third, platform::JoinPath(folder, "s-3.txt"));
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(*first, text));
    EXPECT_EQ(text, "one");
    EXPECT_EQ(platform::ListFiles(folder, ".txt").size(), 3u);
}

// Stations that share a folder (a network share) never race for a name:
// with a station tag every name carries it.
TEST(UniqueFileName, AStationTagKeepsStationsApart) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    platform::SetStationTag("room-2");
    auto first = platform::CreateUniqueFile(folder, "20240305090703", ".bmp", "one");
    auto second = platform::CreateUniqueFile(folder, "20240305090703", ".bmp", "two");
    platform::SetStationTag({});
    auto untagged = platform::CreateUniqueFile(folder, "20240305090703", ".bmp", "three");
    ASSERT_TRUE(first && second && untagged);
    EXPECT_EQ(platform::FileNameOf(*first), "20240305090703_room-2.bmp");
    EXPECT_EQ(platform::FileNameOf(*second), "20240305090703_room-2-2.bmp");
    EXPECT_EQ(platform::FileNameOf(*untagged), "20240305090703.bmp");
}

TEST(UniqueFileName, AFolderThatCannotHoldFilesGivesNothing) {
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    // A missing folder, and a "folder" that is a file: no rights help there.
    const std::string missing = platform::JoinPath(root, "missing");
    const std::string file = platform::JoinPath(root, "file");
    ASSERT_TRUE(platform::WriteFileAtomically(file, "x"));
    for (const std::string& folder : {missing, file}) {
        EXPECT_FALSE(platform::CreateUniqueFile(folder, "s", ".txt", "x")) << folder;
        EXPECT_FALSE(platform::CreateUniqueFileWith(folder, "s", ".txt", [](const std::string& t) {
            return platform::WriteFileAtomically(t, "x");
        })) << folder;
    }
    EXPECT_FALSE(platform::FileExists(missing));
}

TEST(SaveSnapshot, SameSecondGetsACounterAndKeepsTheFirst) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const cv::Mat a = Pattern(64, 48, 10), b = Pattern(64, 48, 200);
    auto first = exam::SaveSnapshot(a, folder, kTime);
    auto second = exam::SaveSnapshot(b, folder, kTime);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(platform::FileNameOf(*first), "2014-05-01 09-03-07.jpg");
    EXPECT_EQ(platform::FileNameOf(*second), "2014-05-01 09-03-07-2.jpg");
    // The first picture is still the first one: dark, not the bright second.
    cv::Mat readA = cv::imread(*first), readB = cv::imread(*second);
    ASSERT_FALSE(readA.empty());
    ASSERT_FALSE(readB.empty());
    EXPECT_LT(cv::mean(readA)[0], 60);
    EXPECT_GT(cv::mean(readB)[0], 180);
    EXPECT_EQ(readA.size(), a.size());
}

TEST(SaveSnapshot, EmptyPictureOrMissingFolderWritesNothing) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    EXPECT_FALSE(exam::SaveSnapshot(cv::Mat(), folder, kTime));
    EXPECT_FALSE(exam::SaveSnapshot(Pattern(8, 8, 0), platform::JoinPath(folder, "gone"), kTime));
    EXPECT_TRUE(platform::ListFiles(folder, ".jpg").empty());
}
