// The examination kept as a visit while it goes: a real visit store on a
// customer database of the program's template, a session driven as the
// windows drive it, and the visit read back after every kind of step.
#include "platform/Paths.h"
#include "records/SchemaUpgrade.h"
#include "records/VisitStore.h"
#include "session/ExamSession.h"
#include "session/VisitRecorder.h"
#include "session/VisitValues.h"
#include "shell/VelarixApp.h"
#include "tests/records/DatabaseDump.h"
#include "tests/support/TestDataFolder.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

using records::Visit;
using session::ExamSession;
using session::VisitRecorder;

namespace {

CustomerRecord Customer() {
    CustomerRecord c;
    c.Name = "王芳";
    c.Number = "24010510300010";
    return c;
}

class VisitRecorderTest : public DataFolderTest {
protected:
    void SetUp() override {
        path_ = db_dump::TemplateCustomerDatabase(data_.Path());
        auto tables = records::OpenSqliteVisitTables(path_);
        ASSERT_TRUE(tables.Ok()) << tables.outcome.message;
        store_ = std::make_unique<records::VisitStore>(std::move(tables.value));
    }

    // A clock that ticks a second at each reading, from 2027-01-04.
    VisitRecorder::Clock Ticks() {
        return [this] { return 1799100000000 + 1000 * ticks_++; };
    }

    std::vector<Visit> Visits() {
        auto visits = store_->VisitsOf(Customer().Number);
        EXPECT_TRUE(visits.Ok()) << visits.outcome.message;
        return visits.value;
    }

    std::string path_;
    std::unique_ptr<records::VisitStore> store_;
    int ticks_ = 0;
};

} // namespace

TEST_F(VisitRecorderTest, AnExaminationThatProducedNothingLeavesNoVisit) {
    ExamSession session(Customer(), true, theApp.GuestImageRoot);
    {
        VisitRecorder recorder(session, *store_, Ticks());
        session.SelectPicture("/looked/at.bmp");
        EXPECT_TRUE(recorder.VisitNumber().empty());
    }
    EXPECT_TRUE(Visits().empty());
}

TEST_F(VisitRecorderTest, EveryStepOfTheExaminationIsInTheVisitAsItGoes) {
    ExamSession session(Customer(), true, theApp.GuestImageRoot);
    VisitRecorder recorder(session, *store_, Ticks()); // begins at tick 0
    session.AddSnapshot("/crown1.bmp", "crown");       // visit begun; picture at tick 1
    ASSERT_EQ(Visits().size(), 1u);
    EXPECT_EQ(Visits()[0].pictures.size(), 1u);
    EXPECT_EQ(Visits()[0].ended, 0); // still going on

    session.SetCamera("usb:ab02:ab01:S1"); // told with the next step
    session.AddSnapshot("/front1.bmp");    // tick 2
    session.NameSpot("/front1.bmp", "front");
    session.NameSpot("/old/crown.bmp", "crown"); // an earlier picture chosen: tick 3
    session.SelectPicture("/crown1.bmp");
    session::Measurement density = session::MeasuredWith(session::MeasurementKind::Density, 1.21,
                                                         session.CurrentScale(), "/density.png");
    density.marks = {{10.5, 20.25, "terminal"}, {30, 40, "vellus"}};
    density.diametersMm = {0.071, 0.042};
    session.AddMeasurement(density);                               // tick 4
    session.AddPage({"HairDensity", "/page.bmp", "/density.png"}); // tick 5
    session.ChangeFindings([](session::ExamFindings& f) {
        f.DensityText = "1.21 /mm²";
        f.Problems.push_back("Thinning");
        f.Products.push_back("Tonic A");
    });
    recorder.Finish();                             // tick 6
    session.AddPage({"Overall", "/late.bmp", ""}); // after the end: not written

    const std::vector<Visit> visits = Visits();
    ASSERT_EQ(visits.size(), 1u);
    const Visit& v = visits[0];
    EXPECT_EQ(v.number, recorder.VisitNumber());
    EXPECT_EQ(v.opening.customer, "24010510300010");
    EXPECT_EQ(v.opening.customerName, "王芳");
    EXPECT_EQ(v.opening.folder, session.CustomerFolder());
    EXPECT_EQ(v.opening.started, 1799100000000);
    EXPECT_EQ(v.opening.camera, "usb:ab02:ab01:S1");
    ASSERT_EQ(v.opening.calibration.size(), 2u);
    EXPECT_EQ(v.opening.calibration[1].magnification, optics::Magnification::X200);
    EXPECT_EQ(v.opening.calibration[1].fieldMm, 2.2);
    EXPECT_EQ(v.ended, 1799100006000);
    const std::vector<records::VisitPicture> pictures = {
        {"/crown1.bmp", "crown", optics::Magnification::X50, 1799100001000},
        {"/front1.bmp", "front", optics::Magnification::X50, 1799100002000},
        {"/old/crown.bmp", "crown", optics::Magnification::X50, 1799100003000}};
    EXPECT_EQ(v.pictures, pictures);
    ASSERT_EQ(v.measurements.size(), 1u);
    const records::VisitMeasurement& m = v.measurements[0];
    EXPECT_EQ(m.kind, "density");
    EXPECT_EQ(m.value, 1.21);
    EXPECT_EQ(m.picture, "/crown1.bmp");
    EXPECT_EQ(m.resultPicture, "/density.png");
    EXPECT_EQ(m.spot, "crown");
    EXPECT_EQ(m.scale, session::VisitScaleOf(session.ScaleAt(optics::Magnification::X50)));
    EXPECT_EQ(m.marks,
              (std::vector<records::VisitMark>{{10.5, 20.25, "terminal"}, {30, 40, "vellus"}}));
    EXPECT_EQ(m.diameters, (std::vector<double>{0.071, 0.042}));
    EXPECT_EQ(m.made, 1799100004000);
    EXPECT_EQ(v.pages, (std::vector<records::VisitPage>{
                           {"HairDensity", "/page.bmp", "/density.png", 1799100005000}}));
    EXPECT_EQ(v.findings.texts.at("density"), "1.21 /mm²");
    EXPECT_EQ(v.findings.problems, std::vector<std::string>{"Thinning"});
    EXPECT_EQ(v.findings.products, std::vector<std::string>{"Tonic A"});
}

