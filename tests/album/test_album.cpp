// The album: every window of the program with realistic content, in each
// of the four languages, with the layout of its controls checked. One test
// per group of windows that share their setting, so each runs in a process
// of its own and the groups run side by side.
#include "app/ProgramCameraLink.h"
#include "app/StartPageDlg.h"
#include "capture/CameraSettings.h"
#include "detect/DetectDlg.h"
#include "detect/Detect_ReportDlg.h"
#include "detect/KnowLedgeDlg.h"
#include "detect/ReportDlg.h"
#include "exam/ConectFailDlg.h"
#include "exam/CreditsDlg.h"
#include "exam/ExamMessages.h"
#include "exam/Gallery.h"
#include "exam/ImageViewDlg.h"
#include "exam/LiveView.h"
#include "exam/RecordingControls.h"
#include "exam/SpotChoice.h"
#include "exam/TimeLapseDlg.h"
#include "exam/VideoPlayerDlg.h"
#include "history/FollowUpDlg.h"
#include "history/FollowUpView.h"
#include "history/ProgressReportDlg.h"
#include "history/VisitHistoryDlg.h"
#include "optics/CalibrationStore.h"
#include "platform/IniProfile.h"
#include "platform/Paths.h"
#include "records/PhotoFrame.h"
#include "records/ProductDlg.h"
#include "records/ProductListDlg.h"
#include "records/Product_DetailsDlg.h"
#include "records/UserDataDlg.h"
#include "records/UserData_DetailsDlg.h"
#include "relaykit/RelayKit.h"
#include "report/PageHeaderControls.h"
#include "report/PresetsFile.h"
#include "report/ReportPage.h"
#include "settings/DetectDetailsDlg.h"
#include "settings/OrganizationSetting.h"
#include "settings/SetupDlg.h"
#include "settings/Setup_CalibrationDlg.h"
#include "settings/Setup_CameraDlg.h"
#include "settings/Setup_DatabaseDlg.h"
#include "settings/Setup_DetectDlg.h"
#include "settings/Setup_HairOffDlg.h"
#include "settings/Setup_ReportDlg.h"
#include "shell/Language.h"
#include "shell/LoadingDlg.h"
#include "shell/MessageBoxDlg.h"
#include "shell/ShippedPictures.h"
#include "shell/TipDlg.h"
#include "shell/VelarixApp.h"
#include "skin/MyListCtrl.h"
#include "tests/album/Album.h"
#include "tests/detect/DetectScreenSamples.h"
#include "tests/exam/ExamTestSupport.h"
#include "tests/history/HistorySamples.h"
#include "tests/history/HistoryScenes.h"
#include "tests/records/RecordSamples.h"
#include "tests/records/RecordsTestSupport.h"
#include "tests/settings/CalibrationScenes.h"
#include "tests/streamkit/SimProcess.h"
#include "tests/support/ModalHelpers.h"
#include "tests/support/TestDataFolder.h"
#include "tests/tools/ToolTestSupport.h"
#include "tools/FigureTexts.h"
#include "tools/HairDensity.h"
#include "tools/HairDensityDlg.h"
#include "tools/HairDiameterDlg.h"
#include "tools/HairMeasure.h"
#include "tools/HairOffDlg.h"
#include "tools/VelarixPicDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <opencv2/imgcodecs.hpp>

namespace {

using ::testing::TestWithParam;

// Indexed by the language index, so English, in row 0 of kAlbumLanguages, takes kClinicSamples[2].
const ClinicSample& ClinicOf(const AlbumLanguage& language) {
    return kClinicSamples[language.index];
}

// On a small screen the examination window takes the screen's own work
// area, as in use; on the full-HD one the album's fixed one.
exam::ExamWindowSetup ExamSetupForThisScreen() {
    exam::ExamWindowSetup setup = NoCameras();
    if (!AlbumScreenSuffix().isEmpty())
        setup.workArea.reset();
    return setup;
}

// The examination window at the album's full-HD work area, or a small
// screen's own.
class AlbumExam : public TestWithParam<AlbumLanguage> {
protected:
    void SetUp() override { data_ = std::make_unique<TestDataFolder>(GetParam().index); }

