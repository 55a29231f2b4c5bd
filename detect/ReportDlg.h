#pragma once
// The overall examination report (dialog 238): on one page everything the
// tools and the detection reports recorded for this customer's
// examination (results and pictures of hair-loss typing, density,
// diameter, length and the five detection categories, the main problems
// and the recommended products) under the customer's particulars, with a
// free advice text, the organization and a date; when the customer was
// examined before, one line per spot with its change since that visit. The texts may be edited
// for the page; saving keeps it under "Report", printing prints a fresh
// page. Nothing in the findings changes.

#include "report/ReportPage.h"
#include "skin/SkinnedDialogFrame.h"

#include <array>
#include <memory>
#include <opencv2/core.hpp>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace session {
class ExamSession;
}
namespace report {
class PageHeaderControls;
class PictureView;
} // namespace report

class CReportDlg : public CSkinnedDialogFrame {
    Q_OBJECT
public:
    enum ControlId {
        IDC_TITLE = 1077,
        IDC_HAIR_LOSS_CAPTION = 1096, // 1096..1104: the nine result captions
        IDC_HAIR_LOSS_PICTURE = 1245, // 1245..1253: their pictures
        IDC_PROBLEMS = 1254,
        IDC_ADVICE = 1067,
        IDC_PRODUCTS = 1069,
        IDC_CHANGES_LABEL = 1255,
        IDC_CHANGES = 1256, // since the earlier visit, when there is one
        IDC_SAVE = 1072,
        IDC_PRINT = 1071,
        IDC_SCALE_NOTE = 1105,
        IDC_PDF = 1073,
    };
    static constexpr int kResultCount = 9;

    CReportDlg(session::ExamSession& session, QWidget* parent = nullptr);
    ~CReportDlg() override;

    void OnSave();
    void OnPrint();
    // The examination so far as one PDF in the customer's folder.
    void OnPdf();

    // Result i: 0 hair loss, 1 density, 2 diameter, 3 length, 4..8 the
    // detection categories 0..4.
    QLabel* Caption(int i) const { return captions_[static_cast<size_t>(i)]; }
    const cv::Mat& Picture(int i) const { return pictures_[static_cast<size_t>(i)]; }
    QPlainTextEdit* Problems() const { return problems_; }
    QPlainTextEdit* Advice() const { return advice_; }
    QPlainTextEdit* Products() const { return products_; }
    // The scales the examination's measurements were made with and what
    // their ± means; empty (and hidden) without a measurement.
    QLabel* ScaleNote() const { return scaleNote_; }
    // The change at each spot since the earlier visit; nullptr without one.
    QPlainTextEdit* Changes() const { return changes_; }
    report::ReportPage& Page() { return page_; }
    const report::PageHeaderControls& Header() const { return *header_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    session::ExamSession& session_;
    report::ReportPage page_;
    std::unique_ptr<report::PageHeaderControls> header_;
    std::array<cv::Mat, kResultCount> pictures_;
    std::array<QLabel*, kResultCount> captions_{};
    QPlainTextEdit* problems_ = nullptr;
    QPlainTextEdit* advice_ = nullptr;
    QPlainTextEdit* products_ = nullptr;
    QLabel* scaleNote_ = nullptr;
    QPlainTextEdit* changes_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* pdf_ = nullptr;
};
