// The density window's proposal: the roots the program finds become marks
// the operator corrects (remove, add, switch kind), the counts and the page
// follow every change, the shafts can be shown, the diameters' spread is
// shown and saved; a picture without a hair proposes none and says so, one
// that cannot be counted gives a tip and leaves counting by hand as it was.

#include "platform/IniProfile.h"
#include "platform/Paths.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"
#include "tests/synthetic/HairScene.h"
#include "tests/tools/ToolTestSupport.h"
#include "tools/DiameterHistogram.h"
#include "tools/HairDensityDlg.h"
#include "tools/MarkDrawing.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

// 1280 x 960 at 50X, 7 micrometres a pixel: two terminal hairs rooted in
// the picture, one vellus hair rooted in it and a hair passing through.
synthetic::HairScene ThreeRoots() {
    return synthetic::MakeSketchedScene({{{240, 240}, 0.3, 12.0, 0.085},
                                         {{300, 720}, -0.2, 12.0, 0.075},
                                         {{840, 500}, 0.6, 1.2, 0.024},
                                         {{-600, 80}, 0.25, 25.0, 0.070}},
                                        {1280, 960}, 9.0, 12);
}

class DensityProposalTest : public ToolTest {
protected:
    std::unique_ptr<CHairDensity> Open(const cv::Mat& picture) {
        SelectPicture(picture);
        auto w = std::make_unique<CHairDensity>(*session_);
        w->show();
        return w;
    }
    // The client point over picture point `p`.
    static QPoint ClientAt(const CHairDensity& w, cv::Point2f p) {
        const tools::FrameMapping& m = w.Mapping();
        return m.Frame().topLeft() + QPoint(static_cast<int>(p.x / m.XScale() + 0.5),
                                            static_cast<int>(p.y / m.YScale() + 0.5));
    }
    static QString FieldText(const CHairDensity& w, int id) { return w.Field(id)->text(); }
    static QString Proposal(const CHairDensity& w) {
        return w.findChild<QLabel*>("idc" + QString::number(CHairDensity::IDC_PROPOSAL))->text();
    }
    static QString Expected(int proposed, int changed) {
        return GetLangText("IDS_TFMD_PROPOSED").arg(proposed).arg(changed);
    }
};

} // namespace

TEST_F(DensityProposalTest, ProposesTheRootsAsRingsOfTheirKindAndCountsThem) {
    const synthetic::HairScene scene = ThreeRoots();
    auto w = Open(scene.picture);
    EXPECT_EQ(Proposal(*w), "");
    ASSERT_TRUE(w->Propose());
    EXPECT_TRUE(Tips().empty());
    EXPECT_EQ(w->Marks().Proposed(), 3);
    EXPECT_EQ(Proposal(*w), Expected(3, 0));
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_HAIRS), "2");
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_VELLUS), "1");
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_RATIO), "67 : 33");
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_DENSITY),
              "0.05 ± 0.06"); // 3 / 60.75, ± 1.96 sqrt(3) / 60.75
    // Each proposed root near its true root, drawn as a ring: its centre
    // keeps the picture, its rim has the kind's colour.
    for (const tools::PlacedMark& m : w->Marks().Marks()) {
        EXPECT_EQ(m.origin, tools::MarkOrigin::Proposed);
        double nearest = 1e9;
        for (const synthetic::SyntheticHair& h : scene.hairs)
            nearest = std::min(nearest, cv::norm(cv::Point2d(m.at.x, m.at.y) - h.Root()));
        EXPECT_LE(nearest * scene.MmPerPixel(), 0.05);
        const cv::Point c(cvRound(m.at.x), cvRound(m.at.y));
        // The ring is seven pixels of the frame wide.
        const int radius = static_cast<int>(
            std::lround(7 * tools::MarkScaleFor(w->Mapping()).picturePixelsPerFramePixel));
        const cv::Vec3b rim = w->Picture().at<cv::Vec3b>(c.y, c.x + radius);
        const cv::Scalar colour =
            m.kind == tools::DensityMark::Root ? tools::kRootMarkColour : tools::kVellusMarkColour;
        EXPECT_LE(cv::norm(cv::Vec3d(rim[0], rim[1], rim[2]) -
                           cv::Vec3d(colour[0], colour[1], colour[2])),
                  60);
        EXPECT_NE(w->Picture().at<cv::Vec3b>(c.y, c.x), cv::Vec3b(0, 0, 255));
    }
}

