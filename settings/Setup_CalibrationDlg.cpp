#include "settings/Setup_CalibrationDlg.h"

#include "platform/Log.h"
#include "platform/PictureDecode.h"
#include "report/PictureView.h"
#include "settings/CalibrationSettings.h"
#include "settings/SettingsPage.h"
#include "shell/Boxes.h"
#include "shell/DialogKit.h"
#include "shell/FileDialogs.h"
#include "shell/Language.h"
#include "shell/Text.h"
#include "shell/VelarixApp.h"
#include "skin/MyListCtrl.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <algorithm>

namespace settings {

std::vector<std::string> KnownCameras(const std::string& lastCamera,
                                      const optics::CalibrationStore& store) {
    std::vector<std::string> cameras;
    const auto add = [&](const std::string& id) {
        if (!id.empty() && std::find(cameras.begin(), cameras.end(), id) == cameras.end())
            cameras.push_back(id);
    };
    add(lastCamera);
    for (const optics::Calibration& c : store.All())
        add(c.cameraId);
    return cameras;
}

CalibrationContext SettingsCalibrationContext(optics::CalibrationStore& store) {
    CalibrationContext context;
    context.store = &store;
    context.cameras = KnownCameras(LastCamera(theApp.SetupIniPath()), store);
    context.pictureFolder = theApp.GuestImageRoot;
    return context;
}

} // namespace settings

