// Pictures of the tool windows for the documentation, in every language
// (saved when MIRENDO_SCREENSHOT_DIR is set; the documentation keeps
// English and Simplified Chinese), with marks, measurements or a choice
// made, and one saved page.

#include "platform/Paths.h"
#include "report/PageHeaderControls.h"
#include "tests/support/Screenshot.h"
#include "tests/tools/ToolTestSupport.h"
#include "tools/HairDensityDlg.h"
#include "tools/HairDiameterDlg.h"
#include "tools/HairOffDlg.h"
#include "tools/VelarixPicDlg.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct Language {
    int index;
    const char* suffix;
};

void PrintTo(const Language& language, std::ostream* out) {
    *out << "language " << language.index;
}

// A drag on the diameter window's frame from `from` to `to` (frame
// coordinates), through the middle.
void Drag(CHairDiameter& w, QPoint from, QPoint to) {
    const QPoint o = w.Mapping().Frame().topLeft();
    w.PressAt(o + from);
    w.MoveTo(o + (from + to) / 2);
    w.MoveTo(o + to);
    w.ReleaseAt(o + to);
}

class ToolScreenshots : public ToolTest, public ::testing::WithParamInterface<Language> {
protected:
    ToolScreenshots() : ToolTest(GetParam().index) {}
    QString Name(const char* base) const { return QString(base) + GetParam().suffix; }

    // The page a save wrote into `folder` is the window's client area; kept
    // as the screenshot `name` in MIRENDO_SCREENSHOT_DIR.
    void ExpectPageSaved(const std::string& folder, const CSkinnedDialogFrame& w,
                         const char* name) const {
        const std::string page = LastSavedPage(folder);
        ASSERT_FALSE(page.empty());
        const QImage saved(QString::fromStdString(page));
        ASSERT_EQ(saved.size(), w.Client()->size());
        const QString shots = qEnvironmentVariable("MIRENDO_SCREENSHOT_DIR");
        if (!shots.isEmpty())
            saved.save(QDir(shots).filePath(Name(name) + ".png"));
    }
};

} // namespace

TEST_P(ToolScreenshots, HairDensityWithMarks) {
    SelectPicture(ScalpPicture(640, 480, 3));
    CHairDensity w(*session_);
    w.Header().Organization()->setText(QStringLiteral("Lotus Hair Clinic"));
    for (const QPoint& p : Clicks(w.Mapping().Frame(), 48, 11))
        w.MarkAt(p);
    w.VellusMode()->setChecked(true);
    for (const QPoint& p : Clicks(w.Mapping().Frame(), 21, 5))
        w.MarkAt(p);
    EXPECT_TRUE(SaveScreenshot(&w, Name("tool_density")));
}

TEST_P(ToolScreenshots, HairDensityProposedAndCorrected) {
    SelectPicture(ScalpPicture(640, 480, 3));
    CHairDensity w(*session_);
    w.Header().Organization()->setText(QStringLiteral("Lotus Hair Clinic"));
    ASSERT_TRUE(w.Propose());
    // Two corrections: a mark added, a kind switched.
    const tools::PlacedMark first = w.Marks().Marks().front();
    const tools::FrameMapping& m = w.Mapping();
    w.SwitchKindAt(m.Frame().topLeft() + QPoint(static_cast<int>(first.at.x / m.XScale()),
                                                static_cast<int>(first.at.y / m.YScale())));
    w.MarkAt(m.Frame().topLeft() + QPoint(40, 40));
    EXPECT_TRUE(SaveScreenshot(&w, Name("tool_density_proposed")));
}

TEST_P(ToolScreenshots, HairDiameterWithMeasurements) {
    SelectPicture(ScalpPicture(640, 480, 4));
    CHairDiameter w(*session_);
    w.Header().Organization()->setText(QStringLiteral("Lotus Hair Clinic"));
    const QPoint o = w.Mapping().Frame().topLeft();
    auto drag = [&](QPoint from, QPoint to) { Drag(w, from, to); };
    drag({150, 120}, {163, 127});
    drag({330, 260}, {344, 262});
    w.LengthMode()->setChecked(true);
    drag({60, 380}, {300, 330});
    // A drag in progress shows as well.
    w.DiameterMode()->setChecked(true);
    w.PressAt(o + QPoint(420, 160));
    w.MoveTo(o + QPoint(433, 170));
    EXPECT_TRUE(SaveScreenshot(&w, Name("tool_diameter")));
    w.ReleaseAt(o + QPoint(433, 170));
}

