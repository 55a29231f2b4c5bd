#include "settings/Setup_CameraDlg.h"

#include "platform/Log.h"
#include "settings/SettingsPage.h"
#include "shell/Boxes.h"
#include "shell/DialogKit.h"
#include "shell/Language.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMetaObject>
#include <QPushButton>

namespace {

using settings::CameraAnswer;
using settings::CameraKind;

// Layout of the page, dialog units (the settings window's client area
// below its tab strip).
const std::vector<ControlPlace> kLayout = {
    {CSetup_CameraDlg::IDC_WIFI_LABEL, 20, 24, 160, 19, "IDS_CAM_WIFI"},
    {CSetup_CameraDlg::IDC_WIFI, 186, 24, 170, 19},
    {CSetup_CameraDlg::IDC_WIFI_TRY, 364, 22, 90, 23, "IDS_CAM_TRY"},
    {CSetup_CameraDlg::IDC_HTTP_LABEL, 20, 56, 160, 19, "IDS_CAM_HTTP"},
    {CSetup_CameraDlg::IDC_HTTP, 186, 56, 170, 19},
    {CSetup_CameraDlg::IDC_HTTP_TRY, 364, 54, 90, 23, "IDS_CAM_TRY"},
    {CSetup_CameraDlg::IDC_GREETING_LABEL, 20, 88, 160, 19, "IDS_CAM_GREETING"},
    {CSetup_CameraDlg::IDC_GREETING, 186, 88, 60, 19},
    {CSetup_CameraDlg::IDC_USB_LABEL, 20, 120, 160, 19, "IDS_CAM_USB_FORMAT"},
    {CSetup_CameraDlg::IDC_USB_FORMAT, 186, 120, 170, 19},
    {CSetup_CameraDlg::IDC_SAVE, 186, 156, 90, 23, "IDS_CAM_SAVE"},
    {CSetup_CameraDlg::IDC_HINT, 186, 192, 408, 96, "IDS_CAM_HINT"},
};

constexpr int kGreetingLength = 3;

// The HTTP camera greets with three letters or digits.
bool IsGreeting(const QString& text) {
    if (text.size() != kGreetingLength)
        return false;
    for (const QChar c : text)
        if (c.unicode() > 0x7F || !c.isLetterOrNumber())
            return false;
    return true;
}

const char* AnswerKey(CameraAnswer answer) {
    switch (answer) {
    case CameraAnswer::Answered:
        return "IDS_CAM_TRY_OK";
    case CameraAnswer::NoAnswer:
        return "IDS_CAM_TRY_NO_ANSWER";
    case CameraAnswer::NotTheCamera:
        return "IDS_CAM_TRY_NOT_CAMERA";
    case CameraAnswer::NotAnAddress:
        return "IDS_CAM_NOT_ADDRESS";
    case CameraAnswer::NotTried:
        return "IDS_CAM_TRY_NOT_TRIED";
    }
    return "IDS_CAM_TRY_NOT_TRIED";
}

} // namespace

CSetup_CameraDlg::CSetup_CameraDlg(settings::CameraLink& cameras, QWidget* parent)
    : QWidget(parent), cameras_(cameras) {
    settings::SetUpSettingsPage(this);
    for (int id : {IDC_WIFI_LABEL, IDC_HTTP_LABEL, IDC_GREETING_LABEL, IDC_USB_LABEL})
        MakeRecordLabel(this, id);
    wifi_ = MakeRecordEdit(this, IDC_WIFI, false);
    wifiTry_ = MakeRecordButton(this, IDC_WIFI_TRY);
    http_ = MakeRecordEdit(this, IDC_HTTP, false);
    httpTry_ = MakeRecordButton(this, IDC_HTTP_TRY);
    greeting_ = MakeRecordEdit(this, IDC_GREETING, false);
    greeting_->setMaxLength(kGreetingLength);
    usbFormat_ = new QComboBox(this);
    TagControl(usbFormat_, IDC_USB_FORMAT);
    usbFormat_->setView(new QListView(usbFormat_));
    save_ = MakeRecordButton(this, IDC_SAVE);
    QLabel* hint = MakeRecordLabel(this, IDC_HINT);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    PlaceControls(this, kLayout);
    ApplyRecordFonts(this);
    ApplyControlTexts(this, kLayout);
    for (QLabel* label : findChildren<QLabel*>())
        if (label != hint)
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Index 0 YUYV, 1 MJPEG.
    usbFormat_->addItem(GetLangText("IDS_CAM_USB_YUYV"));
    usbFormat_->addItem(GetLangText("IDS_CAM_USB_MJPEG"));

    const settings::CameraValues stored = cameras_.Stored();
    wifi_->setText(QString::fromStdString(stored.wifiAddress));
    http_->setText(QString::fromStdString(stored.httpAddress));
    greeting_->setText(QString::fromStdString(stored.httpGreeting));
    usbFormat_->setCurrentIndex(stored.usbMjpeg ? 1 : 0);

    connect(wifiTry_, &QPushButton::clicked, this, [this] { (void)OnTry(CameraKind::Wifi); });
    connect(httpTry_, &QPushButton::clicked, this, [this] { (void)OnTry(CameraKind::Http); });
    connect(save_, &QPushButton::clicked, this, &CSetup_CameraDlg::OnSave);
}

