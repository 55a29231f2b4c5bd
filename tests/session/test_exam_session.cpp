// The examination session without a window: its folder and selection,
// what one examination hands to the next, what it produced and tells a
// store as it goes, and the scale of the camera in use.
#include "optics/ScaleBook.h"
#include "platform/Paths.h"
#include "session/ExamSession.h"
#include "shell/VelarixApp.h"
#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using session::CarriedOver;
using session::ExamFindings;
using session::ExamSession;

namespace {

CustomerRecord Customer(const char* name, const char* number) {
    CustomerRecord c;
    c.Name = name;
    c.Number = number;
    return c;
}

class ExamSessionTest : public DataFolderTest {};

} // namespace

TEST_F(ExamSessionTest, SessionOfAChosenCustomerOwnsItsFolderAndLastPicture) {
    data_.WriteFile("Guests-Image/Zhou Min_7/2024-01-01 10-00-00.bmp", "x");
    data_.WriteFile("Guests-Image/Zhou Min_7/2024-02-01 10-00-00.bmp", "x");
    ExamSession session(Customer("Zhou Min", "7"), true, theApp.GuestImageRoot);
    EXPECT_EQ(session.Customer().Name, "Zhou Min");
    EXPECT_TRUE(session.CustomerChosen());
    EXPECT_EQ(session.CustomerFolder(), data_.File("Guests-Image/Zhou Min_7"));
    EXPECT_TRUE(session.FolderReady());
    EXPECT_EQ(session.SelectedPicture(),
              data_.File("Guests-Image/Zhou Min_7/2024-02-01 10-00-00.bmp"));
    // What the next examination of this customer continues from.
    const CarriedOver next = session.HandOver();
    EXPECT_EQ(next.customerNumber, std::string("7"));
    EXPECT_EQ(next.selectedPicture, session.SelectedPicture());
}

// A 50-character CJK name and a long hand-edited number still give a folder
// the file system takes (one name component, at most 255 bytes).
TEST_F(ExamSessionTest, LongNameAndNumberStillMakeTheCustomersFolder) {
    std::string name;
    for (int i = 0; i < 50; ++i)
        name += "发";
    const std::string number(200, '7');
    ExamSession session(Customer(name.c_str(), number.c_str()), true, theApp.GuestImageRoot);
    const std::string folderName = platform::FileNameOf(session.CustomerFolder());
    EXPECT_LE(folderName.size(), 255u);
    EXPECT_TRUE(platform::IsDirectory(session.CustomerFolder()));
    EXPECT_EQ(platform::ParentOf(session.CustomerFolder()), theApp.GuestImageRoot);
}

TEST_F(ExamSessionTest, AFolderThatCannotBeMadeIsNoted) {
    data_.WriteFile("Guests-Image/Guest", "a file where the folder should be");
    ExamSession session(Customer("Walk-in", ""), false, theApp.GuestImageRoot);
    EXPECT_FALSE(session.FolderReady());
    EXPECT_EQ(session.CustomerFolder(), data_.File("Guests-Image/Guest"));
}

TEST_F(ExamSessionTest, SessionOfTheDefaultCustomerKeepsTheSelection) {
    CarriedOver earlier;
    earlier.selectedPicture = "/elsewhere/kept.jpg";
    ExamSession session(Customer("Walk-in", ""), false, theApp.GuestImageRoot);
    session.TakeOver(earlier);
    EXPECT_EQ(session.CustomerFolder(), data_.File("Guests-Image/Guest"));
    EXPECT_TRUE(platform::IsDirectory(session.CustomerFolder()));
    EXPECT_EQ(session.SelectedPicture(), "/elsewhere/kept.jpg");
}

TEST_F(ExamSessionTest, ASnapshotBecomesTheSelectionAndIsAnnounced) {
    ExamSession session(Customer("Walk-in", ""), false, theApp.GuestImageRoot);
    std::vector<QString> announced;
    std::vector<int> added;
    QObject::connect(&session, &ExamSession::snapshotTaken,
                     [&](const QString& path) { announced.push_back(path); });
    QObject::connect(&session, &ExamSession::pictureAdded, [&](int i) { added.push_back(i); });
    session.AddSnapshot("/a/b.jpg");
    session.AddSnapshot("/a/c.jpg", "crown");
    EXPECT_EQ(session.SelectedPicture(), "/a/c.jpg");
    EXPECT_EQ(announced, (std::vector<QString>{"/a/b.jpg", "/a/c.jpg"}));
    EXPECT_EQ(added, (std::vector<int>{0, 1}));
    ASSERT_EQ(session.Pictures().size(), 2u);
    EXPECT_EQ(session.Pictures()[0].spot, std::nullopt);
    EXPECT_EQ(session.Pictures()[1].spot, std::string("crown"));
}

