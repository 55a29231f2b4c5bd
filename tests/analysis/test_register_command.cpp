// mirendo-analyze register, run as the real program on synthetic pictures
// written as JPEG files: the answer's exact shape, a pair of two different
// spots refused with exit 1 and the reason, wrong usage with exit 2.
#include "tests/analysis/AnalyzeProgram.h"
#include "tests/synthetic/SpotPairs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

namespace {

class RegisterCommand : public ::testing::Test {
protected:
    QString Write(const char* name, const cv::Mat& picture) {
        const QString path = dir_.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(cv::imwrite(path.toStdString(), picture, {cv::IMWRITE_JPEG_QUALITY, 92}));
        return path;
    }
    QTemporaryDir dir_;
};

TEST_F(RegisterCommand, AnswersTheMatrixFromAToB) {
    const synthetic::SpotPair pair = synthetic::MakeSameSpotPair(21, 0);
    const ProgramRun run = Analyze({"register", Write("a.jpg", pair.a), Write("b.jpg", pair.b)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    const QJsonObject answer = document.object();
    EXPECT_EQ(answer.keys(), (QStringList{"matrix", "residual_px", "rotation_deg", "scale"}));
    const QJsonArray rows = answer["matrix"].toArray();
    ASSERT_EQ(rows.size(), 2);
    cv::Matx23d matrix;
    for (int r = 0; r < 2; ++r) {
        const QJsonArray row = rows[r].toArray();
        ASSERT_EQ(row.size(), 3);
        for (int c = 0; c < 3; ++c) {
            ASSERT_TRUE(row[c].isDouble());
            matrix(r, c) = row[c].toDouble();
        }
    }
    EXPECT_LE(synthetic::WorstCornerError(matrix, pair.aToB, pair.a.size()), 3.0);
    EXPECT_NEAR(answer["rotation_deg"].toDouble(), pair.rotationDeg, 0.3);
    EXPECT_NEAR(answer["scale"].toDouble(), pair.scale, 0.005);
    ASSERT_TRUE(answer["residual_px"].isDouble());
    EXPECT_GE(answer["residual_px"].toDouble(), 0.0);
    EXPECT_LT(answer["residual_px"].toDouble(), 3.0);
}

TEST_F(RegisterCommand, RefusesTwoDifferentSpotsWithTheReason) {
    const synthetic::SpotPair pair = synthetic::MakeDifferentSpotPair(21, 0);
    const ProgramRun run = Analyze({"register", Write("a.jpg", pair.a), Write("b.jpg", pair.b)});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_TRUE(run.err.startsWith("mirendo-analyze: cannot align the pictures: "))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("same spot")) << run.err.toStdString();
}

TEST_F(RegisterCommand, ExitCodesOfWrongUseAndUnreadablePictures) {
    const synthetic::SpotPair pair = synthetic::MakeSameSpotPair(21, 1);
    const QString a = Write("a.jpg", pair.a);
    const QString b = Write("b.jpg", pair.b);
    QFile text(dir_.filePath("notes.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    const struct {
        QStringList arguments;
        int exitCode;
    } kCases[] = {
        {{"register"}, 2},
        {{"register", a}, 2},
        {{"register", a, b, a}, 2},
        {{"register", a, b, "--field-mm", "9"}, 2},
        {{"register", a, dir_.filePath("missing.jpg")}, 1},
        {{"register", text.fileName(), b}, 1},
    };
    for (const auto& c : kCases) {
        const ProgramRun run = Analyze(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.startsWith("mirendo-analyze: ")) << run.err.toStdString();
    }
}

} // namespace
