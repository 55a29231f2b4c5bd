#include "history/VisitHistoryDlg.h"

#include "exports/CsvTables.h"
#include "history/FollowUpDlg.h"
#include "history/ProgressChart.h"
#include "history/ProgressReportDlg.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SafeFileName.h"
#include "records/PhotoFile.h"
#include "records/RecordExports.h"
#include "report/HairLimitsSetting.h"
#include "report/VisitExport.h"
#include "report/VisitFigures.h"
#include "report/VisitTexts.h"
#include "shell/Boxes.h"
#include "shell/DialogKit.h"
#include "shell/Language.h"
#include "skin/MyListCtrl.h"

#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <set>
#include <unistd.h>

namespace {

constexpr int kWidth = 740;
constexpr int kHeight = 452;
const std::vector<ControlPlace> kLayout = {
    {CVisitHistoryDlg::IDC_CUSTOMER, 12, 6, 716, 16},
    {CVisitHistoryDlg::IDC_VISITS, 12, 26, 384, 126},
    {CVisitHistoryDlg::IDC_MEASUREMENTS_LABEL, 404, 26, 324, 12, "IDS_HISTORY_MEASUREMENTS"},
    {CVisitHistoryDlg::IDC_MEASUREMENTS, 404, 40, 324, 112},
    {CVisitHistoryDlg::IDC_PICTURES_LABEL, 12, 156, 384, 12, "IDS_HISTORY_PICTURES"},
    {CVisitHistoryDlg::IDC_PICTURES, 12, 170, 384, 58},
    {CVisitHistoryDlg::IDC_PAGES_LABEL, 404, 156, 324, 12, "IDS_HISTORY_PAGES"},
    {CVisitHistoryDlg::IDC_PAGES, 404, 170, 324, 58},
    {CVisitHistoryDlg::IDC_PROGRESS_LABEL, 12, 234, 300, 14, "IDS_HISTORY_PROGRESS"},
    {CVisitHistoryDlg::IDC_FIGURE, 578, 231, 150, 17},
    {CVisitHistoryDlg::IDC_CHART, 12, 250, 716, 148},
    {CVisitHistoryDlg::IDC_OPEN_PICTURE, 12, 404, 86, 20, "IDS_HISTORY_OPEN_PICTURE"},
    {CVisitHistoryDlg::IDC_OPEN_PAGE, 104, 404, 86, 20, "IDS_HISTORY_OPEN_PAGE"},
    {CVisitHistoryDlg::IDC_COMPARE, 196, 404, 96, 20, "IDS_HISTORY_COMPARE"},
    {CVisitHistoryDlg::IDC_PROGRESS_PAGE, 298, 404, 96, 20, "IDS_HISTORY_PROGRESS_PAGE"},
    {CVisitHistoryDlg::IDC_DELETE, 632, 404, 96, 20, "IDS_HISTORY_DELETE"},
    {CVisitHistoryDlg::IDC_EXPORT_PDF, 12, 428, 132, 20, "IDS_EXPORT_VISIT_PDF"},
    {CVisitHistoryDlg::IDC_EXPORT_CSV, 150, 428, 132, 20, "IDS_EXPORT_VISITS_CSV"},
    {CVisitHistoryDlg::IDC_EXPORT_DICOM, 288, 428, 106, 20, "IDS_EXPORT_DICOM"},
    {CVisitHistoryDlg::IDC_SEND_DICOM, 400, 428, 120, 20, "IDS_EXPORT_SEND_ARCHIVE"},
};
constexpr int kRowHeight = 26;
constexpr int kTextHeight = 14;

const report::ProgressFigure kFigures[] = {report::ProgressFigure::Density,
                                           report::ProgressFigure::MeanDiameter,
                                           report::ProgressFigure::ThinShare};

// The figures of each of the visit's spots, in one cell: "1.21 · 1.05".
std::string FiguresCell(const std::vector<report::SpotFigures>& spots, report::ProgressFigure f) {
    QStringList cells;
    for (const report::SpotFigures& s : spots) {
        const auto& figure = f == report::ProgressFigure::Density ? s.density : s.meanDiameter;
        cells << (figure ? report::FigureNumber(f, figure->value) : QStringLiteral("–"));
    }
    return cells.join(" · ").toStdString();
}

std::string SpotsCell(const std::vector<report::SpotFigures>& spots, const records::Visit& visit) {
    QStringList names;
    for (const report::SpotFigures& s : spots)
        names << report::SpotName(s.spot);
    // A visit with pictures but no figures names the spots of its pictures.
    if (names.isEmpty())
        for (const records::VisitPicture& p : visit.pictures)
            if (!names.contains(report::SpotName(p.spot)))
                names << report::SpotName(p.spot);
    return names.join(", ").toStdString();
}

report::ProgressFigure KindFigure(const std::string& kind) {
    return kind == records::kDensityKind ? report::ProgressFigure::Density
                                         : report::ProgressFigure::MeanDiameter;
}

QString KindName(const std::string& kind) {
    if (kind == records::kDensityKind)
        return GetLangText("IDS_FIGURE_DENSITY");
    if (kind == records::kDiameterKind)
        return GetLangText("IDS_FIGURE_DIAMETER");
    if (kind == records::kLengthKind)
        return GetLangText("IDS_FIGURE_LENGTH");
    return QString::fromStdString(kind);
}

QPixmap Thumbnail(const std::string& path, QSize size) {
    QPixmap thumbnail(size);
    thumbnail.fill(QColor(235, 240, 246));
    const QImage picture = records::ReadPhotoFile(path);
    if (!picture.isNull()) {
        QPainter p(&thumbnail);
        p.drawImage(thumbnail.rect(), picture);
    }
    return thumbnail;
}

} // namespace