// Findings go on with the same registered customer only. Two walk-in
// customers are two people: each begins with none.
TEST_F(ExamSessionTest, FindingsGoOnWithTheSameRegisteredCustomerOnly) {
    const auto sessionFor = [&](const char* number, bool chosen, const CarriedOver& earlier) {
        auto s =
            std::make_unique<ExamSession>(Customer("Name", number), chosen, theApp.GuestImageRoot);
        s->TakeOver(earlier);
        return s;
    };
    auto first = sessionFor("20240101", true, {});
    first->ChangeFindings([](ExamFindings& f) {
        f.DensityText = "Normal";
        f.Problems.push_back("thin");
    });
    auto again = sessionFor("20240101", true, first->HandOver());
    EXPECT_EQ(again->Findings().DensityText, "Normal");
    EXPECT_EQ(again->Findings().Problems, std::vector<std::string>{"thin"});

    auto other = sessionFor("20240102", true, again->HandOver());
    EXPECT_TRUE(other->Findings().DensityText.empty());
    EXPECT_TRUE(other->Findings().Problems.empty());

    auto walkIn = sessionFor("", false, again->HandOver());
    EXPECT_TRUE(walkIn->Findings().DensityText.empty());
    walkIn->ChangeFindings([](ExamFindings& f) { f.HairLossText = "Type II"; });
    auto nextWalkIn = sessionFor("", false, walkIn->HandOver());
    EXPECT_TRUE(nextWalkIn->Findings().HairLossText.empty());
}

// A registered customer without pictures of their own never inherits the
// picture another customer had selected.
TEST_F(ExamSessionTest, ASelectionGoesOnWithItsOwnCustomerOnly) {
    CarriedOver earlier;
    earlier.customerNumber = "1";
    earlier.selectedPicture = "/Guests-Image/Li_1/2024-01-01 10-00-00.jpg";
    ExamSession other(Customer("Wang", "2"), true, theApp.GuestImageRoot);
    other.TakeOver(earlier);
    EXPECT_EQ(other.SelectedPicture(), "");
    ExamSession same(Customer("Li", "1"), true, theApp.GuestImageRoot);
    same.TakeOver(earlier);
    EXPECT_EQ(same.SelectedPicture(), earlier.selectedPicture);
    ExamSession walkIn(Customer("Walk-in", ""), false, theApp.GuestImageRoot);
    walkIn.TakeOver(earlier);
    EXPECT_EQ(walkIn.SelectedPicture(), "");
}

TEST_F(ExamSessionTest, WhatTheExaminationProducedIsAnnouncedAsItComes) {
    ExamSession session(Customer("Zhou Min", "7"), true, theApp.GuestImageRoot);
    std::vector<std::string> heard;
    QObject::connect(&session, &ExamSession::measurementAdded,
                     [&](int i) { heard.push_back("measurement " + std::to_string(i)); });
    QObject::connect(&session, &ExamSession::pageWritten,
                     [&](int i) { heard.push_back("page " + std::to_string(i)); });
    QObject::connect(&session, &ExamSession::findingsChanged, [&] { heard.push_back("findings"); });
    QObject::connect(&session, &ExamSession::recordingAdded,
                     [&](int i) { heard.push_back("recording " + std::to_string(i)); });
    session.AddMeasurement(session::MeasuredWith(session::MeasurementKind::Diameter, 0.07,
                                                 session.CurrentScale(), "/p.bmp"));
    session.AddPage({"HairDiameter", "/page.bmp", "/p.bmp"});
    session.ChangeFindings([](ExamFindings& f) { f.DiameterText = "Normal"; });
    session.AddRecording({"/clip.mkv", 250, 9960, false});
    EXPECT_EQ(heard,
              (std::vector<std::string>{"measurement 0", "page 0", "findings", "recording 0"}));
    ASSERT_EQ(session.Recordings().size(), 1u);
    EXPECT_EQ(session.Recordings()[0].path, "/clip.mkv");
    EXPECT_EQ(session.Recordings()[0].pictures, 250);
    EXPECT_TRUE(session.Pictures().empty()) << "a recording is no picture for the tools";
    ASSERT_EQ(session.Measurements().size(), 1u);
    EXPECT_EQ(session.Measurements()[0].value, 0.07);
    EXPECT_EQ(session.Measurements()[0].uncertainty, 0.0); // the nominal scale states none
    EXPECT_EQ(session.Measurements()[0].scaleOrigin, optics::ScaleOrigin::Nominal);
    EXPECT_EQ(session.Pages()[0].path, "/page.bmp");
}

