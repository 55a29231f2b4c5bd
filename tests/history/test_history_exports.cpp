// A visit leaving the program from the history window, with real files:
// the visit's PDF in the customer's folder (checked by qpdf and read back
// by pdftotext), every visit's measurements as a CSV table, the selected
// visit's pictures as DICOM files, and those files sent to a DCMTK
// storescp the test starts on 127.0.0.1; an archive that is not set, one
// where nothing listens and one that refuses each give their tip, and no
// file is ever deleted; a visit with a picture that is no camera JPEG
// sends the others and its tip names the one left out. Each measurement
// of a visit read back from the store carries its rating on the PDF
// (borderline where its interval reaches over a band's boundary), in
// English and in Simplified Chinese. And the visit as the writers get it:
// whole finding texts, the progress since the visit before.
#include "history/VisitHistoryDlg.h"
#include "platform/IniProfile.h"
#include "platform/Paths.h"
#include "records/KnowledgeBase.h"
#include "report/FigureRating.h"
#include "report/VisitExport.h"
#include "shell/DialogKit.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"
#include "tests/exports/LoopbackArchive.h"
#include "tests/exports/ToolRun.h"
#include "tests/history/HistoryScenes.h"
#include "tests/support/ModalHelpers.h"
#include "tests/support/TestDataFolder.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

namespace {

class HistoryExportTest : public DataFolderTest {
protected:
    void SetUp() override { scene_ = history_scenes::StoreThreeVisits(); }

    // Clicks `id` and waits for the one tip it gives; its text.
    QString ClickForTip(CVisitHistoryDlg& history, int id) {
        const size_t before = boxes_.Tips().size();
        Control<QPushButton>(&history, id)->click();
        EXPECT_TRUE(WaitFor([&] { return boxes_.Tips().size() == before + 1; }, 60000));
        return boxes_.Tips().size() > before ? boxes_.Tips().back() : QString();
    }
    // The path a tip that starts with the text of `key` names.
    std::string PathAfter(const QString& tip, const char* key) {
        EXPECT_TRUE(tip.startsWith(GetLangText(key))) << tip.toStdString();
        return tip.mid(GetLangText(key).size()).toStdString();
    }
    void SetArchive(const std::string& archive) {
        ASSERT_TRUE(platform::WriteIniString(theApp.SetupIniPath(), "dicom", "archive", archive));
    }
    std::vector<std::string> DicomFiles() const {
        return platform::ListFiles(platform::JoinPath(scene_.folder, "DICOM"), ".dcm");
    }

