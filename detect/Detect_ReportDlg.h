#pragma once
// The single-category report (dialog 334): the customer's particulars, the
// chosen symptom with its conclusion, causes and advice, a recommended
// product from the catalogue, the problem picture beside the picture under
// examination, the organization and a date. Every text may be edited for
// this page; saving records the result for the overall report and keeps
// the page, printing prints a fresh page.

#include "records/KnowledgeRecord.h"
#include "records/ProductRecord.h"
#include "report/ReportPage.h"
#include "skin/SkinnedDialogFrame.h"

#include <memory>
#include <opencv2/core.hpp>
#include <string>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace session {
class ExamSession;
}
namespace report {
class PageHeaderControls;
class PictureView;
} // namespace report

class CDetect_ReportDlg : public CSkinnedDialogFrame {
    Q_OBJECT
public:
    enum ControlId {
        IDC_TYPE = 1225,
        IDC_CONCLUSION = 1219,
        IDC_CAUSES = 1226,
        IDC_ADVICE = 1227,
        IDC_PRODUCT_TYPE = 1065,
        IDC_PRODUCT_NAME = 1039,
        IDC_PRODUCT_MODEL = 1239,
        IDC_PRODUCT_PRICE = 1125,
        IDC_PRODUCT_FUNCTION = 1127,
        IDC_PRODUCT_COURSE = 1046,
        IDC_PRODUCT_PHOTO = 1236,
        IDC_SYMPTOM_PICTURE = 1238,
        IDC_DETECTION_PICTURE = 1237,
        IDC_SAVE = 1153,
        IDC_PRINT = 1241,
        IDC_CHOOSE_PRODUCT = 1207,
        IDC_PDF = 1242,
    };

    // `entry`: the selected knowledge base entry (its category chooses the
    // report's folder and findings); `picturePath`: the picture under
    // examination.
    CDetect_ReportDlg(session::ExamSession& session, const records::KnowledgeRecord& entry,
                      std::string picturePath, QWidget* parent = nullptr);
    ~CDetect_ReportDlg() override;

    void OnChooseProduct();
    void OnSave();
    void OnPrint();
    // What the saves of this category stored, as one PDF in the
    // customer's folder.
    void OnPdf();

    const records::KnowledgeRecord& Entry() const { return entry_; }
    const std::string& PicturePath() const { return picturePath_; }
    const ProductRecord& Product() const { return product_; }
    const cv::Mat& DetectionPicture() const { return detectionPicture_; }
    const cv::Mat& SymptomPicture() const { return symptomPicture_; }
    const cv::Mat& ProductPhoto() const { return productPhoto_; }
    report::ReportPage& Page() { return page_; }
    const report::PageHeaderControls& Header() const { return *header_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ApplyTextFonts();
    void ShowProduct();

    session::ExamSession& session_;
    records::KnowledgeRecord entry_;
    std::string picturePath_;
    ProductRecord product_;
    cv::Mat symptomPicture_;
    cv::Mat detectionPicture_;
    cv::Mat productPhoto_;
    report::ReportPage page_;
    std::unique_ptr<report::PageHeaderControls> header_;

    QLineEdit* type_ = nullptr;
    QPlainTextEdit* conclusion_ = nullptr;
    QPlainTextEdit* causes_ = nullptr;
    QPlainTextEdit* advice_ = nullptr;
    QLineEdit* productType_ = nullptr;
    QLineEdit* productName_ = nullptr;
    QLineEdit* productModel_ = nullptr;
    QLineEdit* productPrice_ = nullptr;
    QPlainTextEdit* productFunction_ = nullptr;
    QPlainTextEdit* productCourse_ = nullptr;
    report::PictureView* productPhotoView_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* pdf_ = nullptr;
    QPushButton* choose_ = nullptr;
};