// A camera's 1280 x 960 picture, seen at half its size: marks and labels
// as large as on a picture at its own size, labels of measurements that
// start at one point clear of each other.
TEST_P(ToolScreenshots, ToolsOnACameraSizedPicture) {
    SelectPicture(ScalpPicture(1280, 960, 4));
    {
        CHairDensity w(*session_);
        for (const QPoint& p : Clicks(w.Mapping().Frame(), 48, 11))
            w.MarkAt(p);
        w.VellusMode()->setChecked(true);
        for (const QPoint& p : Clicks(w.Mapping().Frame(), 21, 5))
            w.MarkAt(p);
        EXPECT_TRUE(SaveScreenshot(&w, Name("tool_density_camera")));
    }
    CHairDiameter w(*session_);
    auto drag = [&](QPoint from, QPoint to) { Drag(w, from, to); };
    drag({200, 150}, {214, 156});
    drag({200, 150}, {206, 163});
    w.LengthMode()->setChecked(true);
    drag({200, 150}, {330, 240});
    drag({190, 160}, {60, 250});
    w.DiameterMode()->setChecked(true);
    drag({520, 20}, {530, 28});
    EXPECT_TRUE(SaveScreenshot(&w, Name("tool_diameter_camera")));
}

TEST_P(ToolScreenshots, HairLossWithATypeChosen) {
    SelectPicture(ScalpPicture(640, 480, 5));
    CHairOffDlg w(*session_);
    w.Header().Organization()->setText(QStringLiteral("Lotus Hair Clinic"));
    EXPECT_TRUE(w.ChooseAt(w.PatternRect(4).center()));
    EXPECT_TRUE(SaveScreenshot(&w, Name("tool_hairloss")));
}

TEST_P(ToolScreenshots, ComparisonOfFourSnapshots) {
    for (int i = 0; i < 4; ++i)
        WritePicture(Customer(), "2024-03-15 14-3" + std::to_string(i) + "-05.jpg",
                     ScalpPicture(640, 480, 20 + i));
    CVelarixPicDlg w(*session_);
    w.Header().Organization()->setText(QStringLiteral("Lotus Hair Clinic"));
    EXPECT_TRUE(SaveScreenshot(&w, Name("tool_comparison")));
}

TEST_P(ToolScreenshots, SavedDensityPage) {
    SelectPicture(ScalpPicture(640, 480, 3));
    CHairDensity w(*session_);
    w.show();
    w.Header().Organization()->setText(QStringLiteral("Lotus Hair Clinic"));
    for (const QPoint& p : Clicks(w.Mapping().Frame(), 61, 11))
        w.MarkAt(p);
    w.VellusMode()->setChecked(true);
    for (const QPoint& p : Clicks(w.Mapping().Frame(), 30, 5))
        w.MarkAt(p);
    w.OnSave();
    ExpectPageSaved(Customer() + "/HairDensity/image", w, "report_page_density");
}

// The hair-loss page holds the whole causes and advice of the type, which
// the window shows by scrolling.
TEST_P(ToolScreenshots, SavedHairLossPage) {
    SelectPicture(ScalpPicture(640, 480, 5));
    CHairOffDlg w(*session_);
    w.show();
    w.Header().Organization()->setText(QStringLiteral("Lotus Hair Clinic"));
    ASSERT_TRUE(w.ChooseAt(w.PatternRect(1).center()));
    w.OnSave();
    ExpectPageSaved(Customer() + "/Alopecia/image", w, "report_page_hairloss");
}

INSTANTIATE_TEST_SUITE_P(Languages, ToolScreenshots,
                         ::testing::Values(Language{2, "_en"}, Language{0, "_zh_hans"},
                                           Language{1, "_zh_hant"}, Language{3, "_ko"}),
                         [](const auto& info) { return std::string(info.param.suffix + 1); });