TEST_F(DensityProposalTest, TheOperatorRemovesAddsAndSwitchesAndThePageFollows) {
    const synthetic::HairScene scene = ThreeRoots();
    auto w = Open(scene.picture);
    ASSERT_TRUE(w->Propose());
    ASSERT_EQ(w->Marks().Proposed(), 3);
    const auto marks = w->Marks().Marks();
    const auto root = std::find_if(marks.begin(), marks.end(), [](const tools::PlacedMark& m) {
        return m.kind == tools::DensityMark::Root;
    });
    ASSERT_NE(root, marks.end());

    // A click on a proposed mark takes it away.
    ASSERT_TRUE(w->MarkAt(ClientAt(*w, root->at)));
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_HAIRS), "1");
    EXPECT_EQ(Proposal(*w), Expected(3, 1));
    // A click elsewhere adds a mark of the checked kind, drawn as before.
    w->VellusMode()->setChecked(true);
    const cv::Point2f elsewhere(1120, 840);
    ASSERT_TRUE(w->MarkAt(ClientAt(*w, elsewhere)));
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_VELLUS), "2");
    EXPECT_EQ(Proposal(*w), Expected(3, 2));
    const cv::Point added = w->Mapping().ToPicture(ClientAt(*w, elsewhere));
    const tools::MarkSizes sizes = tools::MarkSizesAt(tools::MarkScaleFor(w->Mapping()));
    EXPECT_EQ(w->Picture().at<cv::Vec3b>(added.y, added.x + sizes.densityRadius),
              cv::Vec3b(0, 140, 231));
    // A click on an operator's mark adds another, as ever.
    ASSERT_TRUE(w->MarkAt(ClientAt(*w, elsewhere)));
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_VELLUS), "3");
    // A right click switches a mark's kind, proposed or the operator's.
    ASSERT_TRUE(w->SwitchKindAt(ClientAt(*w, elsewhere)));
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_HAIRS), "2");
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_VELLUS), "2");
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_RATIO), "50 : 50");
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_DENSITY), "0.07 ± 0.06"); // 4 / 60.75
    EXPECT_EQ(Proposal(*w), Expected(3, 4));
    // Switching it back undoes that change; a right click on no mark does nothing.
    ASSERT_TRUE(w->SwitchKindAt(ClientAt(*w, elsewhere)));
    EXPECT_EQ(Proposal(*w), Expected(3, 3));
    EXPECT_FALSE(w->SwitchKindAt(ClientAt(*w, cv::Point2f(1200, 60))));
    // A right click goes the same way through the window.
    auto* view = w->findChild<QWidget*>("idc1123");
    ASSERT_TRUE(view);
    const QPoint client = ClientAt(*w, elsewhere);
    QTest::mouseClick(view, Qt::RightButton, {}, view->mapFrom(w->Client(), client));
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_HAIRS), "2");
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_VELLUS), "2");
}

