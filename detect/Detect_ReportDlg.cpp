#include "detect/Detect_ReportDlg.h"

#include "detect/PageText.h"
#include "platform/PictureDecode.h"
#include "records/KnowledgeBase.h"
#include "records/ProductListDlg.h"
#include "report/Findings.h"
#include "report/PageHeaderControls.h"
#include "report/PageKeys.h"
#include "report/PageLook.h"
#include "report/PictureView.h"
#include "report/VisitExport.h"
#include "session/ExamSession.h"
#include "shell/Boxes.h"
#include "shell/DialogKit.h"
#include "shell/Language.h"
#include "shell/Text.h"
#include "shell/VelarixApp.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

namespace {

// Layout of dialog 334, dialog units.
constexpr int kWidthDlu = 664;
constexpr int kHeightDlu = 439;

enum LabelId {
    IDC_TYPE_LABEL = 1220,
    IDC_CONCLUSION_LABEL = 1221,
    IDC_CAUSES_LABEL = 1222,
    IDC_ADVICE_LABEL = 1223,
    IDC_PRODUCTS_HEADING = 1233,
    IDC_PRODUCT_TYPE_LABEL = 1210,
    IDC_PRODUCT_NAME_LABEL = 1235,
    IDC_PRODUCT_MODEL_LABEL = 1228,
    IDC_PRODUCT_PRICE_LABEL = 1124,
    IDC_PRODUCT_FUNCTION_LABEL = 1232,
    IDC_PRODUCT_COURSE_LABEL = 1088,
    IDC_SYMPTOM_CAPTION = 1191,
    IDC_DETECTION_CAPTION = 1229,
};

struct LabelRow {
    int id;
    QRect place;
    const char* key;
    bool caption; // a field's caption (right-aligned, with ":"), else a heading
};

const LabelRow kLabels[] = {
    {IDC_TYPE_LABEL, {4, 45, 74, 16}, "IDS_ZZ_TYPE", true},
    // Each text's caption stands level with the text's first line.
    {IDC_CONCLUSION_LABEL, {4, 67, 74, 16}, "IDS_SETUP_CONCLUSION", true},
    {IDC_CAUSES_LABEL, {4, 115, 74, 16}, "IDS_RESON", true},
    {IDC_ADVICE_LABEL, {4, 191, 74, 16}, "IDS_SUGGEST", true},
    {IDC_PRODUCTS_HEADING, {454, 49, 94, 16}, "IDS_PRODUCT_MANAGE", false},
    {IDC_PRODUCT_TYPE_LABEL, {384, 76, 60, 16}, "IDS_PRODUCT_TYPE", true},
    {IDC_PRODUCT_NAME_LABEL, {384, 118, 60, 16}, "IDS_PRODUCT_NAME", true},
    {IDC_PRODUCT_MODEL_LABEL, {384, 158, 60, 16}, "IDS_PRODUCT_MODEL", true},
    {IDC_PRODUCT_PRICE_LABEL, {384, 203, 60, 16}, "IDS_SETUP_PRICE", true},
    {IDC_PRODUCT_FUNCTION_LABEL, {384, 251, 60, 16}, "IDS_PRODUCT_FUNCITON", true},
    {IDC_PRODUCT_COURSE_LABEL, {384, 347, 60, 16}, "IDS_PRODUCT_COURSE", true},
    {IDC_SYMPTOM_CAPTION, {35, 259, 161, 16}, "IDS_REPORT_IMAGE_ZZT", false},
    {IDC_DETECTION_CAPTION, {218, 259, 163, 16}, "IDS_REPORT_IMAGE_JCT", false},
};

// The places of dialog 334, with room for a whole name and for the
// organization's and the date's captions in every language.
const report::PageHeaderPlaces kHeaderPlaces = {
    {76, 11, 60, 16},   {139, 11, 104, 16}, // name
    {248, 11, 60, 16},  {311, 11, 59, 16},  // sex
    {428, 11, 60, 16},  {491, 11, 59, 16},  // age
    {4, 409, 74, 16},   {81, 410, 120, 16}, // organization
    {203, 410, 64, 16}, {270, 410, 81, 17}, // date
};

QLineEdit* LineEdit(QWidget* parent, int id, const QRect& dlu) {
    QLineEdit* edit = MakeRecordEdit(parent, id, false);
    PlaceControl(edit, dlu.x(), dlu.y(), dlu.width(), dlu.height());
    return edit;
}

QPlainTextEdit* TextEdit(QWidget* parent, int id, const QRect& dlu) {
    auto* edit = new QPlainTextEdit(parent);
    TagControl(edit, id);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setTabChangesFocus(true);
    PlaceControl(edit, dlu.x(), dlu.y(), dlu.width(), dlu.height());
    return edit;
}

report::PictureView* Picture(QWidget* parent, int id, const QRect& dlu, const cv::Mat* picture) {
    auto* view = new report::PictureView(parent);
    TagControl(view, id);
    PlaceControl(view, dlu.x(), dlu.y(), dlu.width(), dlu.height());
    view->SetPicture(picture && !picture->empty() ? picture : nullptr);
    return view;
}

cv::Mat DecodePicture(const std::string& path) {
    if (path.empty())
        return {};
    return platform::ReadColorPicture(path);
}

using shell::Text;

} // namespace

