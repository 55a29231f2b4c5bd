// The calibration page and window: a calibration made from a synthetic
// micrometer picture at both magnifications and kept in the data folder
// after a restart, the lines found drawn over the picture, the question
// for a result far from the nominal scale, the tip for a picture without a
// scale, the stored calibrations listed and deleted, the settings window's
// tab, and the page laid out in all four languages.
#include "optics/CalibrationStore.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "settings/CalibrationDlg.h"
#include "settings/CalibrationMaking.h"
#include "settings/CalibrationSettings.h"
#include "settings/SetupDlg.h"
#include "settings/Setup_CalibrationDlg.h"
#include "shell/FileDialogs.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"
#include "skin/GdipButton.h"
#include "skin/MyListCtrl.h"
#include "tests/settings/CalibrationScenes.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/ModalHelpers.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDataFolder.h"
#include "tests/synthetic/HairPicture.h"
#include "tests/synthetic/MicrometerPicture.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <cmath>
#include <filesystem>

namespace {

using optics::Magnification;

constexpr const char* kCamera = "usb:1b3f:2247:0001";

// A slide of 10 mm in 0.1 mm under the camera, `pxPerMm` pixels per
// millimetre on a 640 x 480 picture, turned a little, with a camera's
// blur, noise, dust and JPEG.
cv::Mat Micrometer(double pxPerMm, double divisionMm = 0.1, std::uint64_t seed = 2) {
    return synthetic::SnapshotOfMicrometer(pxPerMm, divisionMm, seed);
}

class CalibrationPageTest : public DataFolderTest {
protected:
    CalibrationPageTest() : store_(theApp.ProgramFolder) { EXPECT_TRUE(store_.Load()); }

    settings::CalibrationContext Context(Magnification m = Magnification::X50) {
        settings::CalibrationContext c;
        c.store = &store_;
        c.cameras = {kCamera};
        c.cameraFixed = true;
        c.magnification = m;
        c.pictureFolder = theApp.GuestImageRoot;
        return c;
    }
    std::string Write(const std::string& name, const cv::Mat& picture) {
        const std::string folder = platform::JoinPath(theApp.GuestImageRoot, "Guest");
        EXPECT_TRUE(platform::MakeDirectories(folder));
        const std::string path = platform::JoinPath(folder, name);
        EXPECT_TRUE(cv::imwrite(path, picture));
        return path;
    }
    static void ChooseMagnification(CSetup_CalibrationDlg& page, Magnification m) {
        page.MagnificationBox()->setCurrentIndex(optics::MagnificationIndex(m));
    }
    static void ChooseDivision(CSetup_CalibrationDlg& page, const char* typed) {
        page.DivisionBox()->setEditText(QString::fromUtf8(typed));
    }

    optics::CalibrationStore store_;
    ModalDriver boxes_;
};

} // namespace

