#include "detect/ReportDlg.h"

#include "detect/OverallReportTexts.h"
#include "detect/PageText.h"
#include "platform/PictureDecode.h"
#include "records/KnowledgeBase.h"
#include "report/HairLimitsSetting.h"
#include "report/PageHeaderControls.h"
#include "report/PageKeys.h"
#include "report/PageLook.h"
#include "report/PictureView.h"
#include "report/ScaleNote.h"
#include "report/VisitChanges.h"
#include "report/VisitExport.h"
#include "report/VisitTexts.h"
#include "session/ExamSession.h"
#include "session/VisitValues.h"
#include "shell/DialogKit.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Layout of dialog 238, dialog units.
constexpr int kWidthDlu = 665;
// Places below are in the same units and have to stay inside 665 by 431: the text column ends at
// 488 + 162 = 650, the bottom row at 404 + 18 = 422.
constexpr int kHeightDlu = 431;

// With an earlier visit, a band under the pictures: one line per spot
// with its change since then, room for each to wrap once.
constexpr int kChangesCaption = 20;
constexpr int kChangesPerLine = 24;

enum LabelId {
    IDC_PROBLEMS_LABEL = 1213,
    IDC_ADVICE_LABEL = 1090,
    IDC_PRODUCTS_LABEL = 1233,
};

// The nine results in the order of their captions 1096..1104 and frames
// 1245..1253.
struct ResultPlace {
    QRect caption;
    QRect frame;
};

// Row i belongs to entry i of results in the constructor and to the control ids counted up by i,
// so the tables must be reordered together. For example, i = 4 is category 0, with caption 1100
// and frame 1249.
constexpr ResultPlace kResults[CReportDlg::kResultCount] = {
    {{3, 58, 161, 17}, {18, 78, 127, 84}},      // hair-loss type
    {{165, 58, 162, 17}, {179, 78, 127, 84}},   // density
    {{334, 58, 144, 17}, {344, 78, 127, 84}},   // diameter
    {{3, 166, 161, 17}, {18, 186, 127, 84}},    // length
    {{165, 166, 162, 17}, {179, 189, 127, 84}}, // category 0
    {{334, 166, 144, 17}, {344, 186, 127, 84}}, // category 1
    {{3, 281, 161, 17}, {18, 303, 127, 84}},    // category 2
    {{165, 281, 162, 17}, {179, 303, 127, 84}}, // category 3
    {{334, 281, 144, 17}, {344, 303, 127, 84}}, // category 4
};

// This table and the next are filled by position, so a swapped pair compiles but puts a control
// under the wrong id or in the wrong place.
const report::PageHeaderIds kHeaderIds = {1093, 1062, 1094, 1063, 1095,
                                          1064, 1091, 1068, 1092, 1070};
// The places of dialog 238, a little taller for the label font, the age
// clear of the main problems' caption and the date's caption wide enough
// in every language.
const report::PageHeaderPlaces kHeaderPlaces = {
    {54, 30, 69, 17},   {129, 30, 109, 17},  // name
    {246, 30, 36, 17},  {285, 30, 61, 17},   // sex
    {380, 30, 80, 17},  {466, 30, 22, 17},   // age
    {12, 404, 88, 18},  {104, 404, 136, 18}, // organization
    {244, 404, 57, 18}, {303, 404, 84, 18},  // date
};

// The scales of the measurements behind the figures on the page, and what
// their ± means, on one line.
QString ScaleNoteOf(const session::ExamSession& session) {
    std::vector<report::ScaleUsed> scales;
    for (const session::Measurement& m : session.Measurements())
        scales.push_back(
            {m.magnification, m.scaleOrigin == optics::ScaleOrigin::Calibrated, m.scaleDate});
    QString note = QString::fromStdString(
        report::ScaleNote(scales, [](std::string_view key) { return GetLangTextUtf8(key); }));
    note.replace(QLatin1Char('\n'), QStringLiteral(" · "));
    return note;
}

// Between the pictures and the page's foot; beside the caption of the
// changes since the earlier visit when the page shows them.
constexpr QRect kScaleNote{12, 389, 638, 13};
constexpr QRect kScaleNoteBesideChanges{316, 392, 334, 14};