namespace {

// A book that holds one calibration.
class OneCalibration : public optics::ScaleBook {
public:
    optics::Scale ScaleFor(const std::string& cameraId, optics::Magnification m) const override {
        if (cameraId == "usb:ab02:ab01:S1" && m == optics::Magnification::X50)
            return optics::Scale::Calibrated(m, 8.0, 0.08, "2027-01-03");
        return optics::Scale::Nominal(m);
    }
};

} // namespace

TEST_F(ExamSessionTest, TheScaleIsThatOfTheCameraInUse) {
    ExamSession session(Customer("Zhou Min", "7"), true, theApp.GuestImageRoot);
    EXPECT_EQ(session.CameraId(), "");
    EXPECT_EQ(session.CurrentScale().Origin(), optics::ScaleOrigin::Nominal);
    EXPECT_DOUBLE_EQ(session.CurrentScale().FieldWidthMm(), 9.0);

    const OneCalibration book;
    session.SetScaleBook(&book);
    session.SetCamera("usb:ab02:ab01:S1");
    EXPECT_TRUE(session.CurrentScale().IsCalibrated());
    EXPECT_DOUBLE_EQ(session.CurrentScale().MmPerPixel(1280), 8.0 / 1280);
    session.SetMagnification(optics::Magnification::X200);
    EXPECT_FALSE(session.CurrentScale().IsCalibrated());
    EXPECT_TRUE(session.ScaleAt(optics::Magnification::X50).IsCalibrated());

    // A density counts over an area: twice the scale's relative uncertainty.
    const session::Measurement density = session::MeasuredWith(
        session::MeasurementKind::Density, 1.5, session.ScaleAt(optics::Magnification::X50));
    EXPECT_NEAR(density.uncertainty, 1.5 * 2 * 0.01, 1e-12);
    EXPECT_EQ(density.scaleOrigin, optics::ScaleOrigin::Calibrated);

    session.SetCamera("wifi:127.0.0.1");
    session.SetMagnification(optics::Magnification::X50);
    EXPECT_FALSE(session.CurrentScale().IsCalibrated());
    session.SetScaleBook(nullptr);
    session.SetCamera("usb:ab02:ab01:S1");
    EXPECT_FALSE(session.CurrentScale().IsCalibrated());
}

// A spot is named for a picture of this examination, or for an earlier
// picture chosen, which then joins the examination's pictures.
TEST_F(ExamSessionTest, SpotsAreNamedForTakenAndChosenPictures) {
    ExamSession session(Customer("Zhou Min", "7"), true, theApp.GuestImageRoot);
    std::vector<std::string> heard;
    QObject::connect(&session, &ExamSession::pictureAdded,
                     [&](int i) { heard.push_back("added " + std::to_string(i)); });
    QObject::connect(&session, &ExamSession::spotNamed,
                     [&](int i) { heard.push_back("named " + std::to_string(i)); });
    session.AddSnapshot("/a.bmp", "crown");
    session.NameSpot("/a.bmp", "front");
    session.NameSpot("/a.bmp", "front"); // no change, nothing told
    session.NameSpot("/old.bmp", "back");
    session.NameSpot("/a.bmp", "");
    EXPECT_EQ(heard, (std::vector<std::string>{"added 0", "named 0", "added 1", "named 0"}));
    EXPECT_EQ(session.SpotOf("/a.bmp"), std::nullopt);
    EXPECT_EQ(session.SpotOf("/old.bmp"), std::string("back"));
    EXPECT_EQ(session.SpotOf("/never.bmp"), std::nullopt);
    ASSERT_EQ(session.Pictures().size(), 2u);
    EXPECT_EQ(session.SelectedPicture(), "/a.bmp"); // naming selects nothing
}