// Undo goes back one change at a time, through the corrections and the
// proposal itself: a removed ring comes back, and before the proposal only
// the operator's own mark is left, with no shafts and no spread.
TEST_F(DensityProposalTest, UndoTakesBackCorrectionsAndTheProposal) {
    const synthetic::HairScene scene = ThreeRoots();
    auto w = Open(scene.picture);
    const cv::Mat unmarked = w->Picture().clone();
    w->VellusMode()->setChecked(true);
    ASSERT_TRUE(w->MarkAt(ClientAt(*w, cv::Point2f(1120, 840))));
    const cv::Mat oneMark = w->Picture().clone();
    ASSERT_TRUE(w->Propose());
    ASSERT_EQ(w->Marks().Proposed(), 3);
    const cv::Mat proposed = w->Picture().clone();
    ASSERT_TRUE(w->MarkAt(ClientAt(*w, w->Marks().Marks().back().at)));
    EXPECT_EQ(Proposal(*w), Expected(3, 1));

    ASSERT_TRUE(w->UndoButton()->isEnabled());
    w->OnUndo(); // the ring taken away comes back
    EXPECT_EQ(Proposal(*w), Expected(3, 0));
    EXPECT_EQ(cv::norm(w->Picture(), proposed, cv::NORM_INF), 0);
    w->OnUndo(); // the proposal goes
    EXPECT_FALSE(w->Marks().HasProposal());
    EXPECT_EQ(Proposal(*w), "");
    EXPECT_EQ(w->Marks().Marks().size(), 1u);
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_VELLUS), "1");
    EXPECT_TRUE(w->ShowShafts()->isHidden());
    EXPECT_EQ(w->Spread().hairs, 0);
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_MEAN_DIAMETER), "");
    EXPECT_EQ(cv::norm(w->Picture(), oneMark, cv::NORM_INF), 0);
    w->OnUndo(); // the operator's mark
    EXPECT_FALSE(w->Count().HasResults());
    EXPECT_EQ(cv::norm(w->Picture(), unmarked, cv::NORM_INF), 0);
    EXPECT_FALSE(w->UndoButton()->isEnabled());
}

TEST_F(DensityProposalTest, TheShaftsCanBeShownOrHidden) {
    const synthetic::HairScene scene = ThreeRoots();
    auto w = Open(scene.picture);
    EXPECT_TRUE(w->ShowShafts()->isHidden());
    ASSERT_TRUE(w->Propose());
    ASSERT_FALSE(w->ShowShafts()->isHidden());
    ASSERT_TRUE(w->ShowShafts()->isChecked());
    auto shaftPixels = [&] {
        const cv::Mat& p = w->Picture();
        int n = 0;
        for (int y = 0; y < p.rows; ++y)
            for (int x = 0; x < p.cols; ++x)
                n += p.at<cv::Vec3b>(y, x) == cv::Vec3b(255, 220, 120);
        return n;
    };
    EXPECT_GT(shaftPixels(), 500);
    w->ShowShafts()->setChecked(false);
    EXPECT_EQ(shaftPixels(), 0);
    EXPECT_EQ(w->Marks().Proposed(), 3);
}

TEST_F(DensityProposalTest, ShowsAndSavesTheSpreadOfTheDiameters) {
    const synthetic::HairScene scene = ThreeRoots();
    auto w = Open(scene.picture);
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_MEAN_DIAMETER), "");
    ASSERT_TRUE(w->Propose());
    const tools::DiameterSpread& spread = w->Spread();
    EXPECT_EQ(spread.hairs, 4); // every shaft, rooted inside or not
    EXPECT_NEAR(spread.meanMm, (0.085 + 0.075 + 0.024 + 0.070) / 4, 0.012);
    EXPECT_NEAR(spread.thinShare, 0.25, 1e-9); // the vellus hair
    // One of four, with its 95 % interval (Agresti-Coull: 1.96 sqrt(3/8 5/8 / 8)).
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_THIN_HAIRS), "25 ± 34 %");
    // In millimetres, as its caption says.
    EXPECT_TRUE(FieldText(*w, CHairDensity::IDC_MEAN_DIAMETER).contains(" ± "));
    EXPECT_TRUE(w->findChild<QLabel*>("idc1163")->text().endsWith("(mm)"));
    auto* histogram = w->findChild<tools::DiameterHistogram*>(
        "idc" + QString::number(CHairDensity::IDC_HISTOGRAM));
    ASSERT_TRUE(histogram);
    EXPECT_EQ(std::accumulate(histogram->Spread().bins.begin(), histogram->Spread().bins.end(), 0),
              4);
    w->OnSave();
    EXPECT_FALSE(Findings().DensityText.empty());
    EXPECT_EQ(QString::fromStdString(Findings().DiameterSpreadText),
              GetLangText("IDS_TFMD_SPREAD_FINDING")
                  .arg(FieldText(*w, CHairDensity::IDC_MEAN_DIAMETER))
                  .arg(40)
                  .arg(QStringLiteral("25 ± 34")));
}