namespace {

using shell::Text;

// Layout of the page, dialog units: what makes a calibration on the left,
// the picture with the lines found on the right, the stored calibrations
// along the foot.
const std::vector<ControlPlace> kLayout = {
    {CSetup_CalibrationDlg::IDC_STEPS, 14, 6, 286, 92, "IDS_CALIB_STEPS"},
    {CSetup_CalibrationDlg::IDC_CAMERA_LABEL, 14, 102, 90, 17, "IDS_CALIB_CAMERA"},
    {CSetup_CalibrationDlg::IDC_CAMERA, 108, 102, 192, 17},
    {CSetup_CalibrationDlg::IDC_MAGNIFICATION_LABEL, 14, 124, 90, 17, "IDS_TFMD_MULTIPLE"},
    {CSetup_CalibrationDlg::IDC_MAGNIFICATION, 108, 124, 90, 17},
    {CSetup_CalibrationDlg::IDC_DIVISION_LABEL, 14, 146, 90, 17, "IDS_CALIB_DIVISION"},
    {CSetup_CalibrationDlg::IDC_DIVISION, 108, 146, 90, 17},
    {CSetup_CalibrationDlg::IDC_CHOOSE_PICTURE, 14, 170, 140, 22, "IDS_CALIB_CHOOSE_PICTURE"},
    {CSetup_CalibrationDlg::IDC_SELECTED_PICTURE, 160, 170, 140, 22, "IDS_CALIB_SELECTED_PICTURE"},
    {CSetup_CalibrationDlg::IDC_RESULT, 14, 198, 286, 96},
    {CSetup_CalibrationDlg::IDC_ACCEPT, 14, 300, 140, 22, "IDS_CALIB_ACCEPT"},
    {CSetup_CalibrationDlg::IDC_REJECT, 160, 300, 140, 22, "IDS_CALIB_REJECT"},
    {CSetup_CalibrationDlg::IDC_PICTURE, 312, 6, 440, 300},
    {CSetup_CalibrationDlg::IDC_PICTURE_CAPTION, 312, 309, 440, 38},
    {CSetup_CalibrationDlg::IDC_STORED_LABEL, 14, 333, 286, 16, "IDS_CALIB_STORED"},
    {CSetup_CalibrationDlg::IDC_STORED, 14, 351, 630, 100},
    {CSetup_CalibrationDlg::IDC_DELETE, 652, 351, 100, 22, "IDS_DELETE"},
};
constexpr int kRowHeight = 26, kRowTextHeight = 15;

settings::LanguageText Language() {
    return [](std::string_view key) { return GetLangTextUtf8(key); };
}

QString TextOf(const std::string& key, const QString& a = {}, const QString& b = {}) {
    QString text = GetLangText(key);
    if (!a.isNull())
        text.replace(QLatin1String("%1"), a);
    if (!b.isNull())
        text.replace(QLatin1String("%2"), b);
    return text;
}

QString MagnificationName(optics::Magnification m) {
    const std::string_view name = optics::MagnificationText(m);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QComboBox* MakeCombo(QWidget* parent, int id) {
    auto* combo = new QComboBox(parent);
    TagControl(combo, id);
    combo->setView(new QListView(combo));
    return combo;
}

} // namespace

CSetup_CalibrationDlg::CSetup_CalibrationDlg(settings::CalibrationContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
    settings::SetUpSettingsPage(this);
    std::vector<QLabel*> fieldLabels;
    for (int id : {IDC_CAMERA_LABEL, IDC_MAGNIFICATION_LABEL, IDC_DIVISION_LABEL})
        fieldLabels.push_back(MakeRecordLabel(this, id));
    QLabel* storedLabel = MakeRecordLabel(this, IDC_STORED_LABEL);
    QLabel* steps = MakeRecordLabel(this, IDC_STEPS);
    camera_ = MakeCombo(this, IDC_CAMERA);
    magnification_ = MakeCombo(this, IDC_MAGNIFICATION);
    division_ = MakeCombo(this, IDC_DIVISION);
    division_->setEditable(true);
    QPushButton* choose = MakeRecordButton(this, IDC_CHOOSE_PICTURE);
    QPushButton* selected = MakeRecordButton(this, IDC_SELECTED_PICTURE);
    result_ = MakeRecordLabel(this, IDC_RESULT);
    accept_ = MakeRecordButton(this, IDC_ACCEPT);
    reject_ = MakeRecordButton(this, IDC_REJECT);
    frame_ = new report::PictureView(this);
    TagControl(frame_, IDC_PICTURE);
    caption_ = MakeRecordLabel(this, IDC_PICTURE_CAPTION);
    stored_ = new CMyListCtrl(this);
    TagControl(stored_, IDC_STORED);
    QPushButton* remove = MakeRecordButton(this, IDC_DELETE);

    PlaceControls(this, kLayout);
    ApplyRecordFonts(this);
    ApplyControlTexts(this, kLayout);
    for (QLabel* label : {steps, result_, caption_}) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    storedLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    result_->setMargin(6);
    SetResult(QString(), false);
    for (QLabel* label : fieldLabels)
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    for (const std::string& id : context_.cameras)
        camera_->addItem(Text(settings::CameraText(id, Language())), QString::fromStdString(id));
    if (context_.cameras.empty())
        camera_->addItem(GetLangText("IDS_CALIB_NO_CAMERA_KNOWN"));
    camera_->setEnabled(!context_.cameras.empty() && !context_.cameraFixed);
    for (optics::Magnification m : optics::kMagnifications)
        magnification_->addItem(MagnificationName(m));
    magnification_->setCurrentIndex(optics::MagnificationIndex(context_.magnification));
    for (double mm : settings::kDivisionPresetsMm)
        division_->addItem(Text(settings::DivisionText(mm)));
    // 10 mm in 0.1 mm: its lines show at both magnifications (those of
    // 0.01 mm merge at 200X on a 640-wide picture).
    division_->setCurrentIndex(1);
    selected->setEnabled(!context_.selectedPicture.empty());
    accept_->setEnabled(false);
    reject_->setEnabled(false);

    SetUpRecordList(stored_,
                    {{nullptr, 0},
                     {"IDS_CALIB_CAMERA", 0.34},
                     {"IDS_TFMD_MULTIPLE", 0.13},
                     {"IDS_CALIB_DATE", 0.15},
                     {"IDS_CALIB_PX_PER_MM", 0.26},
                     {"IDS_CALIB_LINES", 0.12}},
                    kRowHeight, kRowTextHeight, false);
    FillStored();

    connect(choose, &QPushButton::clicked, this, &CSetup_CalibrationDlg::OnChoosePicture);
    connect(selected, &QPushButton::clicked, this, &CSetup_CalibrationDlg::OnSelectedPicture);
    connect(accept_, &QPushButton::clicked, this, [this] { Accept(); });
    connect(reject_, &QPushButton::clicked, this, &CSetup_CalibrationDlg::Reject);
    connect(remove, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(magnification_, &QComboBox::activated, this, [this] {
        if (!picture_.empty())
            Measure();
    });
    connect(division_, &QComboBox::activated, this, [this] {
        if (!picture_.empty())
            Measure();
    });
    connect(division_->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!picture_.empty())
            Measure();
    });
    connect(stored_, &QTableWidget::itemSelectionChanged, this,
            [this] { ShowStored(FirstSelectedRow(stored_)); });
}