    // The Wi-Fi camera simulator on a loopback address of this language,
    // this case (`room`) and this screen, so that cases run side by side
    // never share one.
    void StartCamera(int room) {
        const std::string address = AlbumCameraAddress(GetParam(), room);
        EXPECT_TRUE(platform::WriteIniString(theApp.SetupIniPath(), kCameraSection, kWifiAddressKey,
                                             address));
        sim_ = std::make_unique<linktest::SimProcess>(std::vector<std::string>{
            "--address", address, "--size", "1280x960", "--duration", "60"});
        ASSERT_TRUE(sim_->WaitForOutput("listening on", 15000));
    }

    static bool Delivering(CVelarixDlg& w) {
        return w.LiveView()->isVisible() && cv::countNonZero(w.Frame().picture.reshape(1)) > 0;
    }

    // The examination window on the simulator (StartCamera first), showing
    // its pictures; null when none came.
    std::unique_ptr<CVelarixDlg> OpenDelivering() {
        bridge_ = std::make_unique<CRelayKit>();
        exam::ExamWindowSetup setup = ExamSetupForThisScreen();
        setup.bridge = bridge_.get();
        auto w = OpenExamWindow(setup);
        if (!WaitFor([&] { return Delivering(*w); }, 10000))
            return nullptr;
        return w;
    }

    std::unique_ptr<TestDataFolder> data_;
    std::unique_ptr<linktest::SimProcess> sim_;
    std::unique_ptr<CRelayKit> bridge_;
    ModalDriver boxes_;
};

// The window with its magnification menu open where the magnifier opens
// it; the menu is a window of its own, drawn onto the window's picture.
QImage WithMenuOpen(CVelarixDlg& w) {
    w.OnMagnifier();
    QMenu* menu = w.MagnificationMenu();
    EXPECT_TRUE(WaitFor([&] { return menu->isVisible(); }));
    QImage picture = w.grab().toImage();
    const QRect button = w.Control(CVelarixDlg::IDC_MAGNIFIER)->geometry();
    const QPixmap menuPicture = menu->grab();
    // The menu's bottom edge lies 2 pixels above the button and its left edge 15 pixels to the
    // left. With the button at (900, 700) and a menu 120 high, the corner is (885, 578).
    const QPoint corner = button.topLeft() + QPoint(-15, -2 - menuPicture.height());
    // The painter is a temporary, so painting has ended by the semicolon and the picture can be
    // copied from below.
    QPainter(&picture).drawPixmap(corner, menuPicture);
    menu->hide();
    // The menu with the corner of the live picture around it, not the
    // whole window again.
    const QRect around = QRect(corner, menuPicture.size())
                             .united(button)
                             .adjusted(-360, -240, 40, 40)
                             .intersected(picture.rect());
    // The cut is clipped to the picture, since copy would fill any part outside with blank pixels.
    // Going on with the corner (885, 578), a menu 100 wide and a button of 60 x 40 span 885 to 985
    // across and 578 to 740 down; the margins widen that to 525 to 1025 and 338 to 780.
    return picture.copy(around);
}

// The tool windows on the examination of the clinic's customer.
class AlbumTools : public ToolTest, public ::testing::WithParamInterface<AlbumLanguage> {
protected:
    AlbumTools() : ToolTest(GetParam().index) {
        customer_ = CustomerOf(ClinicOf(GetParam()));
        session_ = std::make_unique<session::ExamSession>(customer_, true, theApp.GuestImageRoot);
    }
    void Name(report::PageHeaderControls& header) {
        header.Organization()->setText(QString::fromUtf8(ClinicOf(GetParam()).organization));
    }
};

class AlbumWindows : public TestWithParam<AlbumLanguage> {};

// What the density and diameter windows leave for the overall report after
// measuring at a calibrated scale: each figure with its interval (the
// density's borderline), and the measurements behind them.
void MeasuredAtACalibratedScale(session::ExamSession& session) {
    const optics::Scale scale =
        optics::Scale::Calibrated(optics::Magnification::X50, 8.533, 0.004, "2027-01-03");
    const tools::TextLookup text = [](std::string_view key) { return GetLangTextUtf8(key); };
    const analysis::Measured density{1.24, 0.06}, diameter{0.072, 0.002}, length{12.4, 0.03};
    const auto measured = [&](tools::MeasureKind kind, const analysis::Measured& figure) {
        return tools::FindingFigureText(
            tools::MeasureRatingKey(kind, tools::RateMeasure(figure.value)),
            tools::RateMeasureFigure(figure).borderline, analysis::FormatWithUncertainty(figure, 2),
            "mm", text);
    };
    session.ChangeFindings([&](session::ExamFindings& findings) {
        findings.DensityText =
            tools::FindingFigureText(tools::DensityRatingKey(tools::RateDensity(density.value)),
                                     tools::RateDensityFigure(density).borderline,
                                     analysis::FormatWithUncertainty(density, 2), "/mm²", text);
        findings.DiameterText = measured(tools::MeasureKind::Diameter, diameter);
        findings.LengthText = measured(tools::MeasureKind::Length, length);
    });
    session.AddMeasurement(
        session::MeasuredWith(session::MeasurementKind::Density, density.value, density.u, scale));
    session.AddMeasurement(session::MeasuredWith(session::MeasurementKind::Diameter, diameter.value,
                                                 diameter.u, scale));
    session.AddMeasurement(
        session::MeasuredWith(session::MeasurementKind::Length, length.value, length.u, scale));
}

} // namespace