TEST(CalibrationMaking, DivisionsTypedOrChosen) {
    struct Case {
        const char* text;
        std::optional<double> mm;
    } cases[] = {
        {"0.01 mm", 0.01},
        {"0.1", 0.1},
        {"0,1", 0.1},
        {" 0.01mm ", 0.01},
        {"1", 1.0},
        {"0", std::nullopt},
        {"-0.1", std::nullopt},
        {"2", std::nullopt},
        {"", std::nullopt},
        {"0.1 µm", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings::ParseDivisionMm(c.text), c.mm) << c.text;
    for (double mm : settings::kDivisionPresetsMm)
        EXPECT_EQ(settings::ParseDivisionMm(settings::DivisionText(mm)), mm);
}

TEST(CalibrationMaking, AnAttemptAgainstTheNominalScale) {
    // 60 px/mm on 640 pixels: 10.67 mm across, 18.5 % more than 9 mm.
    const settings::CalibrationAttempt far = settings::AttemptCalibration(
        Micrometer(60), 0.1, kCamera, Magnification::X50, "2027-01-03");
    ASSERT_TRUE(far.Found());
    EXPECT_NEAR(far.calibration.pxPerMm, 60, 0.3);
    EXPECT_NEAR(far.fromNominal, 640 / 60.0 / 9.0 - 1, 0.005);
    EXPECT_TRUE(far.NeedsConfirmation());
    EXPECT_EQ(far.calibration.cameraId, kCamera);
    EXPECT_EQ(far.calibration.date, "2027-01-03");
    EXPECT_EQ(far.calibration.pictureWidth, 640);
    EXPECT_DOUBLE_EQ(far.calibration.divisionMm, 0.1);
    const settings::CalibrationAttempt near = settings::AttemptCalibration(
        Micrometer(75), 0.1, kCamera, Magnification::X50, "2027-01-03");
    ASSERT_TRUE(near.Found());
    EXPECT_FALSE(near.NeedsConfirmation());
    // A skin picture holds no scale.
    const settings::CalibrationAttempt none = settings::AttemptCalibration(
        synthetic::DrawBareSkin(640, 480, 3), 0.1, kCamera, Magnification::X50, "2027-01-03");
    EXPECT_FALSE(none.Found());
    EXPECT_EQ(none.failure, analysis::CalibrationFailure::NoScale);
    EXPECT_STREQ(settings::CalibrationFailureTipKey(none.failure), "IDS_CALIB_NO_SCALE");
}

TEST_F(CalibrationPageTest, CamerasAreNamedByKindAndIdentity) {
    const settings::LanguageText text = [](std::string_view key) { return GetLangTextUtf8(key); };
    EXPECT_EQ(settings::CameraText("usb:1b3f:2247:0001", text), "USB camera 1b3f:2247 (0001)");
    EXPECT_EQ(settings::CameraText("usb:058f:0362:", text), "USB camera 058f:0362");
    EXPECT_EQ(settings::CameraText("wifi:127.0.0.1", text), "Wi-Fi camera at 127.0.0.1");
    EXPECT_EQ(settings::CameraText("http:127.0.0.1:8080", text), "HTTP camera at 127.0.0.1:8080");
    EXPECT_EQ(settings::PxPerMmText(75.04, 0.11), "75.04 ± 0.22");
}

TEST_F(CalibrationPageTest, MadeAtBothMagnificationsAndKeptAfterARestart) {
    const std::string at50 = Write("slide 50X.jpg", Micrometer(75));
    const std::string at200 = Write("slide 200X.jpg", Micrometer(300, 0.1, 5));
    {
        settings::CalibrationContext context = Context();
        context.selectedPicture = at50;
        CSetup_CalibrationDlg page(context);
        EXPECT_FALSE(page.CameraBox()->isEnabled()) << "the camera in use only";
        EXPECT_EQ(page.DivisionBox()->currentText(), "0.1 mm");
        page.OnSelectedPicture();
        ASSERT_TRUE(page.Attempt().Found());
        EXPECT_NEAR(page.Attempt().calibration.pxPerMm, 75, 0.4);
        // The lines found are drawn over the picture for the operator to judge.
        EXPECT_EQ(page.Shown().size(), cv::Size(640, 480));
        cv::Mat green;
        cv::inRange(page.Shown(), cv::Scalar(0, 150, 0), cv::Scalar(120, 255, 120), green);
        EXPECT_GT(cv::countNonZero(green), 2000);
        EXPECT_EQ(page.PictureCaption(), GetLangText("IDS_CALIB_LINES_SHOWN"));
        EXPECT_TRUE(page.ResultText().contains(QStringLiteral("75.")));
        ASSERT_TRUE(page.Accept());
        EXPECT_TRUE(boxes_.Confirms().empty()) << "within 15 % of the nominal: no question";

        ChooseMagnification(page, Magnification::X200);
        shell::QueueFileDialogAnswers({at200});
        page.OnChoosePicture();
        EXPECT_EQ(shell::AnsweredFileDialogFolders(),
                  std::vector<std::string>{theApp.GuestImageRoot});
        shell::ClearFileDialogAnswers();
        ASSERT_TRUE(page.Attempt().Found());
        ASSERT_TRUE(page.Accept());
        EXPECT_EQ(page.StoredList()->rowCount(), 2);
        EXPECT_EQ(page.StoredList()->item(0, 2)->text(), "50X");
        EXPECT_EQ(page.StoredList()->item(1, 2)->text(), "200X");
        EXPECT_TRUE(boxes_.Tips().empty());
    }
    // The program starts again: the table and its pictures are in the data folder.
    optics::CalibrationStore again(theApp.ProgramFolder);
    ASSERT_TRUE(again.Load());
    const auto c50 = again.Find(kCamera, Magnification::X50);
    const auto c200 = again.Find(kCamera, Magnification::X200);
    ASSERT_TRUE(c50 && c200);
    EXPECT_NEAR(c50->pxPerMm, 75, 0.4);
    EXPECT_NEAR(c200->pxPerMm, 300, 1.5);
    EXPECT_GT(c50->pxPerMmU, 0.0);
    EXPECT_EQ(c50->date, QDate::currentDate().toString(Qt::ISODate).toStdString());
    EXPECT_EQ(c50->lines, store_.Find(kCamera, Magnification::X50)->lines);
    EXPECT_FALSE(cv::imread(again.PicturePath(*c50)).empty());
    // The scale book answers with them: 640 / 75 mm across at 50X.
    const optics::Scale scale = again.ScaleFor(kCamera, Magnification::X50);
    EXPECT_TRUE(scale.IsCalibrated());
    EXPECT_NEAR(scale.FieldWidthMm(), 640 / 75.0, 0.05);
    EXPECT_FALSE(again.ScaleFor("wifi:127.0.0.1", Magnification::X50).IsCalibrated());
    // The stored picture is the file chosen, to the byte.
    std::string chosen, kept;
    ASSERT_TRUE(platform::ReadWholeFile(at50, chosen));
    ASSERT_TRUE(platform::ReadWholeFile(again.PicturePath(*c50), kept));
    EXPECT_EQ(chosen, kept);
}

TEST_F(CalibrationPageTest, AResultFarFromTheNominalIsStoredOnlyWhenConfirmed) {
    // The 0.1 mm slide with 0.01 mm entered: ten times the pixels per millimetre.
    const std::string slide = Write("slide.jpg", Micrometer(75));
    CSetup_CalibrationDlg page(Context());
    ChooseDivision(page, "0.01");
    ASSERT_TRUE(page.UsePicture(slide));
    ASSERT_TRUE(page.Attempt().NeedsConfirmation());
    EXPECT_NEAR(page.Attempt().calibration.pxPerMm, 750, 4);
    EXPECT_TRUE(page.ResultText().contains(GetLangText("IDS_CALIB_CHECK_DIVISION")));

    boxes_.AnswerConfirms({2});
    EXPECT_FALSE(page.Accept());
    ASSERT_EQ(boxes_.Confirms().size(), 1u);
    EXPECT_TRUE(boxes_.Confirms()[0].contains(QStringLiteral("0.01 mm")))
        << boxes_.Confirms()[0].toStdString();
    EXPECT_TRUE(boxes_.Confirms()[0].contains(QStringLiteral("−91 %")))
        << boxes_.Confirms()[0].toStdString();
    EXPECT_TRUE(store_.All().empty());
    EXPECT_FALSE(platform::FileExists(store_.TablePath()));

    // The division put right: no question, stored.
    ChooseDivision(page, "0.1 mm");
    ASSERT_TRUE(page.Measure());
    EXPECT_FALSE(page.Attempt().NeedsConfirmation());
    ASSERT_TRUE(page.Accept());
    EXPECT_EQ(boxes_.Confirms().size(), 1u);
    EXPECT_NEAR(store_.Find(kCamera, Magnification::X50)->pxPerMm, 75, 0.4);

    // A slide truly 19 % off the nominal, confirmed: stored as found.
    ASSERT_TRUE(page.UsePicture(Write("far.jpg", Micrometer(60))));
    boxes_.AnswerConfirms({1});
    ASSERT_TRUE(page.Accept());
    EXPECT_EQ(boxes_.Confirms().size(), 2u);
    EXPECT_NEAR(store_.Find(kCamera, Magnification::X50)->pxPerMm, 60, 0.3);
    EXPECT_EQ(store_.All().size(), 1u) << "one calibration per camera and magnification";
}

TEST_F(CalibrationPageTest, APictureWithoutAScaleGetsATipAndNothingIsStored) {
    CSetup_CalibrationDlg page(Context());
    EXPECT_FALSE(page.UsePicture(Write("skin.jpg", synthetic::DrawBareSkin(640, 480, 7))));
    ASSERT_EQ(boxes_.Tips().size(), 1u);
    EXPECT_EQ(boxes_.Tips()[0], GetLangText("IDS_CALIB_NO_SCALE"));
    EXPECT_EQ(page.ResultText(), GetLangText("IDS_CALIB_NO_SCALE"));
    EXPECT_EQ(page.PictureCaption(), GetLangText("IDS_CALIB_NOTHING_STORED"));
    EXPECT_FALSE(page.Accept());
    EXPECT_EQ(boxes_.Tips().back(), GetLangText("IDS_CALIB_MEASURE_FIRST"));
    EXPECT_TRUE(store_.All().empty());
    EXPECT_FALSE(platform::FileExists(store_.TablePath()));
    // A file that is no picture, and a division that is no number.
    data_.WriteFile("Guests-Image/Guest/notes.jpg", "not a picture");
    EXPECT_FALSE(page.UsePicture(data_.File("Guests-Image/Guest/notes.jpg")));
    EXPECT_EQ(boxes_.Tips().back(), GetLangText("IDS_CALIB_NO_PICTURE"));
    ChooseDivision(page, "fine");
    EXPECT_FALSE(page.UsePicture(Write("slide.jpg", Micrometer(75))));
    EXPECT_EQ(boxes_.Tips().back(), GetLangText("IDS_CALIB_BAD_DIVISION"));
    // Rejected: nothing stored either.
    ChooseDivision(page, "0.1");
    ASSERT_TRUE(page.Measure());
    page.Reject();
    EXPECT_FALSE(page.Accept());
    EXPECT_TRUE(store_.All().empty());
    // A camera must be known to store for.
    settings::CalibrationContext none = Context();
    none.cameras.clear();
    CSetup_CalibrationDlg nameless(none);
    ASSERT_TRUE(nameless.UsePicture(Write("slide2.jpg", Micrometer(75))));
    EXPECT_FALSE(nameless.Accept());
    EXPECT_EQ(boxes_.Tips().back(), GetLangText("IDS_CALIB_NO_CAMERA"));
    EXPECT_TRUE(store_.All().empty());
}

TEST_F(CalibrationPageTest, AStoredCalibrationIsShownAndDeletedAfterAsking) {
    CSetup_CalibrationDlg page(Context());
    ASSERT_TRUE(page.UsePicture(Write("slide.jpg", Micrometer(75))));
    ASSERT_TRUE(page.Accept());
    ASSERT_EQ(page.StoredList()->rowCount(), 1);
    const std::string picture = store_.PicturePath(store_.All()[0]);
    EXPECT_EQ(page.StoredList()->item(0, 1)->text(), "USB camera 1b3f:2247 (0001)");
    EXPECT_EQ(page.StoredList()->item(0, 4)->text().toStdString(),
              settings::PxPerMmText(store_.All()[0].pxPerMm, store_.All()[0].pxPerMmU));
    EXPECT_EQ(page.StoredList()->item(0, 5)->text().toInt(), store_.All()[0].lines);
    page.StoredList()->clearSelection();
    EXPECT_FALSE(page.DeleteSelected());
    EXPECT_EQ(boxes_.Tips().back(), GetLangText("IDS_CALIB_CHOOSE_STORED"));

    page.StoredList()->selectRow(0);
    EXPECT_EQ(page.Shown().size(), cv::Size(640, 480)) << "its picture shows";
    boxes_.AnswerConfirms({2});
    EXPECT_FALSE(page.DeleteSelected());
    EXPECT_EQ(store_.All().size(), 1u);
    boxes_.AnswerConfirms({1});
    ASSERT_TRUE(page.DeleteSelected());
    EXPECT_TRUE(store_.All().empty());
    EXPECT_EQ(page.StoredList()->rowCount(), 0);
    EXPECT_FALSE(platform::FileExists(picture));
    // The scale falls back to the nominal, after a restart too.
    EXPECT_FALSE(store_.ScaleFor(kCamera, Magnification::X50).IsCalibrated());
    optics::CalibrationStore again(theApp.ProgramFolder);
    ASSERT_TRUE(again.Load());
    EXPECT_TRUE(again.All().empty());
}

// A data folder that cannot be written: accepting and deleting get the
// tip, the failure goes to the log, and the store keeps what it held.
TEST_F(CalibrationPageTest, AStoreThatCannotBeWrittenGetsATipAndKeepsWhatItHeld) {
    CSetup_CalibrationDlg page(Context());
    ASSERT_TRUE(page.UsePicture(Write("slide.jpg", Micrometer(75))));
    ASSERT_TRUE(page.Accept());
    const optics::Calibration kept = store_.All().at(0);
    // The store's folder becomes a plain file (as root, modes would not stop
    // the writes).
    std::filesystem::remove_all(store_.Folder());
    ASSERT_TRUE(platform::WriteFileAtomically(store_.Folder(), "not a folder"));

    ASSERT_TRUE(page.UsePicture(Write("slide2.jpg", Micrometer(72, 0.1, 9))));
    EXPECT_FALSE(page.Accept());
    EXPECT_EQ(boxes_.Tips().back(), GetLangText("IDS_CALIB_SAVE_FAILED"));
    ASSERT_EQ(store_.All().size(), 1u);
    EXPECT_DOUBLE_EQ(store_.All()[0].pxPerMm, kept.pxPerMm);
    EXPECT_EQ(page.StoredList()->rowCount(), 1);

    page.StoredList()->selectRow(0);
    boxes_.AnswerConfirms({1});
    EXPECT_FALSE(page.DeleteSelected());
    EXPECT_EQ(boxes_.Tips().back(), GetLangText("IDS_CALIB_SAVE_FAILED"));
    EXPECT_EQ(store_.All().size(), 1u);
    EXPECT_EQ(page.StoredList()->rowCount(), 1);
    EXPECT_TRUE(store_.ScaleFor(kCamera, Magnification::X50).IsCalibrated());
    std::string log;
    ASSERT_TRUE(platform::ReadWholeFile(platform::LogFile(), log)) << platform::LogFile();
    EXPECT_NE(log.find("the calibration could not be stored in"), std::string::npos);
    EXPECT_NE(log.find("the calibration could not be deleted from"), std::string::npos);
}

// The settings window's tab: the cameras known (the last examination's
// first), every stored calibration, the same skin as the other tabs.
TEST_F(CalibrationPageTest, TheSettingsWindowHasATabForIt) {
    ASSERT_TRUE(settings::RememberCamera(theApp.SetupIniPath(), "wifi:127.0.0.1"));
    EXPECT_EQ(settings::LastCamera(theApp.SetupIniPath()), "wifi:127.0.0.1");
    {
        CSetup_CalibrationDlg page(Context());
        ASSERT_TRUE(page.UsePicture(Write("slide.jpg", Micrometer(75))));
        ASSERT_TRUE(page.Accept());
    }
    EXPECT_EQ(settings::KnownCameras("wifi:127.0.0.1", store_),
              (std::vector<std::string>{"wifi:127.0.0.1", kCamera}));
    EXPECT_EQ(settings::KnownCameras(kCamera, store_), std::vector<std::string>{kCamera});

    CSetupDlg window(nullptr, nullptr, &store_);
    window.show();
    ASSERT_TRUE(window.Tab(CSetupDlg::IDC_TAB_CALIBRATION));
    window.ChooseTab(CSetupDlg::IDC_TAB_CALIBRATION);
    EXPECT_TRUE(window.Tab(CSetupDlg::IDC_TAB_CALIBRATION)->ToggleState());
    CSetup_CalibrationDlg* page = window.CalibrationPage();
    ASSERT_TRUE(page->isVisible());
    EXPECT_EQ(page->geometry().width(), window.Client()->width());
    EXPECT_TRUE(page->CameraBox()->isEnabled());
    ASSERT_EQ(page->CameraBox()->count(), 2);
    EXPECT_EQ(page->CameraBox()->itemText(0), "Wi-Fi camera at 127.0.0.1");
    EXPECT_EQ(page->StoredList()->rowCount(), 1);
    // A calibration made there is for the camera chosen.
    ASSERT_TRUE(page->UsePicture(Write("slide2.jpg", Micrometer(72, 0.1, 9))));
    ASSERT_TRUE(page->Accept());
    EXPECT_TRUE(store_.Find("wifi:127.0.0.1", Magnification::X50));
    EXPECT_EQ(page->StoredList()->rowCount(), 2);

    // Without a store given, the window reads the data folder's own.
    CSetupDlg own;
    EXPECT_EQ(own.CalibrationPage()->StoredList()->rowCount(), 2);
}

namespace {

struct Language {
    int index;
    const char* suffix;
};
constexpr Language kLanguages[] = {{0, "zh_hans"}, {1, "zh_hant"}, {2, "en"}, {3, "ko"}};

void PrintTo(const Language& language, std::ostream* out) {
    *out << language.suffix;
}

class CalibrationScreens : public ::testing::TestWithParam<Language> {};

} // namespace

// The window as the examination window opens it, with the lines found and
// a stored calibration, in every language: every text fits and nothing
// overlaps.
TEST_P(CalibrationScreens, TheWindowIsTidyInEveryLanguage) {
    TestDataFolder data(GetParam().index);
    ModalDriver boxes;
    optics::CalibrationStore store(theApp.ProgramFolder);
    ASSERT_TRUE(store.Load());
    const auto shown = CalibrationWindowWithLinesFound(store);
    ASSERT_TRUE(shown);
    CCalibrationDlg& window = *shown;
    for (const std::string& problem : ControlLayoutProblems(window.Page()))
        ADD_FAILURE() << GetParam().suffix << ": " << problem;
    EXPECT_TRUE(SaveScreenshot(&window, QStringLiteral("calibration_%1").arg(GetParam().suffix)));
    EXPECT_TRUE(boxes.Tips().empty());
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, CalibrationScreens, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.suffix); });
