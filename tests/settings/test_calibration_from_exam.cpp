// Calibration from the examination window, end to end: the Wi-Fi camera
// simulator shows a stage micrometer, the operator takes a snapshot and
// calibrates at 50X and at 200X from the button beside the tools; the live
// scale and every tool then measure with the calibrated scale and say so;
// the calibrations are there after a restart; deleted in the settings
// window, the nominal scale stands again and the pages say that too.
#include "app/ExamTools.h"
#include "capture/CameraSettings.h"
#include "detect/ReportDlg.h"
#include "exam/ExamControls.h"
#include "exam/LiveView.h"
#include "exam/SpotChoice.h"
#include "optics/CalibrationStore.h"
#include "platform/IniProfile.h"
#include "platform/Paths.h"
#include "relaykit/RelayKit.h"
#include "settings/CalibrationDlg.h"
#include "settings/SetupDlg.h"
#include "settings/Setup_CalibrationDlg.h"
#include "shell/FileDialogs.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"
#include "skin/GdipButton.h"
#include "skin/MyListCtrl.h"
#include "tests/exam/ExamTestSupport.h"
#include "tests/streamkit/SimProcess.h"
#include "tests/support/ModalHelpers.h"
#include "tests/support/TestDataFolder.h"
#include "tests/synthetic/MicrometerPicture.h"
#include "tools/HairDensityDlg.h"
#include "tools/HairDiameterDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

namespace {

constexpr const char* kAddress = "127.0.6.41";
// The id calibrations are stored and looked up under: kAddress behind a "wifi:" prefix, so the two
// constants must change together.
constexpr const char* kCamera = "wifi:127.0.6.41";

// The 0.1 mm division has to match the one the page starts with, as no test here types another; a
// mismatch would change the measured pixels per millimetre by the same ratio.
cv::Mat Micrometer(double pxPerMm, std::uint64_t seed) {
    return synthetic::SnapshotOfMicrometer(pxPerMm, 0.1, seed, -6.0, 0, 0);
}

class CalibrationFromExamTest : public DataFolderTest {
protected:
    // EXPECT rather than ASSERT, because a fatal assertion returns from its function and cannot be
    // used in a constructor.
    CalibrationFromExamTest() : store_(theApp.ProgramFolder) { EXPECT_TRUE(store_.Load()); }

    // Must run before OpenExam: the window needs the address in the ini file and a simulator
    // already listening. The ASSERTs leave just this function, so the caller wraps it in
    // ASSERT_NO_FATAL_FAILURE. PNG keeps the slide's pixels exact on their way to the simulator.
    void StartCamera(const cv::Mat& shows) {
        const std::string picture = data_.File("slide.png");
        ASSERT_TRUE(cv::imwrite(picture, shows));
        ASSERT_TRUE(platform::WriteIniString(theApp.SetupIniPath(), kCameraSection, kWifiAddressKey,
                                             kAddress));
        sim_ = std::make_unique<linktest::SimProcess>(
            std::vector<std::string>{"--address", kAddress, "--image", picture, "--size", "640x480",
                                     "--quality", "100", "--duration", "60"});
        ASSERT_TRUE(sim_->WaitForOutput("listening on", 20000)) << sim_->Errors();
    }
    // Starts from the setup without cameras and adds the bridge, through which the simulated
    // camera is reached. The setup holds plain addresses, so store and tools must outlive the
    // window returned.
    std::unique_ptr<CVelarixDlg> OpenExam(optics::CalibrationStore& store,
                                          app::ExamToolWindows& tools) {
        exam::ExamWindowSetup setup = NoCameras();
        setup.bridge = &bridge_;
        setup.tools = &tools;
        setup.scales = &store;
        return OpenExamWindow(setup);
    }
    static bool Delivering(CVelarixDlg& w) {
        // countNonZero takes single-channel pictures, hence reshape(1). A wholly black frame does
        // not count as delivered, and the camera must be the simulator's.
        return w.LiveView()->isVisible() && cv::countNonZero(w.Frame().picture.reshape(1)) > 0 &&
               w.Cameras().ActiveCameraId() == kCamera;
    }
    // The calibration button: in its window, `act` on the page, then the
    // window closes. False when no window came.
    bool Calibrate(CVelarixDlg& w, std::function<void(CSetup_CalibrationDlg&)> act) {
        bool opened = false;
        // Registered before the click, which opens the window and comes back once it is closed.
        // The handler refers to locals of this call, so it is meant for this one click. For a
        // modal window of another kind it returns false and leaves it to the driver.
        boxes_.OnModal([&](QWidget* modal) {
            auto* window = qobject_cast<CCalibrationDlg*>(modal);
            if (!window)
                return false;
            opened = true;
            act(*window->Page());
            // Closing by reject does not undo what `act` accepted: Accept has already written to
            // the store.
            window->reject();
            return true;
        });
        w.Button(exam::IDC_CALIBRATE)->click();
        return opened;
    }