// The start page, the boxes every window opens (tip, confirmation,
// loading) and the credits box.
TEST_P(AlbumWindows, StartPageAndBoxes) {
    TestDataFolder data(GetParam().index);
    {
        ModalDriver boxes;
        CStartPageDlg page;
        page.SetLanguage(GetParam().index);
        EXPECT_TRUE(AlbumShot(&page, "start_page", GetParam()));
    }
    CTipDlg tip(GetLangText("IDS_SELECTIMG_FIRST"));
    EXPECT_TRUE(AlbumShot(&tip, "tip_box", GetParam()));
    tip.hide();
    // The tip after a save: the page it wrote, and its folder's button.
    const std::string page = theApp.GuestImageRoot + "/20240304091522118_" +
                             std::string(ClinicOf(GetParam()).customer) +
                             "/HairDensity/image/report_20240315142005.bmp";
    CTipDlg saved(report::SavedTipText(page), nullptr,
                  QString::fromStdString(platform::ParentOf(page)));
    EXPECT_TRUE(AlbumShot(&saved, "saved_tip", GetParam()));
    saved.hide();
    CMessageBoxDLg confirm(GetLangText("IDS_DELETE_MAKESURE"));
    EXPECT_TRUE(AlbumShot(&confirm, "confirm_box", GetParam()));
    confirm.hide();
    CLoadingDlg loading;
    EXPECT_TRUE(AlbumShot(&loading, "loading_box", GetParam()));
    loading.hide();
    CCreditsDlg credits;
    EXPECT_TRUE(AlbumShot(&credits, "credits_box", GetParam()));
    credits.hide();
}

TEST_P(AlbumExam, LiveMenuFullScreenAndViewer) {
    ASSERT_NO_FATAL_FAILURE(StartCamera(0));
    auto w = OpenDelivering();
    ASSERT_TRUE(w);
    // A few snapshots for the gallery, some time apart so the scalp moves:
    // two at the crown, two at the left temple.
    for (int i = 0; i < 4; ++i) {
        QTest::qWait(300);
        w->Spot()->ShowSpot(i < 2 ? "crown" : "left_temple");
        w->OnSnap();
    }
    w->OnScale();
    QTest::qWait(200);
    w->OnPlayStop(); // a still picture for the pictures that follow
    EXPECT_TRUE(AlbumShot(w.get(), "exam_live", GetParam()));
    EXPECT_TRUE(SaveAlbumPicture(WithMenuOpen(*w), "exam_magnification_menu", GetParam()));
    w->OnPlayStop();
    w->OnFullScreen();
    QTest::qWait(200);
    EXPECT_TRUE(AlbumShot(w.get(), "exam_fullscreen", GetParam()));
    w->LeaveFullScreen();

    cv::Mat picture = cv::imread(w->Gallery()->PathAt(1));
    ASSERT_FALSE(picture.empty());
    CImageViewDlg viewer(picture);
    viewer.TurnWheel(-1); // 576 x 432
    viewer.TurnWheel(-1);
    EXPECT_TRUE(AlbumShot(&viewer, "image_viewer", GetParam()));
}