TEST_F(DensityProposalTest, APictureWithoutHairProposesNoneAndSaysSo) {
    synthetic::HairSceneSpec spec;
    spec.width = 640;
    spec.height = 480;
    spec.seed = 4;
    auto w = Open(synthetic::MakeBareScalp(spec).picture);
    ASSERT_TRUE(w->Propose());
    EXPECT_TRUE(Tips().empty());
    EXPECT_EQ(w->Marks().Proposed(), 0);
    EXPECT_EQ(Proposal(*w), GetLangText("IDS_TFMD_PROPOSE_NONE"));
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_HAIRS), "0");
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_MEAN_DIAMETER), "");
    // Counting by hand after it.
    ASSERT_TRUE(w->MarkAt(w->Mapping().Frame().center()));
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_HAIRS), "1");
    EXPECT_EQ(Proposal(*w), Expected(0, 1));
}

TEST_F(DensityProposalTest, APictureThatCannotBeCountedGivesATipAndLeavesCountingByHand) {
    auto w = Open(cv::Mat(480, 640, CV_8UC3, cv::Scalar(200, 200, 200)));
    ASSERT_TRUE(w->MarkAt(w->Mapping().Frame().center()));
    EXPECT_FALSE(w->Propose());
    EXPECT_EQ(Tips(1), std::vector<QString>{GetLangText("IDS_TFMD_PROPOSE_FAILED")});
    EXPECT_FALSE(w->Marks().HasProposal());
    EXPECT_EQ(Proposal(*w), "");
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_HAIRS), "1");
    ASSERT_TRUE(w->MarkAt(w->Mapping().Frame().center() + QPoint(30, 0)));
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_HAIRS), "2");
}

TEST_F(DensityProposalTest, TheProposeButtonProposesAndStaysOffThePage) {
    const synthetic::HairScene scene = ThreeRoots();
    auto w = Open(scene.picture);
    w->ProposeButton()->click();
    EXPECT_EQ(w->Marks().Proposed(), 3);
    w->OnSave();
    const std::string page = LastSavedPage(Customer() + "/HairDensity/image");
    ASSERT_FALSE(page.empty());
    const QImage saved(QString::fromStdString(page));
    EXPECT_EQ(saved.pixel(w->ProposeButton()->geometry().center()) & 0xFFFFFF, 0xFFFFFFu);
    // The proposal's line is on the page.
    EXPECT_TRUE(
        w->findChild<QLabel*>("idc" + QString::number(CHairDensity::IDC_PROPOSAL))->isVisible());
}

TEST_F(DensityProposalTest, TheVellusAndThinHairLimitsAreSettings) {
    ASSERT_TRUE(platform::WriteIniString(theApp.SetupIniPath(), "analysis", "vellus_limit_um",
                                         std::string_view("10")));
    ASSERT_TRUE(platform::WriteIniString(theApp.SetupIniPath(), "analysis", "thin_hair_limit_um",
                                         std::string_view("80")));
    const synthetic::HairScene scene = ThreeRoots();
    auto w = Open(scene.picture);
    ASSERT_TRUE(w->Propose());
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_HAIRS), "3");
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_VELLUS), "0");
    // All but the 85 µm hair.
    EXPECT_EQ(FieldText(*w, CHairDensity::IDC_THIN_HAIRS), "75 ± 34 %");
    EXPECT_TRUE(w->findChild<QLabel*>("idc1165")->text().contains("80"));
}