    optics::CalibrationStore store_;
    CRelayKit bridge_;
    std::unique_ptr<linktest::SimProcess> sim_;
    ModalDriver boxes_;
};

QString ScaleNoteOf(tools::ToolWindow& w) {
    return w.ScaleNoteLabel()->text();
}

} // namespace

TEST_F(CalibrationFromExamTest, CalibratedAtBothMagnificationsUsedEverywhereAndDeletedAgain) {
    // 76 px/mm makes the 640 pixels 8.42 mm wide, 6 % under the nominal 9 mm. That is within the
    // 15 % allowed without a question, so Accept needs no prepared answer.
    ASSERT_NO_FATAL_FAILURE(StartCamera(Micrometer(76, 3)));
    // Declared outside the block so that it outlives the examination window, which holds its
    // address.
    app::ExamToolWindows tools(&store_);
    {
        auto w = OpenExam(store_, tools);
        ASSERT_TRUE(w->Button(exam::IDC_CALIBRATE));
        EXPECT_TRUE(w->Button(exam::IDC_CALIBRATE)->isVisible());
        // A snapshot needs a delivered frame, so wait for one before OnSnap.
        ASSERT_TRUE(WaitFor([&] { return Delivering(*w); }, 15000));
        EXPECT_FALSE(w->CurrentScale().IsCalibrated());

        // 50X: a snapshot of the slide, calibrated from the selected picture.
        w->OnSnap();
        // The snapshot becomes the session's selected picture, which OnSelectedPicture measures in
        // the calibration page below.
        ASSERT_FALSE(w->Session().SelectedPicture().empty());
        // Copied out while the window is open; the page is not to be used after Calibrate returns.
        QString cameraShown;
        ASSERT_TRUE(Calibrate(*w, [&](CSetup_CalibrationDlg& page) {
            cameraShown = page.CameraBox()->currentText();
            EXPECT_FALSE(page.CameraBox()->isEnabled());
            EXPECT_EQ(page.MagnificationBox()->currentText(), "50X");
            page.OnSelectedPicture();
            EXPECT_TRUE(page.Accept());
        }));
        EXPECT_EQ(cameraShown, GetLangText("IDS_CAMERA_WIFI_AT").replace("%1", kAddress));
        const auto at50 = store_.Find(kCamera, optics::Magnification::X50);
        ASSERT_TRUE(at50);
        // The camera delivered the slide as drawn (640 x 480): its scale.
        EXPECT_NEAR(at50->pxPerMm, 76, 76 * 0.005);
        // The live scale uses it at once, and its caption says so.
        EXPECT_TRUE(w->CurrentScale().IsCalibrated());
        // 640 / 76 is 8.42 mm. The 0.5 % allowed on the pixels per millimetre shifts that by about
        // 0.04 mm, just inside this tolerance.
        EXPECT_NEAR(w->CurrentScale().FieldWidthMm(), 640 / 76.0, 0.05);
        EXPECT_EQ(w->ScaleCaption()->text(),
                  GetLangText("IDS_SCALE_CALIBRATED")
                      .replace("%1", "50X")
                      .replace("%2", QString::fromStdString(at50->date)));

        // 200X: a picture of the customer's folder.
        w->ChooseMagnification(CVelarixDlg::ID_MAGNIFICATION_200);
        // Calibrations belong to a camera and a magnification together, so the one at 50X must not
        // carry over to 200X.
        EXPECT_FALSE(w->CurrentScale().IsCalibrated());
        const std::string slide200 =
            platform::JoinPath(w->Session().CustomerFolder(), "slide 200X.jpg");
        ASSERT_TRUE(cv::imwrite(slide200, Micrometer(310, 8)));
        // Queued before the page asks for a file, so that no real dialog opens and waits. The
        // folder the dialog would have started in is recorded and compared below, before the
        // answers are cleared.
        shell::QueueFileDialogAnswers({slide200});
        ASSERT_TRUE(Calibrate(*w, [&](CSetup_CalibrationDlg& page) {
            EXPECT_EQ(page.MagnificationBox()->currentText(), "200X");
            page.OnChoosePicture();
            EXPECT_TRUE(page.Accept());
        }));
        EXPECT_EQ(shell::AnsweredFileDialogFolders(),
                  std::vector<std::string>{w->Session().CustomerFolder()});
        shell::ClearFileDialogAnswers();
        EXPECT_TRUE(w->CurrentScale().IsCalibrated());
        EXPECT_NEAR(w->CurrentScale().FieldWidthMm(), 640 / 310.0, 0.01);

        // The tools measure with it and name it.
        w->Session().SelectPicture(slide200);
        CHairDiameter diameter(w->Session());
        diameter.MagnificationBox()->setCurrentIndex(1);
        EXPECT_TRUE(
            ScaleNoteOf(diameter).contains(GetLangText("IDS_SCALE_NOTE_CALIBRATED")
                                               .replace("%1", QString::fromStdString(at50->date))));
        CHairDensity density(w->Session());
        EXPECT_TRUE(ScaleNoteOf(density).contains(GetLangText("IDS_PLUSMINUS_95")));
        // 640 / 76 mm across, three quarters as high, with its uncertainty.
        const double area = (640 / 76.0) * (640 / 76.0) * 0.75;
        // The field reads "area ± uncertainty", so the number is what stands before the first
        // space. Expected is 8.42 x 6.32 = 53.2 mm²; the nominal 9 mm would give 60.75 and the
        // 200X scale about 3.2, both far outside the tolerance. The tool is therefore measuring at
        // 50X, although the 200X slide is selected.
        const QString areaText = density.Field(CHairDensity::IDC_AREA)->text();
        EXPECT_NEAR(areaText.section(QLatin1Char(' '), 0, 0).toDouble(), area, 0.3)
            << areaText.toStdString();
        EXPECT_TRUE(density.Field(CHairDensity::IDC_AREA)->text().contains(QStringLiteral(" ± ")));
        // The centre of the mapped frame lies on the picture whatever the window's size, so the
        // mark is accepted.
        ASSERT_TRUE(density.MarkAt(density.Mapping().Frame().center()));
        density.OnSave();
        ASSERT_EQ(w->Session().Measurements().size(), 1u);
        // The measurement carries its scale's origin and date itself, for use after the tool
        // window is gone.
        EXPECT_EQ(w->Session().Measurements()[0].scaleOrigin, optics::ScaleOrigin::Calibrated);
        EXPECT_EQ(w->Session().Measurements()[0].scaleDate, at50->date);
        // The overall report names the scale of what was measured.
        CReportDlg report(w->Session());
        // The report is not shown here, so isVisible() would be false for each of its children;
        // isVisibleTo asks whether the note would appear along with the report.
        EXPECT_TRUE(report.ScaleNote()->isVisibleTo(&report));
        EXPECT_TRUE(report.ScaleNote()->text().contains(
            GetLangText("IDS_SCALE_NOTE_CALIBRATED")
                .replace("%1", QString::fromStdString(at50->date))));
        EXPECT_TRUE(report.Caption(1)->text().contains(QStringLiteral(" ± ")))
            << report.Caption(1)->text().toStdString();
        w->reject();
    }

    // The program starts again: its store reads both calibrations back.
    optics::CalibrationStore again(theApp.ProgramFolder);
    ASSERT_TRUE(again.Load());
    EXPECT_TRUE(again.Find(kCamera, optics::Magnification::X50));
    EXPECT_TRUE(again.Find(kCamera, optics::Magnification::X200));
    session::ExamSession examination(CustomerRecord{}, false, theApp.GuestImageRoot);
    // The session is given the store's address and the camera id, and looks scales up by both. The
    // checks after the deletion rely on it asking the store afresh.
    examination.SetScaleBook(&again);
    examination.SetCamera(kCamera);
    EXPECT_TRUE(examination.ScaleAt(optics::Magnification::X50).IsCalibrated());
    EXPECT_TRUE(examination.ScaleAt(optics::Magnification::X200).IsCalibrated());

    // Deleted in the settings window's tab: the nominal scale stands again
    // and the pages say so.
    {
        // The window gets the same store object as the session. Without one it would read the data
        // folder into a store of its own, and `again` would still hold the deleted entry.
        CSetupDlg settings(nullptr, nullptr, &again);
        settings.ChooseTab(CSetupDlg::IDC_TAB_CALIBRATION);
        CSetup_CalibrationDlg* page = settings.CalibrationPage();
        ASSERT_EQ(page->StoredList()->rowCount(), 2);
        page->StoredList()->selectRow(0); // 50X
        // The answer is set before DeleteSelected asks; 1 confirms, while 2 would decline and keep
        // the entry.
        boxes_.AnswerConfirms({1});
        ASSERT_TRUE(page->DeleteSelected());
    }
    EXPECT_FALSE(again.Find(kCamera, optics::Magnification::X50));
    // The session was not told of the deletion: it sees the change through the shared store, and
    // the 200X entry is untouched.
    EXPECT_FALSE(examination.ScaleAt(optics::Magnification::X50).IsCalibrated());
    EXPECT_TRUE(examination.ScaleAt(optics::Magnification::X200).IsCalibrated());
    const std::string picture = platform::JoinPath(examination.CustomerFolder(), "scalp.jpg");
    ASSERT_TRUE(cv::imwrite(picture, cv::Mat(480, 640, CV_8UC3, cv::Scalar(150, 160, 200))));
    examination.SelectPicture(picture);
    CHairDensity density(examination);
    EXPECT_TRUE(ScaleNoteOf(density).contains(GetLangText("IDS_SCALE_NOTE_NOMINAL")));
    EXPECT_TRUE(ScaleNoteOf(density).contains(GetLangText("IDS_PLUSMINUS_95_NOMINAL")));
    // The nominal field is 9 mm wide and three quarters as high: 9 x 6.75 = 60.75 mm². Compared as
    // a whole text, this also shows that no ± part follows a nominal area.
    EXPECT_EQ(density.Field(CHairDensity::IDC_AREA)->text(), "60.75");
    ASSERT_TRUE(density.MarkAt(density.Mapping().Frame().center()));
    density.OnSave();
    ASSERT_FALSE(examination.Measurements().empty());
    EXPECT_EQ(examination.Measurements().back().scaleOrigin, optics::ScaleOrigin::Nominal);
    CReportDlg report(examination);
    EXPECT_TRUE(report.ScaleNote()->text().contains(GetLangText("IDS_SCALE_NOTE_NOMINAL")));
    EXPECT_TRUE(report.ScaleNote()->text().contains(GetLangText("IDS_PLUSMINUS_95_NOMINAL")));
}

