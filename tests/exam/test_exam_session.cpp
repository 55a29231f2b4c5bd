// The examination session without a window, and the examination window
// opening its tools through the launcher with its session.
#include "capture/CameraFlags.h"
#include "exam/ExamSession.h"
#include "exam/ToolLauncher.h"
#include "platform/Paths.h"
#include "shell/VelarixApp.h"
#include "skin/GdipButton.h"
#include "tests/exam/ExamTestSupport.h"
#include "tests/support/ModalHelpers.h"
#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>
#include <vector>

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
    exam::ExamSession session(Customer("Zhou Min", "7"), true, theApp);
    EXPECT_EQ(session.Customer().Name, "Zhou Min");
    EXPECT_TRUE(session.CustomerChosen());
    EXPECT_EQ(session.CustomerFolder(), data_.File("Guests-Image/Zhou Min_7"));
    EXPECT_EQ(session.SelectedPicture(),
              data_.File("Guests-Image/Zhou Min_7/2024-02-01 10-00-00.bmp"));
    // The run-long values stay with the application for the next examination.
    EXPECT_EQ(theApp.CustomerFolder, session.CustomerFolder());
    EXPECT_EQ(&session.Findings(), &theApp.ExamFindings);
}

// A 50-character CJK name and a long hand-edited number still give a folder
// the file system takes (one name component, at most 255 bytes).
TEST_F(ExamSessionTest, LongNameAndNumberStillMakeTheCustomersFolder) {
    std::string name;
    for (int i = 0; i < 50; ++i)
        name += "发";
    const std::string number(200, '7');
    exam::ExamSession session(Customer(name.c_str(), number.c_str()), true, theApp);
    const std::string folderName = platform::FileNameOf(session.CustomerFolder());
    EXPECT_LE(folderName.size(), 255u);
    EXPECT_TRUE(platform::IsDirectory(session.CustomerFolder()));
    EXPECT_EQ(platform::ParentOf(session.CustomerFolder()), theApp.GuestImageRoot);
}

TEST_F(ExamSessionTest, SessionOfTheDefaultCustomerKeepsTheSelection) {
    theApp.SelectedPicture = "/elsewhere/kept.jpg";
    exam::ExamSession session(Customer("Walk-in", ""), false, theApp);
    EXPECT_EQ(session.CustomerFolder(), data_.File("Guests-Image/Guest"));
    EXPECT_TRUE(platform::IsDirectory(session.CustomerFolder()));
    EXPECT_EQ(session.SelectedPicture(), "/elsewhere/kept.jpg");
}

TEST_F(ExamSessionTest, ASnapshotBecomesTheSelectionAndIsAnnounced) {
    exam::ExamSession session(Customer("Walk-in", ""), false, theApp);
    std::vector<QString> announced;
    QObject::connect(&session, &exam::ExamSession::snapshotTaken,
                     [&](const QString& path) { announced.push_back(path); });
    session.AddSnapshot("/a/b.jpg");
    EXPECT_EQ(session.SelectedPicture(), "/a/b.jpg");
    EXPECT_EQ(announced, std::vector<QString>{"/a/b.jpg"});
}

namespace {

struct RecordingLauncher : exam::ToolLauncher {
    struct Call {
        exam::ExamTool tool;
        int category;
        exam::ExamSession* session;
        QWidget* parent;
    };
    void OpenTool(exam::ExamTool tool, int category, exam::ExamSession& session,
                  QWidget* parent) override {
        calls.push_back({tool, category, &session, parent});
    }
    std::vector<Call> calls;
};

} // namespace

TEST_F(ExamSessionTest, ToolButtonsOpenTheirToolWithTheWindowsSession) {
    ModalDriver boxes;
    RecordingLauncher launcher;
    ExamWindowSetup setup = NoCameras();
    setup.tools = &launcher;
    auto w = OpenExamWindow(setup);
    NetCameraActive = 1;
    w->Session().SelectPicture(data_.File("a.jpg"));
    const struct {
        int id;
        exam::ExamTool tool;
        int category;
    } cases[] = {
        {CVelarixDlg::IDC_HAIR_LOSS, exam::ExamTool::HairLoss, exam::kNoCategory},
        {CVelarixDlg::IDC_DENSITY, exam::ExamTool::Density, exam::kNoCategory},
        {CVelarixDlg::IDC_DIAMETER, exam::ExamTool::DiameterLength, exam::kNoCategory},
        {CVelarixDlg::IDC_COMPARE, exam::ExamTool::Comparison, exam::kNoCategory},
        {CVelarixDlg::IDC_KNOWLEDGE, exam::ExamTool::Knowledge, exam::kNoCategory},
        {CVelarixDlg::IDC_DETECT_0, exam::ExamTool::Detection, 0},
        {CVelarixDlg::IDC_DETECT_1, exam::ExamTool::Detection, 1},
        {CVelarixDlg::IDC_DETECT_2, exam::ExamTool::Detection, 2},
        {CVelarixDlg::IDC_DETECT_3, exam::ExamTool::Detection, 3},
        {CVelarixDlg::IDC_DETECT_4, exam::ExamTool::Detection, 4},
        {CVelarixDlg::IDC_REPORT, exam::ExamTool::OverallReport, exam::kNoCategory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const size_t before = launcher.calls.size();
        w->Button(c.id)->click();
        ASSERT_EQ(launcher.calls.size(), before + 1);
        const auto& call = launcher.calls.back();
        EXPECT_EQ(call.tool, c.tool);
        EXPECT_EQ(call.category, c.category);
        EXPECT_EQ(call.session, &w->Session());
        EXPECT_EQ(call.parent, w.get());
    }
    EXPECT_TRUE(boxes.Tips().empty());

    // A tool that lacks its picture shows the tip and opens nothing.
    w->Session().SelectPicture("");
    w->Button(CVelarixDlg::IDC_DENSITY)->click();
    ASSERT_TRUE(WaitFor([&] { return boxes.Tips().size() == 1; }));
    EXPECT_EQ(launcher.calls.size(), std::size(cases));
}