// Recording: the window while a clip records (with its indicator), the
// time-lapse box, the window while a time-lapse runs, the gallery with the
// recordings' film marks, and the player on one of them.
TEST_P(AlbumExam, RecordingTimeLapseGalleryAndPlayer) {
    ASSERT_NO_FATAL_FAILURE(StartCamera(1));
    auto w = OpenDelivering();
    ASSERT_TRUE(w);
    for (int i = 0; i < 2; ++i) {
        QTest::qWait(300);
        w->OnSnap();
    }
    w->OnRecord();
    ASSERT_TRUE(w->Recording().Active());
    QTest::qWait(1300); // the indicator has counted a second
    EXPECT_TRUE(AlbumShot(w.get(), "exam_recording", GetParam()));
    QTest::qWait(700);
    w->OnRecord();
    ASSERT_FALSE(w->Recording().Active());
    const std::string clip = w->Recording().LastEnded()->path;

    CTimeLapseDlg box(w->Recording().LastPlan(), w.get());
    EXPECT_TRUE(AlbumShot(&box, "timelapse_box", GetParam()));
    box.hide();
    ASSERT_EQ(
        w->Recording().StartTimeLapse({std::chrono::seconds(1), 20, std::chrono::milliseconds(0)},
                                      w->Cameras().ActiveCameraId()),
        exam::RecordingStart::Started);
    QTest::qWait(2300);
    EXPECT_TRUE(AlbumShot(w.get(), "exam_timelapse", GetParam()));
    w->OnTimeLapse();
    ASSERT_FALSE(w->Recording().Active());
    QTest::qWait(300);
    EXPECT_TRUE(AlbumShot(w.get(), "exam_gallery_recordings", GetParam()));

    CVideoPlayerDlg player(clip, w->Session().CustomerFolder(), w.get());
    ASSERT_TRUE(player.Opened());
    player.SeekTo(player.Position()->maximum() / 2);
    EXPECT_TRUE(AlbumShot(&player, "video_player", GetParam()));
    player.hide();
}

TEST_P(AlbumExam, ConnectingAndConnectFailure) {
    auto w = OpenExamWindow(ExamSetupForThisScreen());
    EXPECT_TRUE(w->Control(CVelarixDlg::IDC_CONNECTING)->isVisible());
    EXPECT_TRUE(AlbumShot(w.get(), "exam_connecting", GetParam()));
    w->HandleCameraMessage(kMsgHttpProbeResult, kProbeNoCamera);
    EXPECT_TRUE(w->FailPanel()->isVisible());
    EXPECT_TRUE(AlbumShot(w.get(), "exam_connect_fail", GetParam(), {w->FailPanel()}));
}

TEST_P(AlbumWindows, Records) {
    TestDataFolder data(GetParam().index);
    ModalDriver boxes;
    {
        // Before the clinic has any product: the picker says where they
        // are added.
        ProductRecord none;
        CProductListDlg empty(&none);
        EXPECT_TRUE(AlbumShot(&empty, "product_picker_empty", GetParam()));
        empty.reject();
    }
    StoreSamples(data, SamplesFor(GetParam().index));

    CustomerRecord current;
    int flag = 0;
    CUserDataDlg customers(&current, &flag);
    customers.show();
    customers.List()->selectRow(1);
    EXPECT_TRUE(AlbumShot(&customers, "customer_register", GetParam()));
    bool shown = false;
    WhenModal<CUserData_DetailsDlg>(boxes, [&](CUserData_DetailsDlg* details) {
        shown = AlbumShot(details, "customer_details", GetParam());
        details->reject();
    });
    customers.OnModify();
    EXPECT_TRUE(shown);
    customers.reject();

    CProductDlg catalogue;
    catalogue.show();
    catalogue.List()->selectRow(1);
    EXPECT_TRUE(AlbumShot(&catalogue, "product_catalogue", GetParam()));
    shown = false;
    WhenModal<CProduct_DetailsDlg>(boxes, [&](CProduct_DetailsDlg* details) {
        shown = AlbumShot(details, "product_details", GetParam());
        details->reject();
    });
    catalogue.OnModify();
    EXPECT_TRUE(shown);
    catalogue.reject();

    ProductRecord chosen;
    CProductListDlg picker(&chosen);
    picker.show();
    picker.List()->selectRow(1);
    EXPECT_TRUE(AlbumShot(&picker, "product_picker", GetParam()));
    picker.reject();
    EXPECT_TRUE(boxes.Tips().empty());
}