    ModalDriver boxes_;
    history_scenes::Scene scene_;
};

// A fourth visit, the newest, after the scene's three: `pictures` taken
// at the crown and `measurements` made there, as the store keeps them.
void StoreNewestVisit(history_scenes::Scene& scene, const std::vector<std::string>& pictures,
                      std::vector<records::VisitMeasurement> measurements) {
    records::VisitOpening opening;
    opening.customer = scene.customer.Number;
    opening.customerName = scene.customer.Name;
    opening.folder = scene.folder;
    opening.started = scene.visits.back().opening.started + 30LL * 86400000;
    opening.calibration = scene.visits.back().opening.calibration;
    const records::StoreValue<std::string> visit = scene.store->Begin(opening);
    ASSERT_TRUE(visit.Ok()) << visit.outcome.message;
    records::VisitTime at = opening.started;
    for (const std::string& path : pictures)
        ASSERT_TRUE(
            scene.store
                ->AddPicture(visit.value, {path, "crown", optics::Magnification::X50, at += 60000})
                .Ok());
    for (records::VisitMeasurement& m : measurements) {
        m.spot = "crown";
        m.scale = opening.calibration[0];
        m.made = at += 60000;
        ASSERT_TRUE(scene.store->AddMeasurement(visit.value, m).Ok());
    }
    ASSERT_TRUE(scene.store->End(visit.value, at + 60000).Ok());
    scene.visits.push_back(scene.store->Read(visit.value).value);
}

records::VisitMeasurement Measured(const char* kind, double value, double u,
                                   const std::string& picture = {}) {
    records::VisitMeasurement m;
    m.kind = kind;
    m.value = value;
    m.uncertainty = u;
    m.picture = picture;
    return m;
}

std::string ReadAll(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

} // namespace

TEST_F(HistoryExportTest, TheSelectedVisitBecomesOnePdfInTheCustomersFolder) {
    CVisitHistoryDlg history(scene_.customer, *scene_.store);
    history.show();
    history.SelectVisit(1); // the middle visit: its progress since the first
    const std::string path =
        PathAfter(ClickForTip(history, CVisitHistoryDlg::IDC_EXPORT_PDF), "IDS_EXPORT_PDF_SAVED");
    ASSERT_TRUE(platform::IsRegularFile(path)) << path;
    EXPECT_EQ(platform::ParentOf(path), scene_.folder);
    EXPECT_NE(platform::FileNameOf(path).find("Zhou Min_24120110300001"), std::string::npos);
    if (!HaveTool("qpdf") || !HaveTool("pdftotext"))
        GTEST_SKIP() << "qpdf or poppler-utils missing";
    const ToolResult check = RunTool("qpdf", {"--check", QString::fromStdString(path)});
    EXPECT_EQ(check.exitCode, 0) << check.output;
    const std::string text = PdfText(path);
    EXPECT_NE(text.find("Zhou Min"), std::string::npos) << text;
    const double density = scene_.visits[1].measurements[0].value;
    EXPECT_NE(text.find(QString::number(density, 'f', 2).toStdString()), std::string::npos) << text;
    EXPECT_NE(text.find(GetLangTextUtf8("IDS_EXPORT_PROGRESS")), std::string::npos);

    // Again: a second file beside the first, never the first replaced.
    const std::string again =
        PathAfter(ClickForTip(history, CVisitHistoryDlg::IDC_EXPORT_PDF), "IDS_EXPORT_PDF_SAVED");
    EXPECT_NE(again, path);
    EXPECT_TRUE(platform::IsRegularFile(path));
}

TEST_F(HistoryExportTest, EveryVisitsMeasurementsBecomeOneCsvRowEach) {
    CVisitHistoryDlg history(scene_.customer, *scene_.store);
    history.show();
    const std::string path =
        PathAfter(ClickForTip(history, CVisitHistoryDlg::IDC_EXPORT_CSV), "IDS_EXPORT_CSV_SAVED");
    EXPECT_EQ(platform::ParentOf(path), scene_.folder);
    const std::string csv = ReadAll(path);
    ASSERT_EQ(csv.rfind("\xEF\xBB\xBF", 0), 0u) << "no byte-order mark";
    size_t rows = 0;
    for (size_t at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 2))
        ++rows;
    EXPECT_EQ(rows, 1u + 2 + 2 + 1); // the header, then the measurements of the three visits
    EXPECT_NE(csv.find(scene_.customer.Number), std::string::npos);
    EXPECT_NE(csv.find(GetLangTextUtf8("IDS_EXPORT_CALIBRATED")), std::string::npos);
}