CVisitHistoryDlg::CVisitHistoryDlg(const CustomerRecord& customer, records::VisitStore& store,
                                   QWidget* parent)
    : CSkinnedDialogFrame(parent), customer_(customer), store_(store),
      thinHairMm_(report::ProgramHairLimits().thinMm) {
    SetUpRecordWindow(this, kWidth, kHeight);
    setWindowTitle(GetLangText("IDS_HISTORY"));
    title_ = MakeRecordLabel(Client(), IDC_CUSTOMER);
    QLabel* captions[] = {title_, MakeRecordLabel(Client(), IDC_MEASUREMENTS_LABEL),
                          MakeRecordLabel(Client(), IDC_PICTURES_LABEL),
                          MakeRecordLabel(Client(), IDC_PAGES_LABEL),
                          MakeRecordLabel(Client(), IDC_PROGRESS_LABEL)};
    for (QLabel* caption : captions)
        caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    visits_list_ = new CMyListCtrl(Client());
    TagControl(visits_list_, IDC_VISITS);
    measurements_ = new CMyListCtrl(Client());
    TagControl(measurements_, IDC_MEASUREMENTS);
    pictures_ = new QListWidget(Client());
    TagControl(pictures_, IDC_PICTURES);
    pictures_->setViewMode(QListView::IconMode);
    pictures_->setFlow(QListView::LeftToRight);
    pictures_->setWrapping(false);
    pictures_->setMovement(QListView::Static);
    pictures_->setStyleSheet(QStringLiteral(
        "QListWidget { background: rgb(187, 212, 238); color: #10263d; border: none; }"
        "QListWidget::item:selected { background: rgba(40, 120, 200, 90); color: #0b1f33; }"));
    pages_ = new CMyListCtrl(Client());
    TagControl(pages_, IDC_PAGES);
    figure_ = new QComboBox(Client());
    TagControl(figure_, IDC_FIGURE);
    for (report::ProgressFigure f : kFigures)
        figure_->addItem(report::FigureName(f));
    chart_ = new history::ProgressChart(Client());
    TagControl(chart_, IDC_CHART);
    QPushButton* openPicture = MakeRecordButton(Client(), IDC_OPEN_PICTURE);
    QPushButton* openPage = MakeRecordButton(Client(), IDC_OPEN_PAGE);
    QPushButton* compare = MakeRecordButton(Client(), IDC_COMPARE);
    QPushButton* progress = MakeRecordButton(Client(), IDC_PROGRESS_PAGE);
    QPushButton* remove = MakeRecordButton(Client(), IDC_DELETE);
    QPushButton* exportPdf = MakeRecordButton(Client(), IDC_EXPORT_PDF);
    QPushButton* exportCsv = MakeRecordButton(Client(), IDC_EXPORT_CSV);
    QPushButton* exportDicom = MakeRecordButton(Client(), IDC_EXPORT_DICOM);
    QPushButton* sendDicom = MakeRecordButton(Client(), IDC_SEND_DICOM);
    PlaceControls(this, kLayout);
    ApplyControlTexts(this, kLayout);
    ApplyRecordFonts(this);
    QFont titleFont = title_->font();
    titleFont.setBold(true);
    title_->setFont(titleFont);

    SetUpRecordList(visits_list_,
                    {{nullptr, 0},
                     {"IDS_HISTORY_DATE", 0.28},
                     {"IDS_HISTORY_SPOTS", 0.28},
                     {"IDS_HISTORY_DENSITY", 0.22},
                     {"IDS_HISTORY_DIAMETER", 0.22}},
                    kRowHeight, kTextHeight, false);
    SetUpRecordList(measurements_,
                    {{nullptr, 0},
                     {"IDS_SPOT", 0.16},
                     {"IDS_HISTORY_MEASUREMENT", 0.26},
                     {"IDS_HISTORY_VALUE", 0.33},
                     {"IDS_HISTORY_SCALE", 0.25}},
                    kRowHeight, kTextHeight, false);
    SetUpRecordList(pages_, {{nullptr, 0}, {"IDS_HISTORY_PAGES", 0.64}, {"IDS_HISTORY_DATE", 0.36}},
                    kRowHeight - 4, kTextHeight - 1, false);
    const QSize strip = pictures_->size();
    pictures_->setIconSize(QSize(strip.height() * 4 / 5 * 4 / 3 - 16, strip.height() - 34));
    pictures_->setGridSize(QSize(pictures_->iconSize().width() + 14, strip.height() - 6));

    connect(visits_list_, &QTableWidget::itemSelectionChanged, this,
            [this] { ShowVisit(SelectedVisit()); });
    connect(figure_, &QComboBox::currentIndexChanged, this, [this] { ShowChart(); });
    connect(pictures_, &QListWidget::itemDoubleClicked, this, [this] { OnOpenPicture(); });
    connect(pages_, &QTableWidget::cellDoubleClicked, this, [this] { OnOpenPage(); });
    connect(openPicture, &QPushButton::clicked, this, &CVisitHistoryDlg::OnOpenPicture);
    connect(openPage, &QPushButton::clicked, this, &CVisitHistoryDlg::OnOpenPage);
    connect(compare, &QPushButton::clicked, this, &CVisitHistoryDlg::OnCompare);
    connect(progress, &QPushButton::clicked, this, &CVisitHistoryDlg::OnProgressPage);
    connect(remove, &QPushButton::clicked, this, &CVisitHistoryDlg::OnDelete);
    connect(exportPdf, &QPushButton::clicked, this, &CVisitHistoryDlg::OnExportPdf);
    connect(exportCsv, &QPushButton::clicked, this, &CVisitHistoryDlg::OnExportCsv);
    connect(exportDicom, &QPushButton::clicked, this, &CVisitHistoryDlg::OnExportDicom);
    connect(sendDicom, &QPushButton::clicked, this, &CVisitHistoryDlg::OnSendDicom);
    Reload();
    watch_ = store_.Watch([this](const records::TableChange&) { ScheduleRefresh(); });
}

