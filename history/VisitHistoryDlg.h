#pragma once
// A customer's visits (from the customer register): every examination kept
// for the customer, newest first, with its spots and figures; the selected
// visit's measurements with their 95 % intervals and scales, its pictures
// and its pages, which open in the desktop's viewer; the progress of each
// spot over the visits as a chart; the follow-up comparison of two visits;
// the progress page; and the deletion of a visit after confirmation (its
// files stay in the customer's folder unless the operator asks otherwise,
// and a file another visit still names always stays).

#include "records/CustomerRecord.h"
#include "records/VisitStore.h"
#include "skin/SkinnedDialogFrame.h"

#include <optional>
#include <vector>

class CMyListCtrl;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace history {
class ProgressChart;
}

class CVisitHistoryDlg : public CSkinnedDialogFrame {
    Q_OBJECT
public:
    enum ControlId {
        IDC_CUSTOMER = 1300,
        IDC_VISITS = 1301,
        IDC_MEASUREMENTS_LABEL = 1302,
        IDC_MEASUREMENTS = 1303,
        IDC_PICTURES_LABEL = 1304,
        IDC_PICTURES = 1305,
        IDC_PAGES_LABEL = 1306,
        IDC_PAGES = 1307,
        IDC_PROGRESS_LABEL = 1308,
        IDC_FIGURE = 1309,
        IDC_CHART = 1310,
        IDC_OPEN_PICTURE = 1311,
        IDC_OPEN_PAGE = 1312,
        IDC_COMPARE = 1313,
        IDC_PROGRESS_PAGE = 1314,
        IDC_DELETE = 1315,
        IDC_EXPORT_PDF = 1316,
        IDC_EXPORT_CSV = 1317,
        IDC_EXPORT_DICOM = 1318,
        IDC_SEND_DICOM = 1319,
    };

    // `store` must outlive the window.
    // The list follows every change of the store (this station's and, on a
    // shared store, other stations').
    CVisitHistoryDlg(const CustomerRecord& customer, records::VisitStore& store,
                     QWidget* parent = nullptr);
    ~CVisitHistoryDlg() override;

    // The visits as read, newest first.
    const std::vector<records::Visit>& Visits() const { return visits_; }
    // Reads the visits again and shows them (the selection goes to the first).
    void Reload();
    // Selects visit `index` (newest first) and shows it.
    void SelectVisit(int index);
    int SelectedVisit() const;

    void OnOpenPicture();
    void OnOpenPage();
    void OnCompare();
    void OnProgressPage();
    // Asks, removes the visit and, when asked to, its files.
    void OnDelete();
    // The selected visit as one PDF in the customer's folder.
    void OnExportPdf();
    // Every visit's measurements, one row each, as a CSV table in the
    // customer's folder.
    void OnExportCsv();
    // The selected visit's pictures as DICOM files in the customer's
    // folder; OnSendDicom sends them to the archive Setup.ini names.
    void OnExportDicom();
    void OnSendDicom();

    CMyListCtrl* VisitList() const { return visits_list_; }
    CMyListCtrl* MeasurementList() const { return measurements_; }
    QListWidget* PictureStrip() const { return pictures_; }
    CMyListCtrl* PageList() const { return pages_; }
    history::ProgressChart* Chart() const { return chart_; }
    QComboBox* FigureChoice() const { return figure_; }

private:
    void ShowVisit(int index);
    void ShowChart();
    // Opens `path` in the desktop's viewer; a tip when it is gone.
    void OpenFile(const std::string& path);
    // Reads the visits again once the changes told meanwhile are in,
    // keeping the chosen visit chosen while it is there.
    void ScheduleRefresh();
    void Refresh();
    void ShowVisits(std::vector<records::Visit> visits);
    // The visit's files that no other visit names.
    std::vector<std::string> FilesOnlyOf(const records::Visit& visit) const;
    // The selected visit as it leaves the program, and the folder its
    // files go to; nullopt (after a tip) when none is selected.
    struct ExportedVisit;
    std::optional<ExportedVisit> SelectedExport() const;

    CustomerRecord customer_;
    records::VisitStore& store_;
    double thinHairMm_; // below it a hair counts as thin
    std::vector<records::Visit> visits_;
    QLabel* title_ = nullptr;
    CMyListCtrl* visits_list_ = nullptr;
    CMyListCtrl* measurements_ = nullptr;
    QListWidget* pictures_ = nullptr;
    CMyListCtrl* pages_ = nullptr;
    QComboBox* figure_ = nullptr;
    history::ProgressChart* chart_ = nullptr;
    int watch_ = 0;
    bool refreshPending_ = false;
};