// The customer's history, the follow-up of the crown between the first two
// visits in its three ways of showing them, and the progress page.
TEST_P(AlbumWindows, HistoryFollowUpAndProgress) {
    TestDataFolder data(GetParam().index);
    ModalDriver boxes;
    history_scenes::Scene scene = history_scenes::StoreThreeVisits(ClinicOf(GetParam()).customer);
    CVisitHistoryDlg history(scene.customer, *scene.store);
    history.show();
    history.SelectVisit(1);
    EXPECT_TRUE(AlbumShot(&history, "visit_history", GetParam()));

    std::vector<records::Visit> newestFirst(scene.visits.rbegin(), scene.visits.rend());
    CFollowUpDlg followUp(scene.customer, newestFirst, 1);
    followUp.show();
    EXPECT_TRUE(AlbumShot(&followUp, "follow_up_side_by_side", GetParam()));
    followUp.ModeButton(CFollowUpDlg::IDC_OVERLAY)->click();
    followUp.MixSlider()->setValue(50);
    EXPECT_TRUE(AlbumShot(&followUp, "follow_up_overlay", GetParam()));
    followUp.ModeButton(CFollowUpDlg::IDC_BLINK)->click();
    followUp.View()->Blink();
    EXPECT_TRUE(AlbumShot(&followUp, "follow_up_blink", GetParam()));
    followUp.reject();

    CProgressReportDlg progress(scene.customer, scene.visits);
    progress.Header().Organization()->setText(QString::fromUtf8(ClinicOf(GetParam()).organization));
    progress.show();
    EXPECT_TRUE(AlbumShot(&progress, "progress_page", GetParam()));
    EXPECT_TRUE(boxes.Tips().empty());
    // A visit another station is recording is not deleted here.
    CTipDlg inUse(GetLangText("IDS_HISTORY_VISIT_IN_USE"));
    EXPECT_TRUE(AlbumShot(&inUse, "tip_visit_in_use", GetParam()));
    inUse.hide();
}

TEST_P(AlbumTools, TheFourTools) {
    {
        // Counted with the camera's calibration at 50X; the diameters below
        // on the nominal scale.
        const CalibratedAt50X calibrated;
        session_->SetScaleBook(&calibrated);
        session_->SetCamera("usb:1b3f:2247:0001");
        SelectPicture(ScalpPicture(640, 480, 3), "2024-03-15 14-20-05.jpg");
        CHairDensity w(*session_);
        Name(w.Header());
        // The program's proposal, with the spread of the diameters it
        // found, corrected by a few vellus hairs marked by hand.
        EXPECT_TRUE(w.Propose());
        w.VellusMode()->setChecked(true);
        for (const QPoint& p : Clicks(w.Mapping().Frame(), 6, 5))
            w.MarkAt(p);
        EXPECT_TRUE(AlbumShot(&w, "tool_density", GetParam(), {w.Client()}));
        session_->SetScaleBook(nullptr);
    }
    {
        SelectPicture(ScalpPicture(640, 480, 4), "2024-03-15 14-21-05.jpg");
        CHairDiameter w(*session_);
        Name(w.Header());
        const QPoint o = w.Mapping().Frame().topLeft();
        auto drag = [&](QPoint from, QPoint to) {
            w.PressAt(o + from);
            w.MoveTo(o + (from + to) / 2);
            w.MoveTo(o + to);
            return w.ReleaseAt(o + to);
        };
        // Short drags across the picture until three of them crossed one
        // hair each (the picture is always the same: so are the three).
        int measured = 0;
        for (int y = 40; y < 440 && measured < 3; y += 37)
            for (int x = 60; x < 600 && measured < 3; x += 53)
                measured += drag({x, y - 14}, {x + 4, y + 14}) ? 1 : 0;
        EXPECT_EQ(measured, 3);
        w.LengthMode()->setChecked(true);
        drag({60, 380}, {300, 330});
        w.DiameterMode()->setChecked(true);
        EXPECT_TRUE(AlbumShot(&w, "tool_diameter", GetParam(), {w.Client()}));
    }
    {
        SelectPicture(ScalpPicture(640, 480, 5), "2024-03-15 14-22-05.jpg");
        CHairOffDlg w(*session_);
        Name(w.Header());
        EXPECT_TRUE(w.ChooseAt(w.PatternRect(4).center()));
        EXPECT_TRUE(AlbumShot(&w, "tool_hairloss", GetParam(), {w.Client()}));
    }
    {
        // Four snapshots: the three above and one more.
        WritePicture(Customer(), "2024-03-15 14-23-05.jpg", ScalpPicture(640, 480, 23));
        CVelarixPicDlg w(*session_);
        Name(w.Header());
        EXPECT_TRUE(AlbumShot(&w, "tool_comparison", GetParam(), {w.Client()}));
    }
}