TEST_F(CalibrationFromExamTest, TheButtonNeedsACamera) {
    app::ExamToolWindows tools(&store_);
    // Unlike OpenExam, this sets no bridge and starts no simulator, so the window has no camera to
    // calibrate for.
    exam::ExamWindowSetup setup = NoCameras();
    setup.tools = &tools;
    auto w = OpenExamWindow(setup);
    // Right of the spot choice, as high as the recording buttons beside the
    // gallery, clear of every other control.
    CGdipButton* button = w->Button(exam::IDC_CALIBRATE);
    ASSERT_TRUE(button);
    const QRect at = button->geometry();
    // QRect::right() is the last column inside the rectangle, so a greater left edge already means
    // no overlap: a box at 10 and 100 wide ends at 109, and a button at 110 passes.
    EXPECT_GT(at.left(), w->Spot()->geometry().right());
    EXPECT_EQ(at.top(), w->Button(exam::IDC_RECORD)->geometry().top());
    EXPECT_EQ(at.height(), w->Button(exam::IDC_RECORD)->geometry().height());
    EXPECT_TRUE(w->rect().contains(at));
    for (const exam::ExamButtonRow& row : exam::kExamButtons) {
        const CGdipButton* other = w->Button(row.id);
        // The button would intersect itself, an id may have no button in this window, and a hidden
        // button takes up no visible room, so these are skipped.
        if (row.id != exam::IDC_CALIBRATE && other && other->isVisible()) {
            EXPECT_FALSE(at.intersects(other->geometry())) << row.id;
        }
    }
    EXPECT_FALSE(at.intersects(w->Spot()->geometry()));
    // False means that no calibration window opened; the empty callback is there just to fill the
    // parameter. The click must give the tip about the missing device instead.
    EXPECT_FALSE(Calibrate(*w, [](CSetup_CalibrationDlg&) {}));
    // Fatal, because back() on an empty list is undefined.
    ASSERT_FALSE(boxes_.Tips().empty());
    EXPECT_EQ(boxes_.Tips().back(), GetLangText("IDS_DEVICE_DISCON"));
}
