// Two examinations of one registered customer, each begun from the
// customer register on the start page with the Wi-Fi camera simulator
// delivering: each takes a snapshot of a named spot and saves a hair-loss
// type, and ends by the back button. The history window then lists them as
// two visits, newest first, each with its own picture.
#include "app/StartPageDlg.h"
#include "capture/CameraSettings.h"
#include "exam/SpotChoice.h"
#include "exam/VelarixDlg.h"
#include "history/VisitHistoryDlg.h"
#include "platform/IniProfile.h"
#include "platform/Paths.h"
#include "records/RecordFiles.h"
#include "records/UserDataDlg.h"
#include "shell/VelarixApp.h"
#include "skin/GdipButton.h"
#include "skin/MyListCtrl.h"
#include "tests/records/RecordsTestSupport.h"
#include "tests/streamkit/SimProcess.h"
#include "tests/support/ModalHelpers.h"
#include "tests/support/TestDataFolder.h"
#include "tools/HairOffDlg.h"

#include <QComboBox>
#include <QListWidget>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kCameraAddress = "127.0.5.61";

CustomerRecord Registered() {
    CustomerRecord c;
    c.Number = "20260104141500123";
    c.Name = "Lin Yue";
    c.Sex = "0";
    c.Age = "41";
    return c;
}

struct ExamSeen {
    size_t pictures = 0;
    size_t pages = 0;
    size_t earlierVisits = 0;
    std::string snapshot;
};

class TwoVisitsTest : public DataFolderTest {
protected:
    void SetUp() override {
        InsertCustomerRow(records::EnsureDatabaseFile(records::DatabaseFile::Customers),
                          Registered());
        ASSERT_TRUE(platform::WriteIniString(theApp.SetupIniPath(), kCameraSection, kWifiAddressKey,
                                             kCameraAddress));
        sim_ = std::make_unique<linktest::SimProcess>(
            std::vector<std::string>{"--address", kCameraAddress, "--duration", "60"});
        ASSERT_TRUE(sim_->Started());
        ASSERT_TRUE(sim_->WaitForOutput("listening on", 20000)) << sim_->Errors();
    }

    // The register's first row starts the examination; Examine drives it.
    void ExamineFromTheRegister(CStartPageDlg& page, const std::string& spot) {
        WhenModal<CUserDataDlg>(boxes_, [](CUserDataDlg* customers) {
            customers->List()->selectRow(0);
            customers->OnStartExamination();
        });
        WhenModal<CVelarixDlg>(boxes_, [this, spot](CVelarixDlg* w) { Examine(*w, spot); });
        page.OnMemberManage();
    }

    // While the window runs: the camera delivers, the operator names the
    // spot, snaps, types the hair loss from the snapshot and saves it, and
    // leaves. The back button is pressed whatever failed before, so a
    // failure never leaves the window open.
    void Examine(CVelarixDlg& w, const std::string& spot) {
        ExamSeen seen;
        seen.earlierVisits = w.Session().EarlierVisits().size();
        if (WaitFor([&] { return cv::countNonZero(w.Frame().picture.reshape(1)) > 0; }, 10000)) {
            QComboBox* box = w.Spot()->Box();
            const int index = box->findData(QString::fromStdString(spot));
            EXPECT_GE(index, 0) << spot;
            box->setCurrentIndex(index);
            emit box->activated(index);
            w.Button(CVelarixDlg::IDC_SNAP)->click();
            seen.snapshot = w.Session().SelectedPicture();
            WhenModal<CHairOffDlg>(boxes_, [](CHairOffDlg* tool) {
                EXPECT_TRUE(tool->ChooseAt(tool->PatternRect(9).center()));
                tool->OnSave();
                tool->reject();
            });
            w.Button(CVelarixDlg::IDC_HAIR_LOSS)->click();
        } else {
            ADD_FAILURE() << "the camera never delivered";
        }
        seen.pictures = w.Session().Pictures().size();
        seen.pages = w.Session().Pages().size();
        seen_.push_back(seen);
        w.Button(CVelarixDlg::IDC_BACK)->click();
    }

    ModalDriver boxes_;
    std::unique_ptr<linktest::SimProcess> sim_;
    std::vector<ExamSeen> seen_;
};

} // namespace

TEST_F(TwoVisitsTest, TwoExaminationsOfOneCustomerShowAsTwoVisits) {
    CStartPageDlg page;
    page.show();
    ExamineFromTheRegister(page, "crown");
    ExamineFromTheRegister(page, "front");
    ASSERT_EQ(seen_.size(), 2u);
    for (size_t i = 0; i < seen_.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen_[i].earlierVisits, i) << "the second examination knows the first";
        EXPECT_EQ(seen_[i].pictures, 1u);
        EXPECT_GE(seen_[i].pages, 1u) << "the hair-loss page";
        EXPECT_FALSE(seen_[i].snapshot.empty());
    }
    EXPECT_NE(seen_[0].snapshot, seen_[1].snapshot);

    // The history on the same data folder: two visits, newest first, each
    // ended, with its own snapshot of its spot and its hair-loss page.
    std::unique_ptr<records::VisitStore> store = records::OpenVisitStore();
    ASSERT_NE(store, nullptr);
    CVisitHistoryDlg history(Registered(), *store);
    history.show();
    ASSERT_EQ(history.Visits().size(), 2u);
    EXPECT_EQ(history.VisitList()->rowCount(), 2);
    const struct {
        const char* spot;
        std::string snapshot;
    } expected[] = {{"front", seen_[1].snapshot}, {"crown", seen_[0].snapshot}};
    for (int v = 0; v < 2; ++v) {
        SCOPED_TRACE(v);
        const records::Visit& visit = history.Visits()[static_cast<size_t>(v)];
        EXPECT_NE(visit.ended, 0);
        EXPECT_EQ(visit.opening.camera, std::string("wifi:") + kCameraAddress);
        ASSERT_EQ(visit.pictures.size(), 1u);
        EXPECT_EQ(visit.pictures[0].path, expected[v].snapshot);
        EXPECT_EQ(visit.pictures[0].spot, expected[v].spot);
        EXPECT_TRUE(platform::FileExists(visit.pictures[0].path));
        EXPECT_FALSE(visit.pages.empty());
        history.SelectVisit(v);
        EXPECT_EQ(history.PictureStrip()->count(), 1);
        EXPECT_GE(history.PageList()->rowCount(), 1);
    }
    EXPECT_GE(history.Visits()[0].opening.started, history.Visits()[1].opening.started);
}
