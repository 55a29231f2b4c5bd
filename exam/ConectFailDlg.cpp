#include "exam/ConectFailDlg.h"

#include "resources/ResourceTable.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"

#include <QLabel>
#include <QPainter>
#include <QStringList>
#include <algorithm>

namespace {
const QSize kPictureSize(160, 120);
constexpr int kTextGap = 18;
// With the cameras tried below it the text moves closer to the picture.
constexpr int kTextGapWithTried = 6;
constexpr int kTextMargin = 16;
constexpr int kTriedGap = 4;

QString CameraText(const exam::TriedCamera& camera) {
    const QString address = QString::fromStdString(camera.address);
    switch (camera.kind) {
    case exam::CameraKind::Wifi:
        return GetLangText("IDS_CAMERA_WIFI_AT").arg(address);
    case exam::CameraKind::Http:
        return GetLangText("IDS_CAMERA_HTTP_AT").arg(address);
    case exam::CameraKind::Usb:
        return GetLangText("IDS_CAMERA_USB_NONE");
    }
    return {};
}
} // namespace

CConectFailDlg::CConectFailDlg(QWidget* parent) : QWidget(parent) {
    setObjectName("connectFailPanel");
    setFixedSize(kWidth, kHeight);
    picture_ = new QLabel(this);
    picture_->setObjectName("connectFailPicture");
    picture_->setFixedSize(kPictureSize);
    picture_->setPixmap(ResourcePixmap(kResConnectFailPicture, kPictureSize));
    text_ = new QLabel(this);
    text_->setObjectName("connectFailText");
    text_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    text_->setWordWrap(true);
    text_->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = text_->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    text_->setPalette(palette);
    tried_ = new QLabel(this);
    tried_->setObjectName("connectFailTried");
    tried_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    tried_->setWordWrap(true);
    tried_->setAttribute(Qt::WA_TranslucentBackground);
    QPalette triedPalette = tried_->palette();
    triedPalette.setColor(QPalette::WindowText, QColor(170, 200, 232));
    tried_->setPalette(triedPalette);
    ApplyTexts();
    Place();
}

QString CConectFailDlg::TriedText(const std::vector<exam::TriedCamera>& tried) {
    QStringList names;
    // Each camera's name on one line; lines break between the names.
    for (const exam::TriedCamera& camera : tried)
        names << CameraText(camera).replace(QLatin1Char(' '), QChar(0x00A0));
    return names.isEmpty()
               ? QString()
               : GetLangText("IDS_CONNECT_TRIED").arg(names.join(QStringLiteral(" · ")));
}

void CConectFailDlg::ShowTried(std::vector<exam::TriedCamera> tried) {
    triedCameras_ = std::move(tried);
    tried_->setText(TriedText(triedCameras_));
    Place();
}

void CConectFailDlg::ApplyTexts() {
    text_->setFont(theApp.LabelFont);
    text_->setText(GetLangText("IDS_CONNECT_FAIL"));
    QFont small = theApp.LabelFont;
    if (small.pixelSize() > 0)
        small.setPixelSize(std::max(10, small.pixelSize() * 5 / 6));
    else if (small.pointSizeF() > 0)
        small.setPointSizeF(std::max(7.5, small.pointSizeF() * 5 / 6));
    tried_->setFont(small);
    tried_->setText(TriedText(triedCameras_));
    Place();
}

void CConectFailDlg::Place() {
    // The picture is centred across and sits at a third of the free height.
    const int left = (width() - picture_->width()) / 2;
    const int top = (height() - picture_->height()) / 3;
    picture_->move(left, top);
    const int gap = tried_->text().isEmpty() ? kTextGap : kTextGapWithTried;
    const int textTop = top + picture_->height() + gap;
    const int textWidth = width() - 2 * kTextMargin;
    // The main text as high as its lines; the cameras tried below it.
    const int textHeight = std::min(height() - textTop - 8, text_->heightForWidth(textWidth));
    text_->setGeometry(kTextMargin, textTop, textWidth, std::max(0, textHeight));
    const int triedTop = textTop + textHeight + kTriedGap;
    tried_->setGeometry(kTextMargin, triedTop, textWidth, std::max(0, height() - triedTop - 4));
}

void CConectFailDlg::resizeEvent(QResizeEvent* event) {
    Place();
    QWidget::resizeEvent(event);
}

void CConectFailDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}
