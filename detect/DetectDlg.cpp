#include "detect/DetectDlg.h"

#include "detect/Detect_ReportDlg.h"
#include "platform/PictureDecode.h"
#include "records/KnowledgeBase.h"
#include "records/RecordFiles.h"
#include "records/StoreTips.h"
#include "report/PageLook.h"
#include "report/PictureView.h"
#include "shell/DialogKit.h"
#include "shell/Language.h"
#include "shell/LoadingDlg.h"
#include "shell/VelarixApp.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QSignalBlocker>

namespace {

// Layout of dialog 324, dialog units.
constexpr int kWidthDlu = 667;
constexpr int kHeightDlu = 418;
constexpr QRect kTypesPlace(20, 46, 138, 257);
constexpr QRect kSymptomPicturePlace(169, 70, 231, 172);
constexpr QRect kCameraPicturePlace(421, 71, 231, 172);
constexpr QRect kSymptomCaptionPlace(175, 46, 193, 16);
constexpr QRect kCameraCaptionPlace(427, 46, 193, 16);

constexpr int kTypeRowHeight = 30;
constexpr int kTypeTextHeight = 14;
constexpr int kTypeSmallestTextHeight = 10;

cv::Mat DecodePicture(const std::string& path) {
    if (path.empty())
        return {};
    return platform::ReadColorPicture(path);
}

} // namespace

CDetectDlg::CDetectDlg(int category, std::string picturePath, session::ExamSession& session,
                       QWidget* parent)
    : CSkinnedDialogFrame(parent), category_(category), picturePath_(std::move(picturePath)),
      session_(session), knowledge_(records::ProgramKnowledge(theApp.LanguageIndex)) {
    report::SetUpReportWindow(this, kWidthDlu, kHeightDlu, records::KnowledgeTitleKey(category));

    report::MakePageLabel(Client(), IDC_SYMPTOM_CAPTION, kSymptomCaptionPlace,
                          GetLangText("IDS_REPORT_IMAGE_ZZT"));
    report::MakePageLabel(Client(), IDC_CAMERA_CAPTION, kCameraCaptionPlace,
                          GetLangText("IDS_REPORT_IMAGE_JCT"));
    symptomView_ = new report::PictureView(Client());
    TagControl(symptomView_, IDC_SYMPTOM_PICTURE);
    PlaceControl(symptomView_, kSymptomPicturePlace.x(), kSymptomPicturePlace.y(),
                 kSymptomPicturePlace.width(), kSymptomPicturePlace.height());
    cameraView_ = new report::PictureView(Client());
    TagControl(cameraView_, IDC_CAMERA_PICTURE);
    PlaceControl(cameraView_, kCameraPicturePlace.x(), kCameraPicturePlace.y(),
                 kCameraPicturePlace.width(), kCameraPicturePlace.height());

    report::ApplyPageFonts(this);

    // After the page fonts: the painted list draws its rows and header in
    // fonts of its own.
    types_ = new CMyListCtrl(Client());
    TagControl(types_, IDC_TYPES);
    PlaceControl(types_, kTypesPlace.x(), kTypesPlace.y(), kTypesPlace.width(),
                 kTypesPlace.height());
    SetUpRecordList(types_, {{nullptr, 0.0}, {"IDS_DETECT_TYPE_COLUMN", 1.0}}, kTypeRowHeight,
                    kTypeTextHeight, false);

    if (const records::StoreOutcome opened = knowledge_.Open(); !opened.Ok()) {
        records::ShowStoreFailure(opened);
        return; // the window can only be closed
    }
    ShowEntries();
    if (records::RecordBackend* table = knowledge_.Table(category_))
        table->Watch([this](const records::TableChange& change) {
            if (change.remote)
                ShowEntries();
        });

    cameraPicture_ = DecodePicture(picturePath_);
    cameraView_->SetPicture(cameraPicture_.empty() ? nullptr : &cameraPicture_);

    // Queued: the report runs after the list has finished handling the
    // click, not inside its selection signal.
    connect(types_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CDetectDlg::OnSelectionChanged, Qt::QueuedConnection);
}

CDetectDlg::~CDetectDlg() {
    knowledge_.Close();
}

void CDetectDlg::ShowEntries() {
    const records::StoreValue<std::vector<records::KnowledgeRecord>> loaded =
        knowledge_.Load(category_);
    if (!loaded.Ok()) {
        records::ShowStoreFailure(loaded.outcome);
        return;
    }
    entries_ = loaded.value;
    const QSignalBlocker quiet(types_);
    types_->clearContents();
    types_->setRowCount(0);
    for (const records::KnowledgeRecord& entry : entries_)
        AppendRecordListRow(types_, {entry.type}, Qt::AlignCenter);
    types_->clearSelection();
    types_->setCurrentItem(nullptr);
}

void CDetectDlg::OnSelectionChanged() {
    const int row = FirstSelectedRow(types_);
    if (row < 0 || row >= static_cast<int>(entries_.size()))
        return;
    OpenEntry(row);
}

void CDetectDlg::OpenEntry(int row) {
    if (row < 0 || row >= static_cast<int>(entries_.size()))
        return;
    const records::KnowledgeRecord entry = entries_[static_cast<size_t>(row)];
    symptomPicture_ =
        DecodePicture(records::KnowledgePicturePath(theApp.ProgramFolder, entry.wentitu));
    symptomView_->SetPicture(symptomPicture_.empty() ? nullptr : &symptomPicture_);
    symptomView_->repaint();
    cameraView_->repaint();

    {
        CLoadingDlg loading(this);
        loading.exec();
    }
    CDetect_ReportDlg report(session_, entry, picturePath_, this);
    report.exec();
}

void CDetectDlg::showEvent(QShowEvent* event) {
    CSkinnedDialogFrame::showEvent(event);
    // Shown, the list's column has its width: every symptom's name shows
    // whole, smaller where the language's names are long.
    FitRecordListText(types_, 1, kTypeTextHeight, kTypeSmallestTextHeight);
}

void CDetectDlg::reject() {
    knowledge_.Close();
    CSkinnedDialogFrame::reject();
}