// The detection window, both reports and the knowledge viewer, each on an
// examination of its own.
TEST_P(AlbumWindows, DetectionReportsAndKnowledge) {
    const ClinicSample& s = ClinicOf(GetParam());
    {
        ScreenFixture f(s);
        CDetectDlg window(0, f.Picture(), f.Session());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        bool shot = false;
        // Choosing a type opens its report over the window.
        WhenModal<CDetect_ReportDlg>(f.Boxes(), [&](CDetect_ReportDlg* report) {
            shot = AlbumShot(&window, "detection", GetParam());
            report->reject();
        });
        window.Types()->selectRow(4);
        ASSERT_TRUE(WaitFor([&] { return shot; }, 10000));
    }
    {
        ScreenFixture f(s);
        CDetect_ReportDlg report(f.Session(), f.Entries(0)[4], f.Picture());
        report.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&report));
        WhenModal<CProductListDlg>(f.Boxes(), [](CProductListDlg* picker) {
            picker->List()->selectRow(0);
            picker->OnChoose();
        });
        report.OnChooseProduct();
        EXPECT_FALSE(report.ProductPhoto().empty());
        EXPECT_TRUE(AlbumShot(&report, "category_report", GetParam()));
    }
    {
        ScreenFixture f(s);
        f.CompleteExamination(s);
        MeasuredAtACalibratedScale(f.Session());
        CReportDlg report(f.Session());
        report.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&report));
        report.Advice()->setPlainText(QString::fromUtf8(s.advice));
        EXPECT_TRUE(AlbumShot(&report, "overall_report", GetParam(), {report.Client()}));
        report.hide();

        // Examined before: the change at the crown and the front since then.
        records::Visit earlier = history_samples::VisitOn(
            0, {history_samples::Count("crown", 118, 60.75, 0.005, {0.06, 0.05, 0.028, 0.07}),
                history_samples::Count("front", 96, 60.75, 0.005, {0.055, 0.065, 0.06})});
        f.Session().SetEarlierVisits({earlier});
        for (const auto& [spot, hairs, mean] :
             {std::tuple{"crown", 142, 0.064}, std::tuple{"front", 99, 0.061}}) {
            f.Session().AddSnapshot(std::string("/now/") + spot + ".bmp", std::string(spot));
            session::Measurement m = session::MeasuredWith(
                session::MeasurementKind::Density, hairs / 60.75, f.Session().CurrentScale());
            for (int i = 0; i < hairs; ++i)
                m.marks.push_back({double(i), double(i), "terminal"});
            m.diametersMm = {mean, mean + 0.004, mean - 0.004, mean + 0.002};
            f.Session().AddMeasurement(m);
        }
        CReportDlg since(f.Session());
        since.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&since));
        since.Advice()->setPlainText(QString::fromUtf8(s.advice));
        EXPECT_TRUE(
            AlbumShot(&since, "overall_report_since_last_visit", GetParam(), {since.Client()}));

        CKnowLedgeDlg viewer;
        viewer.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
        EXPECT_TRUE(AlbumShot(&viewer, "knowledge_viewer", GetParam()));
    }
}