// The parent owns the returned field. Tab moves the focus onward instead of entering a tab
// character.
QPlainTextEdit* TextField(QWidget* parent, int id, const QRect& dlu, const std::string& text) {
    auto* edit = new QPlainTextEdit(parent);
    TagControl(edit, id);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setTabChangesFocus(true);
    PlaceControl(edit, dlu.x(), dlu.y(), dlu.width(), dlu.height());
    // The field keeps its line breaks as the editor shows them; the break
    // after the last item would only leave an empty line on the page.
    QString shown = QString::fromStdString(text);
    // Converting first lets one chop remove the whole last break: "a;\r\nb;\r\n" becomes
    // "a;\nb;\n" and then "a;\nb;". Empty text passes through unchanged.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    edit->setPlainText(shown);
    return edit;
}

} // namespace

CReportDlg::CReportDlg(session::ExamSession& session, QWidget* parent)
    : CSkinnedDialogFrame(parent), session_(session),
      page_(this, session, report::PageKind::Overall) {
    // What changed at each spot since the visit before this examination.
    QStringList changes;
    QString since;
    if (!session_.EarlierVisits().empty()) {
        const records::Visit& earlier = session_.EarlierVisits().front();
        changes = report::SpotChangeLines(report::ChangesBetween(
            earlier, session::VisitSoFar(session_), report::ProgramHairLimits().thinMm));
        // The scale note says once what ± means.
        since = GetLangText("IDS_CHANGE_SINCE").arg(report::VisitTimeText(earlier.opening.started));
    }
    const int extra = changes.isEmpty()
                          ? 0
                          : kChangesCaption + kChangesPerLine * static_cast<int>(changes.size());
    report::SetUpReportWindow(this, kWidthDlu, kHeightDlu + extra, "IDS_REPORT");
    const session::ExamFindings& findings = session_.Findings();

    header_ = std::make_unique<report::PageHeaderControls>(Client(), session_, kHeaderIds);
    report::PageHeaderPlaces places = kHeaderPlaces;
    for (QRect* bottom :
         {&places.organizationLabel, &places.organization, &places.dateLabel, &places.date})
        bottom->translate(0, extra);
    header_->Place(places);

    const struct {
        QString name;
        const std::string* result;
        const std::string* picture;
    } results[kResultCount] = {
        {GetLangText("IDC_MAIN_TFLX"), &findings.HairLossText, &findings.HairLossPicture},
        {GetLangText("IDS_MAIN_TFMD"), &findings.DensityText, &findings.DensityPicture},
        {GetLangText("IDS_MAIN_ZJCL"), &findings.DiameterText, &findings.DiameterPicture},
        {GetLangText("IDS_ZJCL_CAL_LENGTH"), &findings.LengthText, &findings.LengthPicture},
        {GetLangText(records::KnowledgeTitleKey(0)), &findings.SymptomText[0],
         &findings.CategoryPicture[0]},
        {GetLangText(records::KnowledgeTitleKey(1)), &findings.SymptomText[1],
         &findings.CategoryPicture[1]},
        {GetLangText(records::KnowledgeTitleKey(2)), &findings.SymptomText[2],
         &findings.CategoryPicture[2]},
        {GetLangText(records::KnowledgeTitleKey(3)), &findings.SymptomText[3],
         &findings.CategoryPicture[3]},
        {GetLangText(records::KnowledgeTitleKey(4)), &findings.SymptomText[4],
         &findings.CategoryPicture[4]},
    };
    for (int i = 0; i < kResultCount; ++i) {
        const ResultPlace& place = kResults[i];
        captions_[static_cast<size_t>(i)] =
            report::MakePageLabel(Client(), IDC_HAIR_LOSS_CAPTION + i, place.caption,
                                  detect::FindingCaption(results[i].name, *results[i].result));
        cv::Mat& picture = pictures_[static_cast<size_t>(i)];
        if (!results[i].picture->empty())
            picture = platform::ReadColorPicture(*results[i].picture);
        auto* view = new report::PictureView(Client());
        TagControl(view, IDC_HAIR_LOSS_PICTURE + i);
        PlaceControl(view, place.frame.x(), place.frame.y(), place.frame.width(),
                     place.frame.height());
        view->SetPicture(picture.empty() ? nullptr : &picture);
    }

    report::MakePageLabel(Client(), IDC_PROBLEMS_LABEL, {490, 39, 133, 17},
                          GetLangText("IDS_REPORT_PROBLEM"));
    report::MakePageLabel(Client(), IDC_ADVICE_LABEL, {490, 159, 133, 17},
                          GetLangText("IDS_SUGGEST"));
    report::MakePageLabel(Client(), IDC_PRODUCTS_LABEL, {486, 278, 133, 17},
                          GetLangText("IDS_PRODUCT_MANAGE"));
    problems_ = TextField(Client(), IDC_PROBLEMS, {488, 58, 162, 88},
                          detect::ListFieldText(findings.Problems));
    advice_ = TextField(Client(), IDC_ADVICE, {488, 179, 162, 88}, std::string());
    products_ = TextField(Client(), IDC_PRODUCTS, {488, 300, 162, 88},
                          detect::ListFieldText(findings.Products));

    if (!changes.isEmpty()) {
        report::MakePageLabel(Client(), IDC_CHANGES_LABEL, {12, 392, 300, 14}, since);
        changes_ = TextField(Client(), IDC_CHANGES, {12, 408, 638, extra - kChangesCaption},
                             changes.join("\n").toStdString());
    }
    pdf_ = report::MakeActionButton(Client(), IDC_PDF, {392, 403 + extra, 92, 18},
                                    GetLangText("IDS_EXPORT_REPORT_PDF"));
    save_ = report::MakeActionButton(Client(), IDC_SAVE, {490, 403 + extra, 69, 18},
                                     GetLangText("IDS_SAVE"));
    print_ = report::MakeActionButton(Client(), IDC_PRINT, {580, 403 + extra, 69, 18},
                                      GetLangText("IDS_PRINT"));
    report::BindPageKeys(this, save_, print_);
    QLabel* title = report::MakePageLabel(Client(), IDC_TITLE, {7, 5, 651, 24},
                                          GetLangText("IDS_REPORT"), Qt::AlignCenter);
    scaleNote_ = report::MakePageLabel(Client(), IDC_SCALE_NOTE,
                                       changes.isEmpty() ? kScaleNote : kScaleNoteBesideChanges,
                                       ScaleNoteOf(session_), Qt::AlignRight | Qt::AlignVCenter);
    scaleNote_->setVisible(!scaleNote_->text().isEmpty());
    report::UseDialogFont(scaleNote_); // small print
    report::ApplyPageFonts(this);
    title->setFont(theApp.ReportFont);
    const QFont text = detect::PageTextFont();
    for (QPlainTextEdit* edit : {problems_, advice_, products_})
        detect::FitTextBlock(edit, text);
    if (changes_)
        detect::FitTextBlock(changes_, text);
    detect::FitFieldText(header_->Organization(), text);
    detect::SetFontWithin(header_->Date(), text);
    for (QLabel* label : findChildren<QLabel*>())
        detect::FitLabelText(label);
    // The nine captions read as one row of headings: all in the size the
    // longest of them fits in.
    int captionPixels = 0;
    for (QLabel* caption : captions_) {
        const int pixels = caption->font().pixelSize();
        if (pixels > 0 && (captionPixels == 0 || pixels < captionPixels))
            captionPixels = pixels;
    }
    for (QLabel* caption : captions_) {
        QFont font = caption->font();
        if (captionPixels > 0)
            font.setPixelSize(captionPixels);
        caption->setFont(font);
    }

    page_.SetActionButtons({save_, print_, pdf_});
    page_.SetSavedTip(report::SavedTip::SavedTo);
    connect(save_, &QPushButton::clicked, this, &CReportDlg::OnSave);
    connect(print_, &QPushButton::clicked, this, &CReportDlg::OnPrint);
    connect(pdf_, &QPushButton::clicked, this, &CReportDlg::OnPdf);
}

// Defaulted here, where the header controls' type is complete, as deleting it through the
// unique_ptr requires.
CReportDlg::~CReportDlg() = default;

void CReportDlg::showEvent(QShowEvent* event) {
    CSkinnedDialogFrame::showEvent(event);
    // The page opens without a text cursor in any of its fields: the save
    // button holds the focus, and shows none.
    save_->setFocus(Qt::OtherFocusReason);
}

void CReportDlg::OnSave() {
    // The page is all the overall report keeps: nothing of the findings
    // depends on the save, whose tip and log lines tell how it went.
    static_cast<void>(page_.Save({}));
}

void CReportDlg::OnPrint() {
    page_.Print();
}

void CReportDlg::OnPdf() {
    static_cast<void>(report::ExportSessionPdf(session_));
}
