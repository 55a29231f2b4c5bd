#include "history/ProgressReportDlg.h"

#include "history/ProgressChart.h"
#include "report/HairLimitsSetting.h"
#include "report/PageHeaderControls.h"
#include "report/PageLook.h"
#include "report/ScaleNote.h"
#include "report/VisitChanges.h"
#include "report/VisitTexts.h"
#include "session/ExamSession.h"
#include "shell/DialogKit.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

namespace {

constexpr int kWidthDlu = 640;
constexpr int kHeightDlu = 430;
const report::PageHeaderPlaces kHeaderPlaces = {
    {12, 30, 50, 17},   {64, 30, 150, 17},   // name
    {226, 30, 40, 17},  {268, 30, 60, 17},   // sex
    {340, 30, 40, 17},  {382, 30, 40, 17},   // age
    {12, 404, 88, 18},  {104, 404, 182, 18}, // organization
    {290, 404, 52, 18}, {344, 404, 84, 18},  // date
};
const QRect kCharts[3] = {{12, 54, 302, 170}, {326, 54, 302, 170}, {12, 228, 302, 170}};
// Right of the header: the scales of the figures charted, and what their
// ± means.
constexpr QRect kScaleNote{430, 28, 198, 24};
constexpr int kScaleNoteFontHeight = 13;

// The note for the measurements of `visits`: each scale once, the newest
// visit's first.
QString ScaleNoteOf(const std::vector<records::Visit>& visits) {
    std::vector<report::ScaleUsed> scales;
    for (const records::Visit& visit : visits)
        for (const records::VisitMeasurement& m : visit.measurements)
            scales.push_back({m.scale.magnification,
                              m.scale.origin == optics::ScaleOrigin::Calibrated, m.scale.date});
    return QString::fromStdString(
        report::ScaleNote(scales, [](std::string_view key) { return GetLangTextUtf8(key); }));
}

const report::ProgressFigure kFigures[3] = {report::ProgressFigure::Density,
                                            report::ProgressFigure::MeanDiameter,
                                            report::ProgressFigure::ThinShare};

} // namespace

CProgressReportDlg::CProgressReportDlg(const CustomerRecord& customer,
                                       std::vector<records::Visit> visits, QWidget* parent)
    : CSkinnedDialogFrame(parent),
      session_(std::make_unique<session::ExamSession>(customer, true, theApp.GuestImageRoot)) {
    page_ = std::make_unique<report::ReportPage>(this, *session_, report::PageKind::Progress);
    report::SetUpReportWindow(this, kWidthDlu, kHeightDlu, "IDS_PROGRESS_PAGE");
    header_ = std::make_unique<report::PageHeaderControls>(Client(), *session_);
    header_->Place(kHeaderPlaces);
    QLabel* title = report::MakePageLabel(Client(), IDC_TITLE, {7, 2, 626, 27},
                                          GetLangText("IDS_PROGRESS_TITLE"), Qt::AlignCenter);
    for (int i = 0; i < 3; ++i) {
        auto* chart = new history::ProgressChart(Client());
        TagControl(chart, IDC_DENSITY_CHART + i);
        PlaceControl(chart, kCharts[i].x(), kCharts[i].y(), kCharts[i].width(),
                     kCharts[i].height());
        charts_[static_cast<size_t>(i)] = chart;
    }
    const double thinHairMm = report::ProgramHairLimits().thinMm;
    // The change since the visit before the latest, spot by spot.
    std::sort(visits.begin(), visits.end(), [](const records::Visit& a, const records::Visit& b) {
        return a.opening.started > b.opening.started;
    });
    QStringList lines;
    QString since;
    if (visits.size() >= 2) {
        // The scale note says once what ± means.
        lines = report::ChangeLines(report::ChangesBetween(visits[1], visits[0], thinHairMm),
                                    report::ConfidenceSaid::OnThePage);
        since =
            GetLangText("IDS_CHANGE_SINCE").arg(report::VisitTimeText(visits[1].opening.started));
    }
    report::MakePageLabel(Client(), IDC_CHANGES_LABEL, {326, 228, 302, 16},
                          since.isEmpty() ? GetLangText("IDS_HISTORY_PROGRESS") : since);
    changes_ = report::MakeResultText(Client(), IDC_CHANGES, {326, 246, 302, 152});
    changes_->setPlainText(lines.isEmpty() ? GetLangText("IDS_FOLLOWUP_NO_CHANGE")
                                           : lines.join("\n\n"));
    save_ =
        report::MakeActionButton(Client(), IDC_SAVE, {440, 404, 69, 18}, GetLangText("IDS_SAVE"));
    print_ =
        report::MakeActionButton(Client(), IDC_PRINT, {559, 404, 69, 18}, GetLangText("IDS_PRINT"));
    scaleNote_ = report::MakePageLabel(Client(), IDC_SCALE_NOTE, kScaleNote, ScaleNoteOf(visits),
                                       Qt::AlignLeft | Qt::AlignTop);
    scaleNote_->setWordWrap(true);
    scaleNote_->setVisible(!scaleNote_->text().isEmpty());
    report::ApplyPageFonts(this);
    title->setFont(theApp.ReportFont);
    report::FitSmallPrint(scaleNote_, kScaleNoteFontHeight);
    for (int i = 0; i < 3; ++i)
        charts_[static_cast<size_t>(i)]->Show(kFigures[i],
                                              report::SeriesOf(visits, kFigures[i], thinHairMm));
    page_->SetActionButtons({save_, print_});
    page_->SetSavedTip(report::SavedTip::SavedTo);
    connect(save_, &QPushButton::clicked, this, &CProgressReportDlg::OnSave);
    connect(print_, &QPushButton::clicked, this, &CProgressReportDlg::OnPrint);
}

CProgressReportDlg::~CProgressReportDlg() = default;

void CProgressReportDlg::OnSave() {
    static_cast<void>(page_->Save({}));
}

void CProgressReportDlg::OnPrint() {
    page_->Print();
}