CVisitHistoryDlg::~CVisitHistoryDlg() {
    store_.Unwatch(watch_);
}

void CVisitHistoryDlg::ScheduleRefresh() {
    // A visit's step is a few rows: one reading for all of them.
    if (refreshPending_)
        return;
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshPending_ = false;
        Refresh();
    });
}

void CVisitHistoryDlg::Refresh() {
    records::StoreValue<std::vector<records::Visit>> read = store_.VisitsOf(customer_.Number);
    if (!read.Ok()) {
        // What is shown stays; the next change (or the server back) reads again.
        platform::Log(platform::LogLevel::Warning, "visits",
                      "the history of customer " + customer_.Number +
                          " could not be read again: " + read.outcome.message);
        return;
    }
    const int selected = SelectedVisit();
    const std::string chosen =
        selected >= 0 ? visits_[static_cast<size_t>(selected)].number : std::string();
    ShowVisits(std::move(read.value));
    for (size_t i = 0; i < visits_.size(); ++i)
        if (!chosen.empty() && visits_[i].number == chosen) {
            SelectVisit(static_cast<int>(i));
            break;
        }
}

void CVisitHistoryDlg::Reload() {
    records::StoreValue<std::vector<records::Visit>> read = store_.VisitsOf(customer_.Number);
    if (!read.Ok())
        ShowTip(GetLangText("IDS_HISTORY_UNAVAILABLE"));
    ShowVisits(std::move(read.value));
}