CSetup_CameraDlg::~CSetup_CameraDlg() {
    // A try is bounded in time and never waits for this thread.
    if (worker_.joinable())
        worker_.join();
}

settings::CameraValues CSetup_CameraDlg::Values() const {
    settings::CameraValues values;
    values.wifiAddress = wifi_->text().trimmed().toStdString();
    values.httpAddress = http_->text().trimmed().toStdString();
    values.httpGreeting = greeting_->text().trimmed().toStdString();
    values.usbMjpeg = usbFormat_->currentIndex() == 1;
    return values;
}

QPushButton* CSetup_CameraDlg::TryButton(CameraKind kind) const {
    return kind == CameraKind::Wifi ? wifiTry_ : httpTry_;
}

bool CSetup_CameraDlg::FieldsUsable(bool withGreeting) {
    const settings::CameraValues values = Values();
    for (const std::string* address : {&values.wifiAddress, &values.httpAddress})
        if (!cameras_.IsAddress(*address)) {
            ShowTip(GetLangText("IDS_CAM_NOT_ADDRESS").arg(QString::fromStdString(*address)));
            return false;
        }
    if (withGreeting && !IsGreeting(greeting_->text().trimmed())) {
        ShowTip(GetLangText("IDS_CAM_NOT_GREETING"));
        return false;
    }
    return true;
}

void CSetup_CameraDlg::OnSave() {
    if (Busy() || !FieldsUsable(true))
        return;
    if (!cameras_.Store(Values())) {
        platform::Log(platform::LogLevel::Error, "settings",
                      "the camera settings could not be written to Setup.ini");
        ShowTip(GetLangText("IDS_CAM_NOT_SAVED"));
        return;
    }
    ShowTip(GetLangText("IDS_CAM_SAVED"));
}

bool CSetup_CameraDlg::OnTry(CameraKind kind) {
    if (Busy())
        return false;
    const settings::CameraValues values = Values();
    const std::string& address = kind == CameraKind::Wifi ? values.wifiAddress : values.httpAddress;
    if (!cameras_.IsAddress(address)) {
        ShowTip(GetLangText("IDS_CAM_NOT_ADDRESS").arg(QString::fromStdString(address)));
        return false;
    }
    if (kind == CameraKind::Http && !IsGreeting(greeting_->text().trimmed())) {
        ShowTip(GetLangText("IDS_CAM_NOT_GREETING"));
        return false;
    }
    if (worker_.joinable())
        worker_.join(); // the last try, ended already
    SetBusy(true);
    const QString shownAddress = QString::fromStdString(address);
    const QString greeting = QString::fromStdString(values.httpGreeting);
    worker_ = std::thread([this, kind, values, shownAddress, greeting] {
        const CameraAnswer answer = cameras_.Try(kind, values);
        QMetaObject::invokeMethod(
            this,
            [this, answer, shownAddress, greeting] { Finish(answer, shownAddress, greeting); },
            Qt::QueuedConnection);
    });
    return true;
}

void CSetup_CameraDlg::SetBusy(bool busy) {
    busy_ = busy;
    for (QPushButton* button : {wifiTry_, httpTry_, save_})
        button->setEnabled(!busy);
    setCursor(busy ? Qt::BusyCursor : Qt::ArrowCursor);
}

void CSetup_CameraDlg::Finish(CameraAnswer answer, const QString& address,
                              const QString& greeting) {
    SetBusy(false);
    QString text = GetLangText(AnswerKey(answer)).arg(address);
    if (answer == CameraAnswer::NotTheCamera)
        text = text.arg(greeting);
    ShowTip(text);
    emit tried(answer == CameraAnswer::Answered, text);
}
