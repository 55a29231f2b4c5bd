// The history windows on a customer with three visits of synthetic
// pictures: the history lists the visits newest first with their figures,
// shows a visit's measurements, pictures and pages and opens them, charts
// each spot's progress and deletes a visit only after its confirmation
// (the files only when asked, and never one another visit names); the
// follow-up aligns the later crown to the earlier and states the change
// and the hairs lost and new; the progress page is saved like every page;
// the register opens the history by its button and by a double click.
#include "history/FollowUpDlg.h"
#include "history/FollowUpView.h"
#include "history/ProgressChart.h"
#include "history/ProgressReportDlg.h"
#include "history/VisitHistoryDlg.h"
#include "platform/Paths.h"
#include "records/UserDataDlg.h"
#include "report/PrintReportPage.h"
#include "report/VisitTexts.h"
#include "shell/Language.h"
#include "skin/MyListCtrl.h"
#include "tests/history/HistorySamples.h"
#include "tests/history/HistoryScenes.h"
#include "tests/records/RecordsTestSupport.h"
#include "tests/support/ModalHelpers.h"
#include "tests/support/TestDataFolder.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

class HistoryWindowsTest : public DataFolderTest {
protected:
    void SetUp() override { scene_ = history_scenes::StoreThreeVisits(); }
    ModalDriver boxes_;
    history_scenes::Scene scene_;
};

} // namespace

TEST_F(HistoryWindowsTest, TheHistoryListsTheVisitsNewestFirstWithTheirFigures) {
    CVisitHistoryDlg history(scene_.customer, *scene_.store);
    history.show();
    ASSERT_EQ(history.Visits().size(), 3u);
    CMyListCtrl* list = history.VisitList();
    ASSERT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->item(0, 1)->text(),
              report::VisitTimeText(scene_.visits[2].opening.started)); // the newest
    EXPECT_EQ(list->item(2, 2)->text(),
              report::SpotName("crown") + ", " + report::SpotName("front"));
    const double density = scene_.visits[0].measurements[0].value;
    EXPECT_TRUE(list->item(2, 3)->text().startsWith(QString::number(density, 'f', 2)));
    // The newest is selected: its one measurement, picture and page.
    EXPECT_EQ(history.SelectedVisit(), 0);
    EXPECT_EQ(history.MeasurementList()->rowCount(), 1);
    EXPECT_EQ(history.PictureStrip()->count(), 1);
    EXPECT_EQ(history.PageList()->rowCount(), 1);
    history.SelectVisit(2);
    EXPECT_EQ(history.MeasurementList()->rowCount(), 2);
    EXPECT_EQ(history.MeasurementList()->item(0, 2)->text(),
              GetLangText("IDS_FIGURE_DENSITY") + " · 50X");
    EXPECT_TRUE(history.MeasurementList()->item(0, 3)->text().contains(" ± "));
    EXPECT_TRUE(history.MeasurementList()->item(0, 4)->text().contains("2026-11-20"));
    EXPECT_EQ(history.PictureStrip()->item(1)->text(), report::SpotName("front"));

    // The chart: both spots, an interval bar at each point.
    EXPECT_EQ(history.Chart()->Spots(), (std::vector<std::string>{"crown", "front"}));
    EXPECT_EQ(history.Chart()->IntervalBars(), 5);
    history.FigureChoice()->setCurrentIndex(2);
    EXPECT_EQ(history.Chart()->Figure(), report::ProgressFigure::ThinShare);
    EXPECT_EQ(history.Chart()->IntervalBars(), 5);
}