TEST_F(HistoryExportTest, TheSelectedVisitsPicturesBecomeDicomFilesAndReachTheArchive) {
    if (!HaveTool("storescp"))
        GTEST_SKIP() << "storescp (dcmtk) is not installed";
    CVisitHistoryDlg history(scene_.customer, *scene_.store);
    history.show();
    history.SelectVisit(2); // the first visit: crown and front
    const std::string folder = PathAfter(ClickForTip(history, CVisitHistoryDlg::IDC_EXPORT_DICOM),
                                         "IDS_EXPORT_DICOM_WRITTEN");
    EXPECT_EQ(folder, platform::JoinPath(scene_.folder, "DICOM"));
    ASSERT_EQ(DicomFiles().size(), 2u);
    EXPECT_EQ(ReadAll(DicomFiles()[0]).substr(128, 4), "DICM");

    // No archive set: the tip says how to set one.
    EXPECT_EQ(ClickForTip(history, CVisitHistoryDlg::IDC_SEND_DICOM),
              GetLangText("IDS_EXPORT_DICOM_NO_ARCHIVE"));

    QTemporaryDir received;
    {
        Archive archive(received.path());
        ASSERT_TRUE(archive.Running()) << archive.Output();
        const std::string address = "ARCHIVE@127.0.0.1:" + std::to_string(archive.Port());
        SetArchive(address);
        EXPECT_EQ(PathAfter(ClickForTip(history, CVisitHistoryDlg::IDC_SEND_DICOM),
                            "IDS_EXPORT_DICOM_SENT"),
                  address);
        // Written once more for the send, beside the first two.
        EXPECT_EQ(DicomFiles().size(), 4u);
    }
    EXPECT_EQ(QDir(received.path()).entryList(QDir::Files).size(), 2);

    // Nothing listens any more: the tip, the files kept.
    const int port = FreeLoopbackPort();
    SetArchive("ARCHIVE@127.0.0.1:" + std::to_string(port));
    EXPECT_TRUE(ClickForTip(history, CVisitHistoryDlg::IDC_SEND_DICOM)
                    .startsWith(GetLangText("IDS_EXPORT_DICOM_UNREACHABLE")));
    {
        Archive refusing(received.path(), {"--refuse"});
        ASSERT_TRUE(refusing.Running()) << refusing.Output();
        SetArchive("ARCHIVE@127.0.0.1:" + std::to_string(refusing.Port()));
        EXPECT_TRUE(ClickForTip(history, CVisitHistoryDlg::IDC_SEND_DICOM)
                        .startsWith(GetLangText("IDS_EXPORT_DICOM_REFUSED")));
    }
    SetArchive("not an archive");
    EXPECT_TRUE(ClickForTip(history, CVisitHistoryDlg::IDC_SEND_DICOM)
                    .startsWith(GetLangText("IDS_EXPORT_DICOM_BAD_ARCHIVE")));
    EXPECT_EQ(DicomFiles().size(), 8u);
    const std::string log = ReadAll(platform::JoinPath(theApp.ProgramFolder, "error.log"));
    EXPECT_NE(log.find("127.0.0.1:" + std::to_string(port)), std::string::npos) << log;
}