TEST_P(AlbumWindows, SettingsPagesAndEntryEditor) {
    constexpr int kShownCategory = 3; // sebaceous glands
    TestDataFolder data(GetParam().index);
    ModalDriver boxes;
    shell::InstallShippedPictures(theApp.ProgramFolder);
    ASSERT_EQ(
        settings::SaveOrganizationName(report::PresetsFile::Prepared(theApp.ProgramFolder).Path(),
                                       ClinicOf(GetParam()).organization),
        settings::OrganizationSave::Saved);
    CRelayKit bridge;
    app::ProgramCameraLink cameras(bridge, theApp.SetupIniPath());
    CSetupDlg window(nullptr, &cameras);
    window.show();

    window.ChooseTab(CSetupDlg::IDC_TAB_DETECT);
    CSetup_DetectDlg* detect = window.DetectPage();
    detect->ChooseCategory(kShownCategory);
    detect->List()->selectRow(1);
    EXPECT_TRUE(detect->Picture()->ShowsPicture());
    EXPECT_TRUE(AlbumShot(&window, "settings_detect", GetParam(), {detect}));

    const records::KnowledgeRecord& entry = detect->Entries(kShownCategory)[1];
    CDetectDetailsDlg editor(CDetectDetailsDlg::kModify, kShownCategory, entry, detect);
    EXPECT_TRUE(AlbumShot(&editor, "knowledge_entry_editor", GetParam()));
    editor.reject();

    window.ChooseTab(CSetupDlg::IDC_TAB_HAIROFF);
    EXPECT_TRUE(AlbumShot(&window, "settings_hairoff", GetParam(), {window.HairOffPage()}));
    window.ChooseTab(CSetupDlg::IDC_TAB_REPORT);
    EXPECT_TRUE(AlbumShot(&window, "settings_report", GetParam(), {window.ReportPage()}));
    window.ChooseTab(CSetupDlg::IDC_TAB_DATABASE);
    EXPECT_TRUE(AlbumShot(&window, "settings_database", GetParam(), {window.DatabasePage()}));
    window.ChooseTab(CSetupDlg::IDC_TAB_CAMERA);
    EXPECT_TRUE(AlbumShot(&window, "settings_camera", GetParam(), {window.CameraPage()}));
    EXPECT_TRUE(boxes.Tips().empty());
}

// The calibration window as the examination window opens it (the lines
// found on a 50X snapshot, a 200X calibration stored), and the settings
// window's tab listing both magnifications.
TEST_P(AlbumWindows, CalibrationWindowAndTab) {
    TestDataFolder data(GetParam().index);
    ModalDriver boxes;
    optics::CalibrationStore store(theApp.ProgramFolder);
    ASSERT_TRUE(store.Load());
    {
        const auto window = CalibrationWindowWithLinesFound(store);
        ASSERT_TRUE(window);
        EXPECT_TRUE(AlbumShot(window.get(), "calibration", GetParam(), {window->Page()}));
        ASSERT_TRUE(window->Page()->Accept());
    }
    CRelayKit bridge;
    app::ProgramCameraLink cameras(bridge, theApp.SetupIniPath());
    CSetupDlg settings(nullptr, &cameras, &store);
    settings.show();
    settings.ChooseTab(CSetupDlg::IDC_TAB_CALIBRATION);
    settings.CalibrationPage()->StoredList()->selectRow(0);
    EXPECT_TRUE(
        AlbumShot(&settings, "settings_calibration", GetParam(), {settings.CalibrationPage()}));
    EXPECT_TRUE(boxes.Tips().empty());
}

// Each suite needs its own instantiation, or its tests never run. Four tests here, two in
// AlbumExam and one in AlbumTools, each in four languages, make 28 in all, with names such as
// Languages/AlbumWindows.Records/ko.
INSTANTIATE_TEST_SUITE_P(Languages, AlbumWindows, ::testing::ValuesIn(kAlbumLanguages),
                         AlbumLanguageName);
INSTANTIATE_TEST_SUITE_P(Languages, AlbumExam, ::testing::ValuesIn(kAlbumLanguages),
                         AlbumLanguageName);
INSTANTIATE_TEST_SUITE_P(Languages, AlbumTools, ::testing::ValuesIn(kAlbumLanguages),
                         AlbumLanguageName);
