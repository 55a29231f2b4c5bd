#pragma once
// The progress page of a customer: under the page header, the density, the
// mean diameter and the share of thin hairs of each spot over the visits
// (charts with their 95 % intervals), and the change at each spot since the
// visit before the last, in words; beside the header, the scales they were
// measured with. Saved under "Progress" and printed like
// every report page (report::ReportPage).

#include "records/CustomerRecord.h"
#include "records/VisitRecord.h"
#include "report/ReportPage.h"
#include "skin/SkinnedDialogFrame.h"

#include <array>
#include <memory>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace session {
class ExamSession;
}
namespace report {
class PageHeaderControls;
}
namespace history {
class ProgressChart;
}

class CProgressReportDlg : public CSkinnedDialogFrame {
    Q_OBJECT
public:
    enum ControlId {
        IDC_TITLE = 1340,
        IDC_DENSITY_CHART = 1341,
        IDC_DIAMETER_CHART = 1342,
        IDC_THIN_CHART = 1343,
        IDC_CHANGES_LABEL = 1344,
        IDC_CHANGES = 1345,
        IDC_SAVE = 1346,
        IDC_PRINT = 1347,
        IDC_SCALE_NOTE = 1348,
    };

    // `visits` in any order.
    CProgressReportDlg(const CustomerRecord& customer, std::vector<records::Visit> visits,
                       QWidget* parent = nullptr);
    ~CProgressReportDlg() override;

    void OnSave();
    void OnPrint();

    report::ReportPage& Page() { return *page_; }
    const report::PageHeaderControls& Header() const { return *header_; }
    history::ProgressChart* Chart(int i) const { return charts_[static_cast<size_t>(i)]; }
    QPlainTextEdit* Changes() const { return changes_; }
    // The scales the charted figures were measured with and what their ±
    // means; hidden without a measurement.
    QLabel* ScaleNote() const { return scaleNote_; }

private:
    std::unique_ptr<session::ExamSession> session_;
    std::unique_ptr<report::ReportPage> page_;
    std::unique_ptr<report::PageHeaderControls> header_;
    std::array<history::ProgressChart*, 3> charts_{};
    QPlainTextEdit* changes_ = nullptr;
    QLabel* scaleNote_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* print_ = nullptr;
};