void CVisitHistoryDlg::ShowVisits(std::vector<records::Visit> visits) {
    visits_ = std::move(visits);
    title_->setText(
        GetLangText("IDS_HISTORY_CUSTOMER")
            .arg(QString::fromStdString(customer_.Name), QString::fromStdString(customer_.Number))
            .arg(visits_.size()));
    visits_list_->blockSignals(true);
    visits_list_->setRowCount(0);
    for (const records::Visit& v : visits_) {
        const std::vector<report::SpotFigures> spots = report::FiguresOf(v, thinHairMm_);
        AppendRecordListRow(visits_list_,
                            {report::VisitTimeText(v.opening.started).toStdString(),
                             SpotsCell(spots, v),
                             FiguresCell(spots, report::ProgressFigure::Density),
                             FiguresCell(spots, report::ProgressFigure::MeanDiameter)},
                            Qt::AlignCenter);
    }
    visits_list_->blockSignals(false);
    if (visits_.empty()) {
        ShowVisit(-1);
        measurements_->setRowCount(0);
        AppendRecordListRow(measurements_, {GetLangText("IDS_HISTORY_NO_VISITS").toStdString()},
                            Qt::AlignLeft | Qt::AlignVCenter);
        measurements_->setSpan(0, 1, 1, 4);
    } else {
        SelectVisit(0);
    }
    ShowChart();
}

void CVisitHistoryDlg::SelectVisit(int index) {
    if (index < 0 || index >= static_cast<int>(visits_.size()))
        return;
    visits_list_->selectRow(index);
    ShowVisit(index);
}

int CVisitHistoryDlg::SelectedVisit() const {
    const int row = FirstSelectedRow(visits_list_);
    return row < static_cast<int>(visits_.size()) ? row : -1;
}

void CVisitHistoryDlg::ShowVisit(int index) {
    measurements_->clearSpans();
    measurements_->setRowCount(0);
    pictures_->clear();
    pages_->setRowCount(0);
    if (index < 0)
        return;
    const records::Visit& v = visits_[static_cast<size_t>(index)];
    for (const records::VisitMeasurement& m : v.measurements) {
        const report::ProgressFigure figure = KindFigure(m.kind);
        QString value = report::FigureText(figure, report::FigureOf(m));
        if (m.kind == records::kDensityKind)
            value += " " + GetLangText("IDS_UNIT_DENSITY");
        else
            value += " " + GetLangText("IDS_UNIT_MM");
        AppendRecordListRow(
            measurements_,
            {report::SpotName(report::SpotOfMeasurement(v, m)).toStdString(),
             (KindName(m.kind) + " · " +
              QString::fromStdString(std::string(optics::MagnificationText(m.scale.magnification))))
                 .toStdString(),
             value.toStdString(),
             (m.scale.origin == optics::ScaleOrigin::Calibrated
                  ? QString::fromStdString(m.scale.date)
                  : GetLangText("IDS_VISIT_SCALE_NOMINAL"))
                 .toStdString()},
            Qt::AlignCenter);
    }
    for (const records::VisitPicture& p : v.pictures) {
        auto* item = new QListWidgetItem(QIcon(Thumbnail(p.path, pictures_->iconSize())),
                                         report::SpotName(p.spot));
        item->setToolTip(QString::fromStdString(p.path));
        item->setData(Qt::UserRole, QString::fromStdString(p.path));
        item->setTextAlignment(Qt::AlignHCenter);
        pictures_->addItem(item);
    }
    for (const records::VisitPage& p : v.pages)
        AppendRecordListRow(
            pages_,
            {platform::FileNameOf(p.path),
             QDateTime::fromMSecsSinceEpoch(p.written).toString("HH:mm").toStdString()},
            Qt::AlignLeft | Qt::AlignVCenter);
}