TEST_F(HistoryExportTest, APictureThatIsNoCameraJpegIsLeftOutAndItsTipNamesIt) {
    if (!HaveTool("storescp"))
        GTEST_SKIP() << "storescp (dcmtk) is not installed";
    const std::string jpeg = scene_.visits[0].pictures[0].path;
    const std::string png = platform::JoinPath(scene_.folder, "drawn-crown.png");
    ASSERT_TRUE(cv::imwrite(png, cv::imread(jpeg)));
    StoreNewestVisit(scene_, {jpeg, png}, {});
    const QString leftOut =
        GetLangText("IDS_EXPORT_DICOM_SKIPPED").arg(1).arg(2) + QStringLiteral("drawn-crown.png");
    CVisitHistoryDlg history(scene_.customer, *scene_.store);
    history.show();
    history.SelectVisit(0);

    // Written: where the others went, and which one was not.
    EXPECT_EQ(ClickForTip(history, CVisitHistoryDlg::IDC_EXPORT_DICOM),
              GetLangText("IDS_EXPORT_DICOM_WRITTEN") +
                  QString::fromStdString(platform::JoinPath(scene_.folder, "DICOM")) + "\n" +
                  leftOut);
    EXPECT_EQ(DicomFiles().size(), 1u);

    // Sent: the archive named, the picture left out named beneath.
    QTemporaryDir received;
    {
        Archive archive(received.path());
        ASSERT_TRUE(archive.Running()) << archive.Output();
        const std::string address = "ARCHIVE@127.0.0.1:" + std::to_string(archive.Port());
        SetArchive(address);
        EXPECT_EQ(ClickForTip(history, CVisitHistoryDlg::IDC_SEND_DICOM),
                  GetLangText("IDS_EXPORT_DICOM_SENT") + QString::fromStdString(address) + "\n" +
                      leftOut);
    }
    EXPECT_EQ(QDir(received.path()).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(platform::IsRegularFile(png));
    const std::string log = ReadAll(platform::JoinPath(theApp.ProgramFolder, "error.log"));
    EXPECT_NE(log.find("drawn-crown.png"), std::string::npos) << log;
}

TEST_F(HistoryExportTest, TheWritersGetWholeFindingsAndTheProgressSinceTheVisitBefore) {
    records::Visit later = scene_.visits[1];
    const std::string longText(200, 'x');
    later.findings.texts["hair_loss"] = "Type III: " + longText;
    later.findings.texts["symptom_2"] = "毛发外力损伤，发梢分叉严重并伴有断裂";
    later.findings.texts["density"] = "Normal";
    later.findings.texts["diameter_spread"] = "thin hairs 12 %";
    later.findings.products = {"Shampoo, mild"};
    const exports::Visit visit =
        report::ExportVisitOf(later, scene_.customer, scene_.visits, 0.040);
    ASSERT_EQ(visit.findings.size(), 3u);
    EXPECT_EQ(visit.findings[0].title, GetLangTextUtf8("IDC_MAIN_TFLX"));
    EXPECT_EQ(visit.findings[0].text, "Type III: " + longText);
    EXPECT_EQ(visit.findings[1].text, "Normal\nthin hairs 12 %");
    EXPECT_EQ(visit.findings[2].title, GetLangTextUtf8(records::KnowledgeTitleKey(1)));
    EXPECT_EQ(visit.findings[2].text, "毛发外力损伤，发梢分叉严重并伴有断裂");
    ASSERT_EQ(visit.products.size(), 1u);
    EXPECT_EQ(visit.products[0].name, "Shampoo, mild");
    EXPECT_EQ(visit.customer.sex, exports::Sex::Female);
    EXPECT_EQ(visit.pictures.size(), 2u);
    EXPECT_TRUE(visit.pictures[0].scale.IsCalibrated());
    ASSERT_EQ(visit.measurements.size(), 2u);
    EXPECT_TRUE(visit.measurements[0].calibrated);
    EXPECT_EQ(visit.measurements[0].calibrationDate, later.measurements[0].scale.date);
    EXPECT_FALSE(visit.measurements[0].calibrationDate.empty());
    EXPECT_EQ(visit.measurements[0].picturePath, later.measurements[0].picture);
    EXPECT_EQ(visit.measurements[0].marks.size(), later.measurements[0].marks.size());
    // Both spots were pictured the visit before: their density and diameter changes.
    ASSERT_EQ(visit.progress.size(), 4u);
    EXPECT_EQ(visit.progress[0].earlierVisit.year,
              report::MomentOf(scene_.visits[0].opening.started).year);
    EXPECT_NEAR(visit.progress[0].change, visit.progress[0].later - visit.progress[0].earlier,
                1e-12);

    // One result window's PDF: only its results, with their pictures.
    const exports::Visit density = report::OnlyResults(visit, {records::kDensityKind}, {"density"});
    EXPECT_EQ(density.measurements.size(), 2u);
    ASSERT_EQ(density.findings.size(), 1u);
    EXPECT_EQ(density.findings[0].text, "Normal\nthin hairs 12 %");
    const exports::Visit hairLoss = report::OnlyResults(visit, {}, {"hair_loss"});
    EXPECT_TRUE(hairLoss.measurements.empty());
    EXPECT_TRUE(hairLoss.progress.empty());
    EXPECT_TRUE(hairLoss.pictures.empty());
}

namespace {

// The history's PDF in the language of the parameter (a TestDataFolder
// index: 0 Simplified Chinese, 2 English).
class HistoryRatingTest : public ::testing::TestWithParam<int> {
protected:
    TestDataFolder data_{GetParam()};
    ModalDriver boxes_;
};

} // namespace

TEST_P(HistoryRatingTest, EachMeasurementReadBackCarriesItsRatingOnThePdf) {
    history_scenes::Scene scene = history_scenes::StoreThreeVisits();
    const std::string picture = scene.visits[0].pictures[0].path;
    // The 95 % interval is 1.96 standard uncertainties wide each way.
    struct Case {
        records::VisitMeasurement m;
        const char* figure; // as the table writes it
        const char* key;
        bool borderline;
    };
    const std::vector<Case> cases = {
        {Measured(records::kDensityKind, 1.24, 0.01, picture), "1.240 ± 0.010", "IDS_TFMD_LOW",
         true},
        {Measured(records::kDensityKind, 1.53, 0.02), "1.530 ± 0.020", "IDS_TFMD_HIGH", true},
        {Measured(records::kDensityKind, 0.62, 0.01), "0.620 ± 0.010", "IDS_TFMD_VERYLOW", false},
        {Measured(records::kDiameterKind, 0.118, 0.002), "0.1180 ± 0.0020", "IDS_ZJCL_FINE", false},
        {Measured(records::kLengthKind, 0.30, 0), "0.30 mm", "IDS_ZJCL_LONG", false},
    };
    std::vector<records::VisitMeasurement> measurements;
    for (const Case& c : cases)
        measurements.push_back(c.m);
    StoreNewestVisit(scene, {picture}, measurements);
    // The store keeps the figures, not the ratings.
    ASSERT_EQ(scene.visits.back().measurements.size(), cases.size());

    CVisitHistoryDlg history(scene.customer, *scene.store);
    history.show();
    history.SelectVisit(0);
    const size_t before = boxes_.Tips().size();
    Control<QPushButton>(&history, CVisitHistoryDlg::IDC_EXPORT_PDF)->click();
    ASSERT_TRUE(WaitFor([&] { return boxes_.Tips().size() == before + 1; }, 60000));
    const QString saved = GetLangText("IDS_EXPORT_PDF_SAVED");
    ASSERT_TRUE(boxes_.Tips().back().startsWith(saved)) << boxes_.Tips().back().toStdString();
    const std::string path = boxes_.Tips().back().mid(saved.size()).toStdString();
    if (const QString album = qEnvironmentVariable("MIRENDO_SCREENSHOT_DIR"); !album.isEmpty()) {
        const QString name = album + (GetParam() == 0 ? "/rated_visit_zh-Hans" : "/rated_visit_en");
        QDir().mkpath(album);
        QFile::remove(name + ".pdf");
        QFile::copy(QString::fromStdString(path), name + ".pdf");
    }
    if (!HaveTool("pdftotext"))
        GTEST_SKIP() << "poppler-utils missing";
    // pdftotext -layout keeps each table row on one line.
    const ToolResult layout = RunTool("pdftotext", {"-layout", QString::fromStdString(path), "-"});
    ASSERT_EQ(layout.exitCode, 0) << layout.output;
    const QStringList lines = QString::fromStdString(layout.output).split('\n');
    const auto rowOf = [&](const std::string& figure) {
        for (const QString& line : lines)
            if (line.contains(QString::fromStdString(figure)))
                return line.simplified();
        return QString();
    };
    const QString borderline = GetLangText("IDS_RATING_BORDERLINE");
    for (const Case& c : cases) {
        const QString row = rowOf(c.figure);
        SCOPED_TRACE(row.toStdString());
        const QString rating = GetLangText(c.key);
        const QString worded = c.borderline ? borderline.arg(rating) : rating;
        // The last column: the rating, with its borderline mark or without.
        EXPECT_TRUE(row.endsWith(worded.simplified())) << c.key;
        EXPECT_EQ(row.contains(borderline.arg(QString()).simplified()), c.borderline) << c.key;
        // As the figure is rated again by the program's bands.
        const auto again = report::RateFigure(c.m.kind, {c.m.value, c.m.uncertainty});
        ASSERT_TRUE(again);
        EXPECT_EQ(again->key, c.key);
        EXPECT_EQ(again->borderline, c.borderline);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, HistoryRatingTest, ::testing::Values(0, 2),
                         [](const auto& info) { return info.param == 0 ? "ZhHans" : "En"; });