CDetect_ReportDlg::CDetect_ReportDlg(session::ExamSession& session,
                                     const records::KnowledgeRecord& entry, std::string picturePath,
                                     QWidget* parent)
    : CSkinnedDialogFrame(parent), session_(session), entry_(entry),
      picturePath_(std::move(picturePath)),
      page_(
          this, session,
          report::CategoryPage(records::IsKnowledgeCategory(entry.category) ? entry.category : 0)) {
    report::SetUpReportWindow(this, kWidthDlu, kHeightDlu, "IDS_REPORT");

    for (const LabelRow& row : kLabels) {
        const QString text = GetLangText(row.key) + (row.caption ? QStringLiteral(":") : QString());
        report::MakePageLabel(Client(), row.id, row.place, text,
                              row.caption ? Qt::AlignRight | Qt::AlignVCenter
                                          : Qt::AlignLeft | Qt::AlignVCenter);
    }
    header_ = std::make_unique<report::PageHeaderControls>(Client(), session_);
    header_->Place(kHeaderPlaces);

    // Clear of the date picker and the pictures, the print button level
    // with the date.
    save_ =
        report::MakeActionButton(Client(), IDC_SAVE, {362, 386, 71, 18}, GetLangText("IDS_SAVE"));
    print_ =
        report::MakeActionButton(Client(), IDC_PRINT, {362, 409, 71, 18}, GetLangText("IDS_PRINT"));
    pdf_ = report::MakeActionButton(Client(), IDC_PDF, {286, 386, 71, 18},
                                    GetLangText("IDS_EXPORT_PDF"));
    report::BindPageKeys(this, save_, print_);
    choose_ = report::MakeActionButton(Client(), IDC_CHOOSE_PRODUCT, {584, 222, 69, 18},
                                       GetLangText("IDS_REPORT_GET_IMAGE"));

    type_ = LineEdit(Client(), IDC_TYPE, {81, 45, 299, 17});
    // The conclusion takes the room down to the causes: three whole lines
    // of the text font.
    conclusion_ = TextEdit(Client(), IDC_CONCLUSION, {81, 65, 299, 45});
    causes_ = TextEdit(Client(), IDC_CAUSES, {81, 113, 299, 67});
    advice_ = TextEdit(Client(), IDC_ADVICE, {81, 189, 299, 67});
    productType_ = LineEdit(Client(), IDC_PRODUCT_TYPE, {454, 76, 94, 17});
    productName_ = LineEdit(Client(), IDC_PRODUCT_NAME, {454, 118, 94, 17});
    productModel_ = LineEdit(Client(), IDC_PRODUCT_MODEL, {454, 158, 94, 17});
    productPrice_ = LineEdit(Client(), IDC_PRODUCT_PRICE, {454, 203, 94, 17});
    productFunction_ = TextEdit(Client(), IDC_PRODUCT_FUNCTION, {454, 250, 203, 83});
    productCourse_ = TextEdit(Client(), IDC_PRODUCT_COURSE, {454, 346, 203, 83});

    type_->setText(Text(entry_.type));
    type_->setCursorPosition(0);
    conclusion_->setPlainText(Text(entry_.jielun));
    causes_->setPlainText(Text(entry_.yuanyin));
    advice_->setPlainText(Text(entry_.jianyi));

    detectionPicture_ = DecodePicture(picturePath_);
    symptomPicture_ =
        DecodePicture(records::KnowledgePicturePath(theApp.ProgramFolder, entry_.wentitu));
    productPhotoView_ = Picture(Client(), IDC_PRODUCT_PHOTO, {552, 76, 101, 139}, nullptr);
    Picture(Client(), IDC_SYMPTOM_PICTURE, {36, 277, 163, 104}, &symptomPicture_);
    Picture(Client(), IDC_DETECTION_PICTURE, {220, 277, 163, 104}, &detectionPicture_);
    report::ApplyPageFonts(this);
    ApplyTextFonts();

    page_.SetActionButtons({save_, print_, pdf_, choose_});
    // Print files carry the type as it was chosen, whatever the page shows.
    page_.SetNameText(entry_.type);

    connect(choose_, &QPushButton::clicked, this, &CDetect_ReportDlg::OnChooseProduct);
    connect(save_, &QPushButton::clicked, this, &CDetect_ReportDlg::OnSave);
    connect(print_, &QPushButton::clicked, this, &CDetect_ReportDlg::OnPrint);
    connect(pdf_, &QPushButton::clicked, this, &CDetect_ReportDlg::OnPdf);
}