void CVisitHistoryDlg::ShowChart() {
    const report::ProgressFigure figure = kFigures[std::max(0, figure_->currentIndex())];
    chart_->Show(figure, report::SeriesOf(visits_, figure, thinHairMm_));
}

void CVisitHistoryDlg::OpenFile(const std::string& path) {
    if (!platform::IsRegularFile(path)) {
        ShowTip(GetLangText("IDS_HISTORY_FILE_MISSING") + " " +
                QString::fromStdString(platform::FileNameOf(path)));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void CVisitHistoryDlg::OnOpenPicture() {
    QListWidgetItem* item = pictures_->currentItem();
    if (!item) {
        ShowTip(GetLangText("IDS_HISTORY_SELECT_PICTURE"));
        return;
    }
    OpenFile(item->data(Qt::UserRole).toString().toStdString());
}

void CVisitHistoryDlg::OnOpenPage() {
    const int visit = SelectedVisit();
    const int row = FirstSelectedRow(pages_);
    if (visit < 0 || row < 0 ||
        row >= static_cast<int>(visits_[static_cast<size_t>(visit)].pages.size())) {
        ShowTip(GetLangText("IDS_HISTORY_SELECT_PICTURE"));
        return;
    }
    OpenFile(visits_[static_cast<size_t>(visit)].pages[static_cast<size_t>(row)].path);
}

void CVisitHistoryDlg::OnCompare() {
    if (visits_.size() < 2) {
        ShowTip(GetLangText("IDS_HISTORY_TWO_VISITS"));
        return;
    }
    CFollowUpDlg followUp(customer_, visits_, std::max(0, SelectedVisit()), this);
    followUp.exec();
}

void CVisitHistoryDlg::OnProgressPage() {
    if (visits_.empty()) {
        ShowTip(GetLangText("IDS_HISTORY_NO_VISITS"));
        return;
    }
    CProgressReportDlg page(customer_, visits_, this);
    page.exec();
}

std::vector<std::string> CVisitHistoryDlg::FilesOnlyOf(const records::Visit& visit) const {
    const auto filesOf = [](const records::Visit& v) {
        std::set<std::string> files;
        for (const records::VisitPicture& p : v.pictures)
            files.insert(p.path);
        for (const records::VisitMeasurement& m : v.measurements)
            files.insert(m.resultPicture);
        for (const records::VisitPage& p : v.pages) {
            files.insert(p.path);
            files.insert(p.picture);
        }
        files.erase(std::string());
        return files;
    };
    std::set<std::string> others;
    for (const records::Visit& v : visits_)
        if (v.number != visit.number)
            for (const std::string& f : filesOf(v))
                others.insert(f);
    std::vector<std::string> only;
    // Never anything outside the customer's folder, whatever a row says.
    const std::string folder = visit.opening.folder + "/";
    for (const std::string& f : filesOf(visit))
        if (!others.count(f) && !visit.opening.folder.empty() && f.rfind(folder, 0) == 0 &&
            f.find("/../") == std::string::npos && platform::IsRegularFile(f))
            only.push_back(f);
    return only;
}

void CVisitHistoryDlg::OnDelete() {
    const int index = SelectedVisit();
    if (index < 0) {
        ShowTip(GetLangText("IDS_HISTORY_SELECT_VISIT"));
        return;
    }
    const records::Visit visit = visits_[static_cast<size_t>(index)];
    if (AskConfirm(GetLangText("IDS_HISTORY_DELETE_ASK")
                       .arg(report::VisitTimeText(visit.opening.started))) != 1)
        return;
    const std::vector<std::string> files = FilesOnlyOf(visit);
    if (const records::StoreOutcome removed = store_.Remove(visit.number); !removed.Ok()) {
        ShowTip(GetLangText(removed.status == records::StoreStatus::Conflict
                                ? "IDS_HISTORY_VISIT_IN_USE"
                                : "IDS_HISTORY_UNAVAILABLE"));
        return;
    }
    platform::Log(platform::LogLevel::Info, "visits",
                  "visit " + visit.number + " of customer " + visit.opening.customer +
                      " removed from the history");
    if (!files.empty()) {
        int pictures = 0, pages = 0;
        for (const std::string& f : files) {
            bool page = false;
            for (const records::VisitPage& p : visit.pages)
                page |= p.path == f;
            (page ? pages : pictures)++;
        }
        if (AskConfirm(GetLangText("IDS_HISTORY_DELETE_FILES_ASK").arg(pictures).arg(pages)) == 1)
            for (const std::string& f : files) {
                if (::unlink(f.c_str()) == 0)
                    platform::Log(platform::LogLevel::Info, "visits", "deleted " + f);
                else
                    platform::Log(platform::LogLevel::Error, "visits",
                                  "cannot delete " + f + ": " + platform::ErrorText(errno));
            }
    }
    Reload();
}

struct CVisitHistoryDlg::ExportedVisit {
    exports::Visit visit;
    std::string folder;
};

std::optional<CVisitHistoryDlg::ExportedVisit> CVisitHistoryDlg::SelectedExport() const {
    const int index = SelectedVisit();
    if (index < 0) {
        ShowTip(GetLangText("IDS_HISTORY_SELECT_VISIT"));
        return std::nullopt;
    }
    const records::Visit& visit = visits_[static_cast<size_t>(index)];
    return ExportedVisit{report::ExportVisitOf(visit, customer_, visits_, thinHairMm_),
                         visit.opening.folder.empty() ? records::ExportsFolder()
                                                      : visit.opening.folder};
}

void CVisitHistoryDlg::OnExportPdf() {
    if (const std::optional<ExportedVisit> selected = SelectedExport())
        static_cast<void>(report::ExportVisitPdf(selected->visit, selected->folder));
}

void CVisitHistoryDlg::OnExportDicom() {
    if (const std::optional<ExportedVisit> selected = SelectedExport())
        static_cast<void>(report::ExportVisitDicom(selected->visit, selected->folder));
}

void CVisitHistoryDlg::OnSendDicom() {
    if (const std::optional<ExportedVisit> selected = SelectedExport())
        static_cast<void>(report::SendVisitDicom(selected->visit, selected->folder));
}

void CVisitHistoryDlg::OnExportCsv() {
    if (visits_.empty()) {
        ShowTip(GetLangText("IDS_HISTORY_NO_VISITS"));
        return;
    }
    std::vector<exports::Visit> visits;
    // Oldest first, as a spreadsheet reads a series.
    for (auto v = visits_.rbegin(); v != visits_.rend(); ++v)
        visits.push_back(report::ExportVisitOf(*v, customer_, visits_, thinHairMm_));
    const exports::CsvTable table = exports::MeasurementsCsv(visits, records::ProgramTexts());
    const std::string& folder = visits_.front().opening.folder;
    const std::string stem = platform::RecordFileStem(customer_.Name, customer_.Number) + "_" +
                             GetLangTextUtf8("IDS_EXPORT_MEASUREMENTS");
    records::ShowCsvTip(
        exports::WriteCsvFile(table, folder.empty() ? records::ExportsFolder() : folder, stem));
}
