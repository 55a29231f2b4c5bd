// mirendo-analyze count, run as the real program on synthetic pictures
// written as JPEG files: the answer's exact keys and what they hold, the
// scale from --field-mm or --magnification, a picture that cannot be read
// or counted refused with exit 1 and the reason, wrong usage with exit 2.
#include "tests/analysis/AnalyzeProgram.h"
#include "tests/synthetic/HairScene.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class CountCommand : public ::testing::Test {
protected:
    QString Write(const char* name, const cv::Mat& picture) {
        const QString path = dir_.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(cv::imwrite(path.toStdString(), picture, {cv::IMWRITE_JPEG_QUALITY, 92}));
        return path;
    }
    // Two rooted hairs (one vellus) and one passing through, 1280 x 960 at 50X.
    synthetic::HairScene Scene() const {
        return synthetic::MakeSketchedScene({{{300, 300}, 0.2, 12.0, 0.080},
                                             {{400, 760}, -0.1, 1.0, 0.022},
                                             {{-400, 520}, 0.05, 25.0, 0.070}},
                                            {1280, 960}, 9.0, 8);
    }
    QJsonObject Answer(const ProgramRun& run) const {
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
        return document.object();
    }
    QTemporaryDir dir_;
};

TEST_F(CountCommand, AnswersTheCountsTheDensityAndTheMarks) {
    const synthetic::HairScene scene = Scene();
    const QJsonObject answer =
        Answer(Analyze({"count", Write("scalp.jpg", scene.picture), "--field-mm", "9"}));
    EXPECT_EQ(answer.keys(),
              (QStringList{"area_mm2", "density_per_cm2", "density_per_cm2_u", "marks",
                           "mean_diameter_mm", "roots", "shafts", "terminal", "vellus"}));
    EXPECT_EQ(answer["roots"].toInt(-1), 2);
    EXPECT_EQ(answer["terminal"].toInt(-1), 1);
    EXPECT_EQ(answer["vellus"].toInt(-1), 1);
    EXPECT_EQ(answer["shafts"].toInt(-1), 3);
    EXPECT_DOUBLE_EQ(answer["area_mm2"].toDouble(), 60.75);
    EXPECT_NEAR(answer["density_per_cm2"].toDouble(), 2 / 60.75 * 100, 0.05);
    EXPECT_NEAR(answer["density_per_cm2_u"].toDouble(), std::sqrt(2.0) / 60.75 * 100, 0.05);
    EXPECT_GT(answer["mean_diameter_mm"].toDouble(), 0.02);
    EXPECT_LT(answer["mean_diameter_mm"].toDouble(), 0.09);

    const QJsonArray marks = answer["marks"].toArray();
    ASSERT_EQ(marks.size(), 2);
    for (const QJsonValue& value : marks) {
        const QJsonObject mark = value.toObject();
        EXPECT_EQ(mark.keys(), (QStringList{"kind", "x", "y"}));
        ASSERT_TRUE(mark["x"].isDouble());
        ASSERT_TRUE(mark["y"].isDouble());
        // Each mark at one of the two roots, of that hair's kind.
        const cv::Point2d at(mark["x"].toDouble(), mark["y"].toDouble());
        const bool vellus = mark["kind"].toString() == "vellus";
        EXPECT_TRUE(vellus || mark["kind"].toString() == "terminal");
        const cv::Point2d root = vellus ? cv::Point2d(400, 760) : cv::Point2d(300, 300);
        EXPECT_LE(cv::norm(at - root) * scene.MmPerPixel(), 0.05);
    }
}

TEST_F(CountCommand, TakesTheScaleOfAMagnification) {
    const QString picture = Write("scalp.jpg", Scene().picture);
    const QJsonObject at50 = Answer(Analyze({"count", picture, "--magnification", "50X"}));
    EXPECT_DOUBLE_EQ(at50["area_mm2"].toDouble(), 60.75);
    const QJsonObject at200 = Answer(Analyze({"count", picture, "--magnification", "200X"}));
    EXPECT_DOUBLE_EQ(at200["area_mm2"].toDouble(), 3.63);
}

TEST_F(CountCommand, RefusesWhatItCannotReadOrCount) {
    QFile text(dir_.filePath("notes.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    const QString flat = Write("flat.jpg", cv::Mat(480, 640, CV_8UC3, cv::Scalar(180, 190, 220)));
    struct Case {
        QString picture;
        const char* reason;
    };
    const Case cases[] = {
        {text.fileName(), "mirendo-analyze: cannot read the picture"},
        {dir_.filePath("missing.jpg"), "mirendo-analyze: cannot read the picture"},
        {flat, "mirendo-analyze: cannot count: "}};
    for (const Case& c : cases) {
        const ProgramRun run = Analyze({"count", c.picture, "--field-mm", "9"});
        EXPECT_EQ(run.exitCode, 1) << c.picture.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.startsWith(c.reason)) << run.err.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
}

TEST_F(CountCommand, WrongUseExitsWithTwo) {
    const QString picture = Write("scalp.jpg", Scene().picture);
    const QStringList uses[] = {
        {"count", picture},
        {"count", "--field-mm", "9"},
        {"count", picture, picture, "--field-mm", "9"},
        {"count", picture, "--field-mm", "9", "--magnification", "50X"},
        {"count", picture, "--field-mm", "nine"},
        {"count", picture, "--field-mm", "-1"},
        {"count", picture, "--magnification", "100X"},
        {"count", picture, "--field-mm", "9", "--colour", "red"},
        {"count", picture, "--field-mm"},
    };
    for (const QStringList& use : uses) {
        const ProgramRun run = Analyze(use);
        EXPECT_EQ(run.exitCode, 2) << use.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << use.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith("mirendo-analyze: ")) << run.err.toStdString();
    }
}

} // namespace