// Whatever changes the store (this station's recorder, or another
// station's on a shared store, told through the same watch) shows without
// a click, the chosen visit kept chosen.
TEST_F(HistoryWindowsTest, TheHistoryFollowsItsStoreKeepingTheChosenVisit) {
    CVisitHistoryDlg history(scene_.customer, *scene_.store);
    history.show();
    history.SelectVisit(1);
    const std::string chosen = history.Visits()[1].number;
    records::VisitOpening later = scene_.visits[2].opening;
    later.started += 24 * 3600 * 1000;
    const auto begun = scene_.store->Begin(later);
    ASSERT_TRUE(begun.Ok()) << begun.outcome.message;
    ASSERT_TRUE(WaitFor([&] { return history.Visits().size() == 4u; }));
    EXPECT_EQ(history.Visits()[0].number, begun.value);
    EXPECT_EQ(history.VisitList()->rowCount(), 4);
    ASSERT_GE(history.SelectedVisit(), 0);
    EXPECT_EQ(history.Visits()[static_cast<size_t>(history.SelectedVisit())].number, chosen);

    ASSERT_TRUE(scene_.store->AddPicture(begun.value, scene_.visits[2].pictures[0]).Ok());
    ASSERT_TRUE(WaitFor([&] { return history.Visits()[0].pictures.size() == 1u; }));
    ASSERT_TRUE(scene_.store->Remove(begun.value).Ok());
    ASSERT_TRUE(WaitFor([&] { return history.Visits().size() == 3u; }));
    EXPECT_EQ(history.Visits()[static_cast<size_t>(history.SelectedVisit())].number, chosen);
}

TEST_F(HistoryWindowsTest, APictureAndAPageOpenInTheDesktopsViewer) {
    CVisitHistoryDlg history(scene_.customer, *scene_.store);
    history.show();
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "Open");
    history.OnOpenPicture(); // nothing chosen yet
    history.PictureStrip()->setCurrentRow(0);
    history.OnOpenPicture();
    history.PageList()->selectRow(0);
    history.OnOpenPage();
    // A file gone from the folder is named, not opened.
    std::filesystem::remove(scene_.visits[2].pictures[0].path);
    history.OnOpenPicture();
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(catcher.urls.size(), 2u);
    EXPECT_EQ(catcher.urls[0].toLocalFile().toStdString(), scene_.visits[2].pictures[0].path);
    EXPECT_EQ(catcher.urls[1].toLocalFile().toStdString(), scene_.visits[2].pages[0].path);
    ASSERT_TRUE(WaitFor([&] { return boxes_.Tips().size() == 2; }));
    EXPECT_EQ(boxes_.Tips()[0], GetLangText("IDS_HISTORY_SELECT_PICTURE"));
    EXPECT_TRUE(boxes_.Tips()[1].startsWith(GetLangText("IDS_HISTORY_FILE_MISSING")));
}

TEST_F(HistoryWindowsTest, AVisitIsDeletedOnlyAfterItsConfirmationAndItsFilesOnlyWhenAsked) {
    CVisitHistoryDlg history(scene_.customer, *scene_.store);
    history.show();
    const records::Visit newest = scene_.visits[2];
    history.SelectVisit(0);
    boxes_.AnswerConfirms({2}); // Cancel
    history.OnDelete();
    EXPECT_EQ(history.Visits().size(), 3u);
    boxes_.AnswerConfirms({1, 2}); // delete the visit, keep its files
    history.OnDelete();
    ASSERT_EQ(history.Visits().size(), 2u);
    EXPECT_EQ(scene_.store->Read(newest.number).outcome.status, records::StoreStatus::NotFound);
    EXPECT_TRUE(platform::IsRegularFile(newest.pictures[0].path));
    ASSERT_EQ(boxes_.Confirms().size(), 3u);
    EXPECT_EQ(boxes_.Confirms()[2], GetLangText("IDS_HISTORY_DELETE_FILES_ASK").arg(1).arg(1));

    // The oldest visit, with its files: a file the other visit names stays.
    scene_.store
        ->AddPicture(history.Visits()[0].number,
                     {scene_.visits[0].pictures[0].path, "crown", optics::Magnification::X50, 5})
        .Ok();
    history.Reload();
    history.SelectVisit(1);
    boxes_.AnswerConfirms({1, 1});
    history.OnDelete();
    ASSERT_EQ(history.Visits().size(), 1u);
    EXPECT_TRUE(platform::IsRegularFile(scene_.visits[0].pictures[0].path)); // named by the other
    EXPECT_FALSE(platform::IsRegularFile(scene_.visits[0].pictures[1].path));
    EXPECT_FALSE(platform::IsRegularFile(scene_.visits[0].pages[0].path));
    EXPECT_TRUE(platform::IsRegularFile(scene_.visits[1].pictures[1].path));
}