CDetect_ReportDlg::~CDetect_ReportDlg() = default;

void CDetect_ReportDlg::showEvent(QShowEvent* event) {
    CSkinnedDialogFrame::showEvent(event);
    // The page opens without a text cursor in any of its fields: the save
    // button holds the focus, and shows none.
    save_->setFocus(Qt::OtherFocusReason);
}

void CDetect_ReportDlg::ApplyTextFonts() {
    const QFont text = detect::PageTextFont();
    for (QPlainTextEdit* edit : {conclusion_, causes_, advice_, productFunction_, productCourse_})
        detect::FitTextBlock(edit, text);
    // The symptom and its three texts read as one: in the page's text font
    // (not the labels' larger one), all in the size the fullest needed.
    QFont symptomText = conclusion_->font();
    for (QPlainTextEdit* edit : {causes_, advice_})
        symptomText.setPixelSize(std::min(symptomText.pixelSize(), edit->font().pixelSize()));
    for (QPlainTextEdit* edit : {conclusion_, causes_, advice_})
        edit->setFont(symptomText);
    detect::FitFieldText(type_, symptomText);
    detect::FitFieldText(header_->Organization(), text);
    detect::SetFontWithin(header_->Date(), text);
    choose_->setFont(text);
    for (QLineEdit* field : {productType_, productName_, productModel_, productPrice_})
        detect::FitFieldText(field, text);
    for (QLabel* label : findChildren<QLabel*>())
        detect::FitLabelText(label);
}

void CDetect_ReportDlg::OnChooseProduct() {
    ProductRecord chosen = product_;
    CProductListDlg picker(&chosen, this);
    if (picker.exec() != QDialog::Accepted)
        return;
    product_ = chosen;
    ShowProduct();
}

void CDetect_ReportDlg::ShowProduct() {
    productType_->setText(Text(product_.Type));
    productName_->setText(Text(product_.Name));
    productModel_->setText(Text(product_.Model));
    productPrice_->setText(Text(product_.Price));
    productFunction_->setPlainText(Text(product_.Function));
    productCourse_->setPlainText(Text(product_.Course));
    for (QPlainTextEdit* edit : {productFunction_, productCourse_})
        detect::FitTextBlock(edit, detect::PageTextFont());
    for (QLineEdit* field : {productType_, productName_, productModel_, productPrice_})
        detect::FitFieldText(field, detect::PageTextFont());
    if (!product_.Photo.empty()) {
        productPhoto_ = DecodePicture(product_.Photo);
        productPhotoView_->SetPicture(productPhoto_.empty() ? nullptr : &productPhoto_);
    }
}

void CDetect_ReportDlg::OnSave() {
    const std::string symptom = type_->text().trimmed().toStdString();
    if (symptom.empty()) {
        ShowTip(GetLangText("IDS_ZZTYPE_NOT_NULL"));
        return;
    }
    // Without a picture under examination the result is recorded, but no
    // page is kept: a detection page without its picture tells nothing.
    const bool havePicture = !detectionPicture_.empty();
    report::PageSaveItems items;
    items.picture = havePicture ? &detectionPicture_ : nullptr;
    items.writePage = havePicture;
    const report::PageSaveResult saved = page_.Save(items);

    const size_t category =
        static_cast<size_t>(records::IsKnowledgeCategory(entry_.category) ? entry_.category : 0);
    session_.ChangeFindings([&](session::ExamFindings& findings) {
        findings.Problems.push_back(symptom);
        // The product as chosen, not as edited on the page.
        if (!product_.Name.empty())
            findings.Products.push_back(product_.Name);
        // The category's picture goes with this symptom: an earlier
        // result's picture never stands beside it.
        report::StoreFindingResult(findings.SymptomText[category], findings.SymptomWhole[category],
                                   findings.CategoryPicture[category], symptom, saved.picturePath);
    });
}

void CDetect_ReportDlg::OnPrint() {
    page_.Print();
}

void CDetect_ReportDlg::OnPdf() {
    static_cast<void>(report::ExportPagePdf(
        session_,
        report::CategoryPage(records::IsKnowledgeCategory(entry_.category) ? entry_.category : 0)));
}