CSetup_CalibrationDlg::~CSetup_CalibrationDlg() = default;

std::string CSetup_CalibrationDlg::ChosenCamera() const {
    if (context_.cameras.empty())
        return {};
    return camera_->currentData().toString().toStdString();
}

QString CSetup_CalibrationDlg::ResultText() const {
    return result_->text();
}

QString CSetup_CalibrationDlg::PictureCaption() const {
    return caption_->text();
}

void CSetup_CalibrationDlg::SetResult(const QString& text, bool warning) {
    result_->setText(text);
    result_->setStyleSheet(
        QStringLiteral("QLabel { background: rgb(%1, %2, %3); color: %4; }")
            .arg(kRecordEditBrush.red())
            .arg(kRecordEditBrush.green())
            .arg(kRecordEditBrush.blue())
            .arg(warning ? QStringLiteral("#b3261e") : QStringLiteral("#1d2b36")));
}

void CSetup_CalibrationDlg::ShowPicture(const cv::Mat& picture, const QString& caption) {
    shown_ = picture;
    frame_->SetPicture(shown_.empty() ? nullptr : &shown_);
    frame_->update();
    caption_->setText(caption);
}

bool CSetup_CalibrationDlg::UsePicture(const std::string& path) {
    cv::Mat picture = platform::ReadColorPicture(path);
    if (picture.empty()) {
        platform::Log(platform::LogLevel::Warning, "calibration", "cannot read " + path);
        ShowTip(GetLangText("IDS_CALIB_NO_PICTURE"));
        return false;
    }
    picturePath_ = path;
    picture_ = std::move(picture);
    stored_->clearSelection();
    return Measure();
}

bool CSetup_CalibrationDlg::Measure() {
    attempt_ = {};
    accept_->setEnabled(false);
    reject_->setEnabled(!picture_.empty());
    const std::optional<double> division =
        settings::ParseDivisionMm(division_->currentText().toStdString());
    if (!division) {
        SetResult(GetLangText("IDS_CALIB_BAD_DIVISION"), true);
        ShowTip(GetLangText("IDS_CALIB_BAD_DIVISION"));
        return false;
    }
    const optics::Magnification m = optics::MagnificationAt(magnification_->currentIndex());
    attempt_ =
        settings::AttemptCalibration(picture_, *division, ChosenCamera(), m,
                                     QDate::currentDate().toString(Qt::ISODate).toStdString());
    if (!attempt_.Found()) {
        const char* tip = settings::CalibrationFailureTipKey(attempt_.failure);
        platform::Log(platform::LogLevel::Warning, "calibration",
                      picturePath_ + ": " +
                          std::string(analysis::CalibrationFailureText(attempt_.failure)));
        ShowPicture(picture_, GetLangText("IDS_CALIB_NOTHING_STORED"));
        SetResult(GetLangText(tip), true);
        ShowTip(GetLangText(tip));
        return false;
    }
    QString text = Text(settings::AttemptText(attempt_, Language()));
    if (attempt_.NeedsConfirmation())
        text += QStringLiteral("\n") + GetLangText("IDS_CALIB_CHECK_DIVISION");
    SetResult(text, attempt_.NeedsConfirmation());
    ShowPicture(settings::DrawFoundLines(picture_, *attempt_.found),
                GetLangText("IDS_CALIB_LINES_SHOWN"));
    accept_->setEnabled(true);
    return true;
}