TEST_F(HistoryWindowsTest, TheFollowUpAlignsTheLaterCrownAndStatesTheChange) {
    // Newest first: 2 is the first visit, 1 the second.
    std::vector<records::Visit> newestFirst(scene_.visits.rbegin(), scene_.visits.rend());
    CFollowUpDlg followUp(scene_.customer, newestFirst, 1);
    followUp.show();
    ASSERT_EQ(followUp.SpotList()->count(), 2);
    EXPECT_EQ(followUp.SpotList()->currentData().toString(), "crown");
    ASSERT_TRUE(followUp.Alignment().Aligned()) << followUp.Alignment().refusal;
    EXPECT_EQ(followUp.Alignment().fit, history::FollowUpFit::PicturesAndRoots);
    ASSERT_TRUE(followUp.Alignment().roots);
    const QString text = followUp.ResultText();
    EXPECT_TRUE(text.contains(report::SpotName("crown") + ", " + GetLangText("IDS_FIGURE_DENSITY")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(GetLangText("IDS_FIGURE_DIAMETER")));
    EXPECT_TRUE(text.contains(GetLangText("IDS_FOLLOWUP_HAIRS")
                                  .arg(followUp.Alignment().roots->matched.size())
                                  .arg(followUp.Alignment().roots->lost.size())
                                  .arg(followUp.Alignment().roots->grown.size())));
    // The three ways of showing them.
    followUp.ModeButton(CFollowUpDlg::IDC_OVERLAY)->click();
    EXPECT_EQ(followUp.View()->CurrentMode(), history::FollowUpView::Mode::Overlay);
    followUp.MixSlider()->setValue(80);
    EXPECT_EQ(followUp.View()->Mix(), 80);
    followUp.ModeButton(CFollowUpDlg::IDC_BLINK)->click();
    const bool before = followUp.View()->ShowsLater();
    followUp.View()->Blink();
    EXPECT_NE(followUp.View()->ShowsLater(), before);
    EXPECT_FALSE(followUp.MixSlider()->isEnabled());

    // The newest visit's crown is another spot: refused, shown as taken.
    followUp.ChooseVisits(1, 0);
    EXPECT_FALSE(followUp.Alignment().Aligned());
    EXPECT_TRUE(followUp.ResultText().startsWith(GetLangText("IDS_FOLLOWUP_NOT_ALIGNED")));
}

TEST_F(HistoryWindowsTest, TheProgressPageIsSavedLikeEveryPage) {
    CProgressReportDlg page(scene_.customer, scene_.visits);
    page.show();
    EXPECT_EQ(page.Chart(0)->Figure(), report::ProgressFigure::Density);
    EXPECT_EQ(page.Chart(2)->Figure(), report::ProgressFigure::ThinShare);
    EXPECT_EQ(page.Chart(0)->Spots().size(), 2u);
    EXPECT_TRUE(page.Changes()->toPlainText().contains(report::SpotName("crown")));
    page.OnSave();
    ASSERT_TRUE(WaitFor([&] { return !boxes_.Tips().empty(); }));
    EXPECT_TRUE(boxes_.Tips()[0].startsWith(GetLangText("IDS_SAVED_TO")))
        << boxes_.Tips()[0].toStdString();
    const auto saved = platform::ListFiles(platform::JoinPath(scene_.folder, "Progress"), ".bmp");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_NE(platform::FileNameOf(saved[0]).find("Zhou Min_"), std::string::npos);

    // Printed to a PDF through the print dialog: the print file goes after.
    const std::string pdf = data_.File("progress.pdf");
    report::QueuePrintAnswers({pdf});
    page.OnPrint();
    ASSERT_EQ(report::AnsweredPrintDocuments().size(), 1u);
    EXPECT_EQ(platform::ParentOf(report::AnsweredPrintDocuments()[0]),
              platform::JoinPath(scene_.folder, "Progress", "tmp"));
    EXPECT_FALSE(platform::FileExists(report::AnsweredPrintDocuments()[0]));
    EXPECT_GT(platform::FileSize(pdf).value_or(0), 1000u);
    report::ClearPrintAnswers();
}

// The page names the scales its figures were measured with, each once, and
// what their ± means; with a nominal scale among them it says that the
// scale's own error is left out.
TEST_F(HistoryWindowsTest, TheProgressPageNamesTheScalesOfItsFigures) {
    using history_samples::Count;
    using history_samples::VisitOn;
    const std::string calibrated =
        GetLangTextUtf8("IDS_SCALE_NOTE_CALIBRATED")
            .replace(GetLangTextUtf8("IDS_SCALE_NOTE_CALIBRATED").find("%1"), 2, "2027-01-01");
    {
        CProgressReportDlg page(scene_.customer,
                                {VisitOn(0, {Count("crown", 118, 60.75, 0.004)}),
                                 VisitOn(30, {Count("crown", 124, 60.75, 0.004)})});
        const std::string note = page.ScaleNote()->text().toStdString();
        EXPECT_TRUE(page.ScaleNote()->isVisibleTo(&page));
        EXPECT_EQ(note, calibrated + "\n" + GetLangTextUtf8("IDS_PLUSMINUS_95"));
        // Said once: the lines of the changes leave it out.
        EXPECT_TRUE(page.Changes()->toPlainText().contains(QStringLiteral(" ± ")));
        EXPECT_FALSE(page.Changes()->toPlainText().contains(QStringLiteral("95 %")))
            << page.Changes()->toPlainText().toStdString();
    }
    {
        // The calibration deleted before the later visit: nominal since.
        CProgressReportDlg page(scene_.customer, {VisitOn(0, {Count("crown", 118, 60.75, 0.004)}),
                                                  VisitOn(30, {Count("crown", 124, 60.75, 0.0)})});
        const std::string note = page.ScaleNote()->text().toStdString();
        EXPECT_NE(note.find(GetLangTextUtf8("IDS_SCALE_NOTE_NOMINAL")), std::string::npos) << note;
        EXPECT_NE(note.find(calibrated), std::string::npos) << note;
        EXPECT_LT(note.find(GetLangTextUtf8("IDS_SCALE_NOTE_NOMINAL")), note.find(calibrated));
        EXPECT_NE(note.find(GetLangTextUtf8("IDS_PLUSMINUS_95_NOMINAL")), std::string::npos);
    }
    CProgressReportDlg empty(scene_.customer, {VisitOn(0, {})});
    EXPECT_FALSE(empty.ScaleNote()->isVisibleTo(&empty));
}

namespace {

class CountingHistory : public records::CustomerHistory {
public:
    void OpenHistory(const CustomerRecord& customer, QWidget*) override {
        opened.push_back(customer.Name);
    }
    std::vector<std::string> opened;
};

} // namespace

TEST_F(HistoryWindowsTest, TheRegisterOpensTheHistoryByItsButtonAndADoubleClick) {
    InsertCustomerRow(records::EnsureDatabaseFile(records::DatabaseFile::Customers),
                      scene_.customer);
    CountingHistory history;
    CustomerRecord current;
    int chosen = 0;
    CUserDataDlg customers(&current, &chosen, nullptr, &history);
    customers.show();
    auto* button = Control<QPushButton>(&customers, CUserDataDlg::IDC_HISTORY);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    button->click(); // nothing selected
    ASSERT_TRUE(WaitFor([&] { return boxes_.Tips().size() == 1; }));
    EXPECT_EQ(boxes_.Tips()[0], GetLangText("IDS_SELECT_USER"));
    customers.List()->selectRow(0);
    button->click();
    const QRect row = customers.List()->visualRect(customers.List()->model()->index(0, 1));
    QTest::mouseClick(customers.List()->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(customers.List()->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(history.opened, (std::vector<std::string>{"Zhou Min", "Zhou Min"}));
    // Without a history the button stays, disabled.
    CUserDataDlg plain(&current, &chosen);
    EXPECT_FALSE(Control<QPushButton>(&plain, CUserDataDlg::IDC_HISTORY)->isEnabled());
}