// A recording of the examination is an item of its visit: a page row of
// kind "recording" with the file, in the order of its steps; an
// examination that only recorded still has its visit.
TEST_F(VisitRecorderTest, ARecordingIsAnItemOfTheVisit) {
    ExamSession session(Customer(), true, theApp.GuestImageRoot);
    VisitRecorder recorder(session, *store_, Ticks());
    session.AddRecording({"/clip.mkv", 250, 9960, false}); // visit begun; tick 1
    session.AddPage({"Overall", "/overall.bmp", ""});      // tick 2
    session.AddRecording({"/lapse.mkv", 10, 360, true});   // tick 3
    recorder.Finish();
    const std::vector<Visit> visits = Visits();
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(visits[0].pages,
              (std::vector<records::VisitPage>{{"recording", "/clip.mkv", "", 1799100001000},
                                               {"Overall", "/overall.bmp", "", 1799100002000},
                                               {"recording", "/lapse.mkv", "", 1799100003000}}));
    EXPECT_TRUE(visits[0].pictures.empty());
}

// Two examinations of one customer are two visits, the later first.
TEST_F(VisitRecorderTest, TwoExaminationsAreTwoVisits) {
    for (int exam = 0; exam < 2; ++exam) {
        ExamSession session(Customer(), true, theApp.GuestImageRoot);
        VisitRecorder recorder(session, *store_, Ticks());
        session.AddSnapshot("/exam" + std::to_string(exam) + ".bmp", "crown");
    }
    const std::vector<Visit> visits = Visits();
    ASSERT_EQ(visits.size(), 2u);
    EXPECT_EQ(visits[0].pictures.at(0).path, "/exam1.bmp");
    EXPECT_EQ(visits[1].pictures.at(0).path, "/exam0.bmp");
    EXPECT_GT(visits[0].opening.started, visits[1].ended);
}

// A store that cannot be written: told once, the examination goes on, and
// nothing is written where there is no visit.
TEST_F(VisitRecorderTest, AStoreThatCannotBeWrittenIsToldOnce) {
    ExamSession session(Customer(), true, theApp.GuestImageRoot);
    VisitRecorder recorder(session, *store_, Ticks());
    QSignalSpy failed(&recorder, &VisitRecorder::writeFailed);
    store_->Visits().Close();
    session.AddSnapshot("/a.bmp", "crown");
    session.AddSnapshot("/b.bmp", "crown");
    session.ChangeFindings([](session::ExamFindings& f) { f.DensityText = "x"; });
    EXPECT_EQ(failed.count(), 1);
    EXPECT_TRUE(recorder.VisitNumber().empty());
    EXPECT_EQ(session.Pictures().size(), 2u);
}