bool CSetup_CalibrationDlg::Accept() {
    if (!attempt_.Found()) {
        ShowTip(GetLangText("IDS_CALIB_MEASURE_FIRST"));
        return false;
    }
    if (attempt_.calibration.cameraId.empty()) {
        ShowTip(GetLangText("IDS_CALIB_NO_CAMERA"));
        return false;
    }
    if (attempt_.NeedsConfirmation()) {
        const long percent = std::lround(attempt_.fromNominal * 100.0);
        const QString share = (percent > 0 ? QStringLiteral("+") : QStringLiteral("−")) +
                              QString::number(std::labs(percent)) + QStringLiteral(" %");
        if (AskConfirm(TextOf("IDS_CALIB_FAR_FROM_NOMINAL", share,
                              Text(settings::DivisionText(attempt_.calibration.divisionMm)))) != 1)
            return false;
    }
    const std::string bytes = settings::CalibrationPictureBytes(picturePath_, picture_);
    if (bytes.empty() || !context_.store->Save(attempt_.calibration, bytes)) {
        platform::Log(platform::LogLevel::Error, "calibration",
                      "the calibration could not be stored in " + context_.store->Folder());
        ShowTip(GetLangText("IDS_CALIB_SAVE_FAILED"));
        return false;
    }
    const optics::Calibration saved = attempt_.calibration;
    attempt_ = {};
    accept_->setEnabled(false);
    reject_->setEnabled(false);
    SetResult(TextOf("IDS_CALIB_SAVED", MagnificationName(saved.magnification),
                     Text(settings::CameraText(saved.cameraId, Language()))),
              false);
    FillStored();
    for (int row = 0; row < static_cast<int>(rows_.size()); ++row)
        if (rows_[static_cast<size_t>(row)].cameraId == saved.cameraId &&
            rows_[static_cast<size_t>(row)].magnification == saved.magnification)
            stored_->selectRow(row);
    emit calibrationsChanged();
    return true;
}

void CSetup_CalibrationDlg::Reject() {
    attempt_ = {};
    picture_.release();
    picturePath_.clear();
    accept_->setEnabled(false);
    reject_->setEnabled(false);
    ShowPicture({}, QString());
    SetResult(GetLangText("IDS_CALIB_REJECTED"), false);
}

bool CSetup_CalibrationDlg::DeleteSelected() {
    const optics::Calibration* chosen = StoredAt(FirstSelectedRow(stored_));
    if (!chosen) {
        ShowTip(GetLangText("IDS_CALIB_CHOOSE_STORED"));
        return false;
    }
    const optics::Calibration c = *chosen;
    if (AskConfirm(TextOf("IDS_CALIB_DELETE_ASK", MagnificationName(c.magnification),
                          Text(settings::CameraText(c.cameraId, Language())))) != 1)
        return false;
    if (!context_.store->Remove(c.cameraId, c.magnification)) {
        platform::Log(platform::LogLevel::Error, "calibration",
                      "the calibration could not be deleted from " + context_.store->TablePath());
        ShowTip(GetLangText("IDS_CALIB_SAVE_FAILED"));
        return false;
    }
    FillStored();
    ShowPicture({}, QString());
    emit calibrationsChanged();
    return true;
}

void CSetup_CalibrationDlg::OnChoosePicture() {
    const std::string start =
        context_.pictureFolder.empty() ? shell::PictureStartFolder() : context_.pictureFolder;
    if (const auto path = shell::ChooseOpenFile(this, shell::PictureFileFilter(), start))
        UsePicture(*path);
}

void CSetup_CalibrationDlg::OnSelectedPicture() {
    if (context_.selectedPicture.empty()) {
        ShowTip(GetLangText("IDS_SELECTIMG_FIRST"));
        return;
    }
    UsePicture(context_.selectedPicture);
}

const optics::Calibration* CSetup_CalibrationDlg::StoredAt(int row) const {
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return nullptr;
    return &rows_[static_cast<size_t>(row)];
}

void CSetup_CalibrationDlg::FillStored() {
    rows_ = context_.store ? context_.store->All() : std::vector<optics::Calibration>();
    // By camera, then magnification.
    std::stable_sort(
        rows_.begin(), rows_.end(), [](const optics::Calibration& a, const optics::Calibration& b) {
            return std::tie(a.cameraId, a.magnification) < std::tie(b.cameraId, b.magnification);
        });
    const QSignalBlocker quiet(stored_);
    stored_->clearContents();
    stored_->setRowCount(0);
    for (const optics::Calibration& c : rows_)
        AppendRecordListRow(stored_,
                            {settings::CameraText(c.cameraId, Language()),
                             std::string(optics::MagnificationText(c.magnification)), c.date,
                             settings::PxPerMmText(c.pxPerMm, c.pxPerMmU), std::to_string(c.lines)},
                            Qt::AlignCenter);
}

void CSetup_CalibrationDlg::ShowStored(int row) {
    const optics::Calibration* c = StoredAt(row);
    if (!c)
        return;
    ShowPicture(platform::ReadColorPicture(context_.store->PicturePath(*c)),
                TextOf("IDS_CALIB_STORED_PICTURE", MagnificationName(c->magnification),
                       QString::fromStdString(c->date)));
}
